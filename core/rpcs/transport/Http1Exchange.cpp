#include "core/rpcs/transport/Http1Exchange.h"

#include "core/rpcs/transport/ConnectCodec.h"
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/CurlLibrary.h"
#include "core/rpcs/transport/CurlMulti.h"
#include "core/rpcs/transport/DaemonOwner.h"
#include "core/rpcs/transport/TransportError.h"

#include <QHostAddress>

#include <algorithm>
#include <cerrno>
#include <new>

static_assert(Http1Exchange::kMaxReservedBytes == ConnectCodec::kMaxMessageBytes);

namespace {
QByteArrayView trimmedLine(const char *data, size_t n) {
    QByteArrayView line(data, qsizetype(n));
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return line;
}

QString seconds(int ms) { return ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(ms / 1000.0, 'f', 1); }
} // namespace

Http1Exchange::Http1Exchange(std::shared_ptr<Http1Client::Pool> pool) : pool_(std::move(pool)), multi_(pool_->multi) {}

Http1Exchange::~Http1Exchange() {
    if (easy_) multi_->remove(easy_);
    release();
}

QString Http1Exchange::incompleteAnswerText() {
    return QStringLiteral("connection closed before the whole answer arrived");
}

std::exception_ptr Http1Exchange::failure(CURLcode code, long osErrno, bool answered, const QString &detail,
                                          int connectTimeoutMs) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        // No transfer time limit is set in curl: its only timeout is the connect timeout.
        return std::make_exception_ptr(
            TransportError(QStringLiteral("Connection attempt timed out after %1 s").arg(seconds(connectTimeoutMs))));
    case CURLE_COULDNT_RESOLVE_HOST:
        return std::make_exception_ptr(TransportError(QStringLiteral("Host not found (%1)").arg(detail)));
    case CURLE_COULDNT_CONNECT:
        if (osErrno == ECONNREFUSED) {
            return std::make_exception_ptr(TransportError(QStringLiteral("Connection refused (%1)").arg(detail)));
        }
        return std::make_exception_ptr(TransportError(QStringLiteral("Could not connect (%1)").arg(detail)));
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return std::make_exception_ptr(ConnectError(ConnectCode::unavailable, incompleteAnswerText()));
    default:
        return std::make_exception_ptr(
            TransportError(QStringLiteral("HTTP request failed%1: %2")
                               .arg(answered ? QStringLiteral(" while reading the answer") : QString(), detail)));
    }
}

void Http1Exchange::send(HttpRequest request) {
    try {
        bool fresh = false;
        easy_ = multi_->take(fresh);
        configure(request, fresh);
        multi_->add(easy_, [this](CURLcode code) { ended(code); });
    } catch (...) {
        release();
        deliverError(std::current_exception());
    }
}

void Http1Exchange::configure(const HttpRequest &request, bool freshHandle) {
    CURL *e = easy_;
    if (freshHandle) {
        // The same for every request of this pool: set once per handle, which
        // the pool reuses as it is.
        const Http1Client::Options &options = pool_->options;
        CurlLibrary::functions().easySetopt(e, CURLOPT_PROTOCOLS_STR, "http");
        CurlLibrary::functions().easySetopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        // The daemon is on loopback: a proxy from the environment must not see it.
        CurlLibrary::functions().easySetopt(e, CURLOPT_PROXY, "");
        CurlLibrary::functions().easySetopt(e, CURLOPT_NOSIGNAL, 1L);
        CurlLibrary::functions().easySetopt(e, CURLOPT_TCP_NODELAY, 1L);
        CurlLibrary::functions().easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
        CurlLibrary::functions().easySetopt(e, CURLOPT_MAXAGE_CONN, long(options.idleTimeoutSeconds));
        CurlLibrary::functions().easySetopt(e, CURLOPT_HEADERFUNCTION, &Http1Exchange::onHeader);
        CurlLibrary::functions().easySetopt(e, CURLOPT_WRITEFUNCTION, &Http1Exchange::onBody);
        CurlLibrary::functions().easySetopt(e, CURLOPT_PREREQFUNCTION, &Http1Exchange::onConnected);
    }
    // Everything a request may change is set on every request, so nothing
    // of the handle's last one carries over.
    url_ = request.encodedUrl.isEmpty() ? request.url.toEncoded() : request.encodedUrl;
    method_ = request.method.toUpper();
    body_ = request.body;
    headerList_ = pool_->headerListFor(request.headers);

    CurlLibrary::functions().easySetopt(e, CURLOPT_URL, url_.constData());
    CurlLibrary::functions().easySetopt(e, CURLOPT_HTTPHEADER, headerList_.get());
    if (method_ == "GET") {
        CurlLibrary::functions().easySetopt(e, CURLOPT_POSTFIELDS, nullptr);
        CurlLibrary::functions().easySetopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        CurlLibrary::functions().easySetopt(e, CURLOPT_POST, 1L);
        CurlLibrary::functions().easySetopt(e, CURLOPT_POSTFIELDS, body_.constData());
        CurlLibrary::functions().easySetopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body_.size()));
    }
    CurlLibrary::functions().easySetopt(e, CURLOPT_CUSTOMREQUEST,
                                        method_ == "GET" || method_ == "POST" ? nullptr : method_.constData());
    CurlLibrary::functions().easySetopt(e, CURLOPT_HEADERDATA, this);
    CurlLibrary::functions().easySetopt(e, CURLOPT_WRITEDATA, this);
    CurlLibrary::functions().easySetopt(e, CURLOPT_PREREQDATA, this);
    CurlLibrary::functions().easySetopt(e, CURLOPT_ERRORBUFFER, errorBuffer_);
}

size_t Http1Exchange::onHeader(char *data, size_t size, size_t count, void *p) {
    auto *self = static_cast<Http1Exchange *>(p);
    const size_t n = size * count;
    self->answered_ = true;
    const QByteArrayView line = trimmedLine(data, n);
    if (line.startsWith("HTTP/")) {
        // A status line ("HTTP/1.1 200 OK"); after an informational answer (1xx) the real one follows.
        QByteArrayView code = line.sliced(line.indexOf(' ') + 1);
        if (const qsizetype space = code.indexOf(' '); space >= 0) code.truncate(space);
        self->status_ = line.contains(' ') ? code.toInt() : 0;
        self->headers_ = HttpHeaders();
        self->headDone_ = false;
    } else if (line.isEmpty()) {
        if (self->status_ >= 200) self->headDone_ = true;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Lower-cased in its own copy, so that add() has nothing left to copy.
        const QByteArray name = line.first(colon).trimmed().toByteArray().toLower();
        const QByteArray value = line.sliced(colon + 1).trimmed().toByteArray();
        (self->headDone_ ? self->trailers_ : self->headers_).add(name, value);
    }
    return n;
}

size_t Http1Exchange::onBody(char *data, size_t size, size_t count, void *p) {
    auto *self = static_cast<Http1Exchange *>(p);
    const size_t n = size * count;
    self->answered_ = true;
    if (!self->multi_->takeFromTurn(n)) {
        // Curl keeps this piece and gives it again when the transfer goes on.
        self->multi_->resumeNextTurn(self->easy_);
        return CURL_WRITEFUNC_PAUSE;
    }
    try {
        if (!self->reserved_) self->reserveAnnounced();
        self->answer_.append(data, qsizetype(n));
    } catch (...) {
        // No memory for the answer: curl ends the transfer with a write error.
        return 0;
    }
    return n;
}

void Http1Exchange::reserveAnnounced() {
    reserved_ = true;
    // One allocation for the whole answer rather than one per doubling. The
    // length is the peer's word: a larger one than any answer we take gets
    // no more than that, and what it does not send is never touched.
    curl_off_t announced = -1;
    if (CurlLibrary::functions().easyGetinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK ||
        announced <= 0)
        return;
    try {
        answer_.reserve(qsizetype(std::min<curl_off_t>(announced, kMaxReservedBytes)));
    } catch (const std::bad_alloc &) {
        // The answer grows as it comes instead.
    }
}

int Http1Exchange::onConnected(void *p, char *peerIp, char *, int peerPort, int localPort) {
    auto *self = static_cast<Http1Exchange *>(p);
    // Checked once per connection, before its first request (and its token) goes out.
    if (self->multi_->isVetted(localPort, peerPort)) return CURL_PREREQFUNC_OK;
    self->refusal_ =
        DaemonOwner::refusal(QHostAddress(QString::fromLatin1(peerIp)), quint16(peerPort), quint16(localPort));
    if (self->refusal_) return CURL_PREREQFUNC_ABORT;
    self->multi_->markVetted(localPort, peerPort);
    return CURL_PREREQFUNC_OK;
}

void Http1Exchange::ended(CURLcode code) {
    // Read from the handle before it goes back to the pool; only a failure needs them.
    QString detail;
    long osErrno = 0;
    if (code != CURLE_OK) {
        detail = QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : CurlLibrary::functions().easyStrerror(code));
        CurlLibrary::functions().easyGetinfo(easy_, CURLINFO_OS_ERRNO, &osErrno);
    }
    const int connectTimeoutMs = pool_->options.connectTimeoutMs;
    release();
    if (refusal_) {
        deliverError(std::make_exception_ptr(*refusal_));
    } else if (code != CURLE_OK) {
        deliverError(failure(code, osErrno, answered_, detail, connectTimeoutMs));
    } else {
        // Whole: curl read the answer to its Content-Length or its last chunk.
        deliverAnswer(status_, std::move(headers_), std::exchange(answer_, QByteArray()), std::move(trailers_));
    }
}

void Http1Exchange::abortTransfer() {
    if (easy_) multi_->remove(easy_);
    release();
}

void Http1Exchange::release() {
    if (easy_) {
        multi_->give(easy_);
        easy_ = nullptr;
    }
    headerList_.reset();
    if (pool_) std::exchange(pool_, nullptr)->callEnded();
}
