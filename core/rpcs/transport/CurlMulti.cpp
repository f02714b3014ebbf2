#include "core/rpcs/transport/CurlMulti.h"

#include "core/rpcs/transport/CurlLibrary.h"

#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr size_t kSpareHandles = 8;

int portOf(const sockaddr_storage &address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return 0;
}
} // namespace

CurlMulti::CurlMulti() {
    multi_ = CurlLibrary::functions().multiInit();
    if (!multi_) throw std::runtime_error("libcurl could not create a multi handle");
    CurlLibrary::functions().multiSetopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    CurlLibrary::functions().multiSetopt(multi_, CURLMOPT_SOCKETDATA, this);
    CurlLibrary::functions().multiSetopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    CurlLibrary::functions().multiSetopt(multi_, CURLMOPT_TIMERDATA, this);
    // Curl's own timers are the protocol's (connect timeout, retries), measured on
    // its monotonic clock; the calls' time limits run on the program's Clock above it.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    monotonic_.start();
    connect(&timer_, &QTimer::timeout, this, [this] { timerFired(); });
    resumeTimer_.setSingleShot(true);
    connect(&resumeTimer_, &QTimer::timeout, this, [this] { resumePaused(); });
}

CurlMulti::~CurlMulti() {
    // The handles belong to their exchanges, which hold this object: normally none is left.
    for (auto &[easy, done] : done_) CurlLibrary::functions().multiRemoveHandle(multi_, easy);
    done_.clear();
    CurlLibrary::functions().multiCleanup(multi_);
    for (CURL *easy : spare_) CurlLibrary::functions().easyCleanup(easy);
    for (auto &[fd, w] : watches_) {
        delete w.read;
        delete w.write;
    }
}

CURL *CurlMulti::take(bool &fresh) {
    fresh = spare_.empty();
    if (!fresh) {
        CURL *easy = spare_.back();
        spare_.pop_back();
        return easy;
    }
    CURL *easy = CurlLibrary::functions().easyInit();
    if (!easy) throw std::runtime_error("libcurl could not create a transfer");
    // A connection keeps the close callback of the transfer that opened it,
    // and the connections live as long as this object.
    CurlLibrary::functions().easySetopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CurlMulti::onCloseSocket);
    CurlLibrary::functions().easySetopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    CurlLibrary::functions().easySetopt(easy, CURLOPT_SOCKOPTFUNCTION, &CurlMulti::onSocketOpened);
    CurlLibrary::functions().easySetopt(easy, CURLOPT_SOCKOPTDATA, this);
    return easy;
}

void CurlMulti::give(CURL *easy) {
    if (spare_.size() >= kSpareHandles) {
        CurlLibrary::functions().easyCleanup(easy);
        return;
    }
    spare_.push_back(easy);
}

void CurlMulti::add(CURL *easy, std::function<void(CURLcode)> done) {
    done_.emplace_back(easy, std::move(done));
    if (depth_ > 0) {
        // Inside act(): its end sets the timer, which curl asked to fire at once.
        CurlLibrary::functions().multiAddHandle(multi_, easy);
        return;
    }
    ++depth_;
    CurlLibrary::functions().multiAddHandle(multi_, easy);
    --depth_;
    // Start sending now rather than on the next turn of the loop (curl's timer
    // callback asked for an immediate timeout).
    act(CURL_SOCKET_TIMEOUT, 0);
}

void CurlMulti::remove(CURL *easy) {
    auto it = std::find_if(done_.begin(), done_.end(), [easy](const auto &d) { return d.first == easy; });
    if (it == done_.end()) return;
    done_.erase(it);
    std::erase(paused_, easy);
    CurlLibrary::functions().multiRemoveHandle(multi_, easy);
    applyTimer();
}

bool CurlMulti::takeFromTurn(size_t n) {
    if (turnBytes_ > 0 && turnBytes_ + n > kTurnBytes) return false;
    turnBytes_ += n;
    largestTurn_ = std::max(largestTurn_, turnBytes_);
    return true;
}

void CurlMulti::resumeNextTurn(CURL *easy) {
    if (std::find(paused_.begin(), paused_.end(), easy) == paused_.end()) paused_.push_back(easy);
    if (!resumeTimer_.isActive()) resumeTimer_.start(0);
}

void CurlMulti::resumePaused() {
    QPointer<CurlMulti> self(this);
    turnBytes_ = 0;
    std::vector<CURL *> paused;
    paused.swap(paused_);
    std::vector<std::pair<CURL *, CURLcode>> failed;
    ++depth_;
    for (CURL *easy : paused) {
        // Hands the write callback the piece it paused on; curl's timer then
        // asks to read on, in a turn of its own.
        const CURLcode code = CurlLibrary::functions().easyPause(easy, CURLPAUSE_CONT);
        if (code != CURLE_OK) failed.emplace_back(easy, code);
    }
    --depth_;
    applyTimer();
    for (auto [easy, code] : failed) {
        auto it = std::find_if(done_.begin(), done_.end(), [easy](const auto &d) { return d.first == easy; });
        if (it == done_.end()) continue;
        std::function<void(CURLcode)> done = std::move(it->second);
        done_.erase(it);
        CurlLibrary::functions().multiRemoveHandle(multi_, easy);
        // A report may end the last owner of this object.
        done(code);
        if (!self) return;
    }
}

int CurlMulti::onSocket(CURL *, curl_socket_t fd, int what, void *self, void *) {
    static_cast<CurlMulti *>(self)->watch(fd, what);
    return 0;
}

void CurlMulti::watch(curl_socket_t fd, int what) {
    Watch &w = watches_[fd];
    if (!w.read) {
        w.read = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        w.write = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this);
        w.read->setEnabled(false);
        w.write->setEnabled(false);
        connect(w.read, &QSocketNotifier::activated, this, [this, fd] { notified(fd, CURL_CSELECT_IN); });
        connect(w.write, &QSocketNotifier::activated, this, [this, fd] { notified(fd, CURL_CSELECT_OUT); });
    }
    w.wanted = what == CURL_POLL_REMOVE ? 0 : what;
    const bool in = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool out = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    // Turning a notifier off costs a wake-up of the loop, and an idle
    // keep-alive connection is dropped from the watch list after every call
    // and added again with the next: the read notifier of a socket curl stops
    // watching stays on until it fires unwanted or curl closes the socket.
    if (in && !w.read->isEnabled()) w.read->setEnabled(true);
    if (w.write->isEnabled() != out) w.write->setEnabled(out);
}

void CurlMulti::notified(curl_socket_t fd, int event) {
    auto it = watches_.find(fd);
    if (it == watches_.end()) return;
    Watch &w = it->second;
    const bool wanted = event == CURL_CSELECT_IN ? (w.wanted == CURL_POLL_IN || w.wanted == CURL_POLL_INOUT)
                                                 : (w.wanted == CURL_POLL_OUT || w.wanted == CURL_POLL_INOUT);
    if (!wanted) {
        // An idle connection that the peer closed, or data nobody asked for:
        // curl looks at it when it next uses the connection.
        (event == CURL_CSELECT_IN ? w.read : w.write)->setEnabled(false);
        return;
    }
    act(fd, event);
}

int CurlMulti::onSocketOpened(void *self, curl_socket_t fd, curlsocktype) {
    static_cast<CurlMulti *>(self)->fresh_.insert(fd);
    return CURL_SOCKOPT_OK;
}

int CurlMulti::onCloseSocket(void *self, curl_socket_t fd) {
    auto *m = static_cast<CurlMulti *>(self);
    if (auto it = m->watches_.find(fd); it != m->watches_.end()) {
        // The descriptor's number may soon belong to another socket.
        it->second.read->setEnabled(false);
        it->second.write->setEnabled(false);
        it->second.wanted = 0;
    }
    m->fresh_.erase(fd);
    if (auto it = m->vettedSockets_.find(fd); it != m->vettedSockets_.end()) {
        m->vetted_.erase(it->second);
        m->vettedSockets_.erase(it);
    }
    return ::close(fd);
}

void CurlMulti::markVetted(int localPort, int peerPort) {
    // Remembered only with the socket it belongs to, so that its closing forgets it.
    for (curl_socket_t fd : fresh_) {
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localLength) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0) {
            continue;
        }
        if (portOf(local) != localPort || portOf(peer) != peerPort) continue;
        vetted_.insert(key(localPort, peerPort));
        vettedSockets_[fd] = key(localPort, peerPort);
        fresh_.erase(fd);
        return;
    }
}

int CurlMulti::onTimer(CURLM *, long timeoutMs, void *self) {
    auto *m = static_cast<CurlMulti *>(self);
    m->timerWantedMs_ = timeoutMs;
    m->timerChanged_ = true;
    if (m->depth_ == 0) m->applyTimer();
    return 0;
}

void CurlMulti::applyTimer() {
    if (!timerChanged_ || depth_ > 0) return;
    timerChanged_ = false;
    // Curl asks for its connect timeout with every transfer and drops it at
    // the end: rather than restart the timer each time, one already armed
    // for no later than curl's time stays, and one that is no longer needed
    // fires once for nothing. timerFired() acts only once curl's time came.
    if (timerWantedMs_ < 0) {
        curlDueMs_ = -1;
        return;
    }
    const qint64 now = monotonic_.elapsed();
    curlDueMs_ = now + std::min<long>(timerWantedMs_, 24L * 3600 * 1000);
    if (timer_.isActive() && timerDueMs_ <= curlDueMs_) return;
    timerDueMs_ = curlDueMs_;
    timer_.start(int(curlDueMs_ - now));
}

void CurlMulti::timerFired() {
    if (curlDueMs_ < 0) return;
    const qint64 now = monotonic_.elapsed();
    if (now < curlDueMs_) {
        // Armed for an earlier time curl no longer wants: wait for its own.
        timerDueMs_ = curlDueMs_;
        timer_.start(int(curlDueMs_ - now));
        return;
    }
    act(CURL_SOCKET_TIMEOUT, 0);
}

void CurlMulti::act(curl_socket_t fd, int events) {
    QPointer<CurlMulti> self(this);
    if (depth_ == 0) turnBytes_ = 0;
    ++depth_;
    int running = 0;
    CurlLibrary::functions().multiSocketAction(multi_, fd, events, &running);
    ended_.clear();
    int left = 0;
    while (CURLMsg *msg = CurlLibrary::functions().multiInfoRead(multi_, &left)) {
        if (msg->msg == CURLMSG_DONE) ended_.emplace_back(msg->easy_handle, msg->data.result);
    }
    // Nearly always one transfer ends at a time: its report needs no list.
    std::function<void(CURLcode)> firstDone;
    CURLcode firstResult = CURLE_OK;
    std::vector<std::pair<std::function<void(CURLcode)>, CURLcode>> moreReports;
    for (auto [easy, result] : ended_) {
        auto it = std::find_if(done_.begin(), done_.end(), [easy](const auto &d) { return d.first == easy; });
        if (it == done_.end()) continue;
        if (!firstDone) {
            firstDone = std::move(it->second);
            firstResult = result;
        } else {
            moreReports.emplace_back(std::move(it->second), result);
        }
        done_.erase(it);
        CurlLibrary::functions().multiRemoveHandle(multi_, easy);
    }
    --depth_;
    applyTimer();
    if (!firstDone) return;
    // A report may start new transfers, or end the last owner of this object.
    firstDone(firstResult);
    if (!self) return;
    for (auto &[done, result] : moreReports) {
        done(result);
        if (!self) return;
    }
}
