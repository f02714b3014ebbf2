/*
 * Runs a daemon as a child process and drives it through a second loopback port with hand-written
 * HTTP. start() learns both ports from the child's stdout; control() and calls() then go through
 * request(), which opens a new connection each time and blocks without running the event loop. The
 * queries about calls fetch the whole log again and filter it here. Stalling is kept per object
 * and as a count for the process, and noteStalled() holds the two in step. An attached object has
 * ports but no child, so stop() clears just its stall mark.
 */
#include "tests/support/StandinDaemon.h"
#include "tests/support/ProjectPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

#include <atomic>
#include <stdexcept>

namespace {

// Upper bounds only, met at once on a quiet machine: Node.js can take half a
// minute to load the stand-in on a machine running dozens of test processes.
constexpr int kStartTimeoutMs = 60000;
constexpr int kControlTimeoutMs = 30000;

QString standinDir() { return sourcePath(QStringLiteral("tests/standin")); }

std::runtime_error failure(const QString &message) { return std::runtime_error(message.toStdString()); }

// Stand-ins of this process that are stalled now.
std::atomic<int> gStalledStandins{0};

} // namespace

StandinDaemon::StandinDaemon(QString dorvaneDir) : StandinDaemon(std::move(dorvaneDir), Options()) {}

StandinDaemon::StandinDaemon(QString dorvaneDir, Options options)
    : dorvaneDir_(std::move(dorvaneDir)), options_(std::move(options)) {
    // stdout carries the ready line and the daemon's log; its errors come on stderr.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
}

StandinDaemon::~StandinDaemon() { stop(); }

bool StandinDaemon::anyStalled() { return gStalledStandins.load() > 0; }

// The count moves only when this object's own state changes. Stalling twice and then resetting
// takes it 0, 1, 1, 0, so a repeated command, or stop() running again in the destructor, cannot
// unbalance it.
void StandinDaemon::noteStalled(bool stalled) {
    if (stalled == stalled_) return;
    stalled_ = stalled;
    gStalledStandins += stalled ? 1 : -1;
}

std::unique_ptr<StandinDaemon> StandinDaemon::attach(QString dorvaneDir, int port, int controlPort) {
    auto daemon = std::make_unique<StandinDaemon>(std::move(dorvaneDir));
    daemon->port_ = port;
    daemon->controlPort_ = controlPort;
    // process_ stays unstarted here, so isRunning() is false; this flag is what lets control()
    // through.
    daemon->attached_ = true;
    return daemon;
}

bool StandinDaemon::parseReadyLine(const QString &line, int *port, int *controlPort) {
    // Anchored at both ends, so a log line that merely contains the words does not match. The line
    // is trimmed first because readLine() keeps its newline. On any other line the two ports stay
    // untouched.
    static const QRegularExpression ready(QStringLiteral("^listening 127\\.0\\.0\\.1:(\\d+) control (\\d+)$"));
    const auto match = ready.match(line.trimmed());
    if (!match.hasMatch()) return false;
    *port = match.captured(1).toInt();
    *controlPort = match.captured(2).toInt();
    return true;
}

void StandinDaemon::start() {
    if (isRunning()) return;
    const QString program = standinDir() + QStringLiteral("/craveld");
    if (!QFileInfo::exists(standinDir() + QStringLiteral("/gen")) ||
        !QFileInfo::exists(standinDir() + QStringLiteral("/node_modules"))) {
        throw failure(QStringLiteral("the stand-in daemon is not prepared: run scripts/prepare-standin"));
    }
    QStringList args;
    args << QStringLiteral("--port") << QStringLiteral("0") << QStringLiteral("--dorvane-dir") << dorvaneDir_
         << QStringLiteral("--block-interval-ms")
         << QString::number(options_.blockIntervalMs)
         // Ends the daemon with this process, even when a test crashes.
         << QStringLiteral("--exit-with-stdin");
    if (options_.heartbeatMs > 0) args << QStringLiteral("--heartbeat-ms") << QString::number(options_.heartbeatMs);
    args << options_.extraArgs;

    // A restart must not show the logs or ports of the run before it.
    output_.clear();
    errors_.clear();
    port_ = controlPort_ = 0;
    process_.start(program, args);
    if (!process_.waitForStarted(kStartTimeoutMs)) {
        throw failure(QStringLiteral("cannot start %1: %2").arg(program, process_.errorString()));
    }
    // The ready line names both ports: "listening 127.0.0.1:<port> control <port>";
    // the log lines of the start-up come before it.
    QDeadlineTimer deadline(kStartTimeoutMs);
    process_.setReadChannel(QProcess::StandardOutput);
    for (;;) {
        // Buffered lines are used up before the process state is looked at, so a ready line that
        // has already arrived still counts. Lines ahead of it go to output_, which the failure
        // message below shows.
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine();
            if (parseReadyLine(QString::fromUtf8(line), &port_, &controlPort_)) return;
            output_ += line;
        }
        if (process_.state() != QProcess::Running || deadline.hasExpired()) {
            collect();
            process_.kill();
            process_.waitForFinished(2000);
            throw failure(QStringLiteral("the stand-in daemon did not start:\n") + QString::fromUtf8(output_));
        }
        // Waits at most for what is left of the deadline, and at least 1 ms: a negative time would
        // mean no limit to waitForReadyRead().
        process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

// Reading empties the channels, so the text is gathered in members and each call adds what is new.
// Errors go into both buffers; in output_ they follow the stdout text of the same call, whatever
// order they were written in.
void StandinDaemon::collect() {
    output_ += process_.readAllStandardOutput();
    const QByteArray errors = process_.readAllStandardError();
    errors_ += errors;
    output_ += errors;
}

void StandinDaemon::stop() {
    // Comes before the early return, so a daemon that ended by itself, or an attached one, also
    // leaves the count.
    noteStalled(false);
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
    // After the end, so that the last words of the daemon are still there for output().
    collect();
}

bool StandinDaemon::isRunning() const { return process_.state() == QProcess::Running; }

QString StandinDaemon::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

QString StandinDaemon::cookiePath() const { return QDir(dorvaneDir_).filePath(QStringLiteral(".auth.cookie")); }

QString StandinDaemon::token() const {
    QFile file(cookiePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString StandinDaemon::controlCookiePath() const {
    return QDir(dorvaneDir_).filePath(QStringLiteral(".standin-control.cookie"));
}

QByteArray StandinDaemon::controlAuthorization() const {
    QFile file(controlCookiePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return "Bearer " + file.readAll().trimmed();
}

QString StandinDaemon::serverToken() {
    return QString::fromStdString(get(QStringLiteral("/token")).at("token").get<std::string>());
}

QString StandinDaemon::output() {
    collect();
    return QString::fromUtf8(output_);
}

QString StandinDaemon::errorOutput() {
    collect();
    return QString::fromUtf8(errors_);
}

// Connection: close makes the server's closing of the socket mark the end of the answer, so the
// loop reads until the socket leaves the connected state or the deadline passes. write() only
// queues the bytes; with no event loop running, they go out inside waitForReadyRead().
QByteArray StandinDaemon::request(const char *method, const QString &path, const QByteArray &body, int *status,
                                  bool withToken) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(controlPort_));
    if (!socket.waitForConnected(kControlTimeoutMs)) {
        throw failure(QStringLiteral("stand-in control: cannot connect: ") + socket.errorString());
    }
    QByteArray head =
        QByteArray(method) + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (withToken) head += "Authorization: " + controlAuthorization() + "\r\n";
    if (!body.isEmpty())
        head += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    socket.write(head + "\r\n" + body);
    QByteArray response;
    QDeadlineTimer deadline(kControlTimeoutMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        response += socket.readAll();
    }
    response += socket.readAll();
    const int split = response.indexOf("\r\n\r\n");
    // No blank line after the headers means no usable answer came, for example because the time
    // ran out.
    if (split < 0)
        throw failure(QStringLiteral("stand-in control: no answer to %1 %2").arg(QString::fromLatin1(method), path));
    const QList<QByteArray> statusLine = response.left(response.indexOf("\r\n")).split(' ');
    *status = statusLine.size() > 1 ? statusLine[1].toInt() : 0;
    QByteArray payload = response.mid(split + 4);
    // Node answers with chunked transfer encoding when it does not know the length.
    if (response.left(split).toLower().contains("transfer-encoding: chunked")) {
        // Each chunk is a hexadecimal size, its data and a line end. In "5\r\nhello\r\n0\r\n" the
        // first line ends at 1, the data starts at 3 and the next size is at 1 + 2 + 5 + 2 = 10,
        // where the 0 ends the loop.
        QByteArray plain;
        int pos = 0;
        while (pos < payload.size()) {
            const int eol = payload.indexOf("\r\n", pos);
            if (eol < 0) break;
            const int size = payload.mid(pos, eol - pos).toInt(nullptr, 16);
            if (size == 0) break;
            plain += payload.mid(eol + 2, size);
            pos = eol + 2 + size + 2;
        }
        payload = plain;
    }
    return payload;
}

StandinDaemon::Json StandinDaemon::control(const char *method, const QString &path, const Json &body) {
    if (!attached_ && !isRunning()) throw failure(QStringLiteral("stand-in control: the daemon is not running"));
    int status = 0;
    const bool sendsBody = qstrcmp(method, "GET") != 0 && qstrcmp(method, "DELETE") != 0;
    const QByteArray payload =
        request(method, path, sendsBody ? QByteArray::fromStdString(body.dump()) : QByteArray(), &status);
    if (status != 200) {
        throw failure(QStringLiteral("stand-in control %1 %2 answered %3: %4")
                          .arg(QString::fromLatin1(method), path, QString::number(status), QString::fromUtf8(payload)));
    }
    // Noted only now, after a 200: a refused command has thrown above and changes nothing here. A
    // body without "on" counts as switching the stall off.
    if (qstrcmp(method, "POST") == 0 && path == QLatin1String("/connections/stall"))
        noteStalled(body.value("on", false));
    if (qstrcmp(method, "POST") == 0 && path == QLatin1String("/reset")) noteStalled(false);
    // An empty answer is no valid JSON and would make parse() throw.
    if (payload.trimmed().isEmpty()) return Json::object();
    return Json::parse(payload.toStdString());
}

// Uses request() directly, because the log is one JSON object per line and control() parses the
// answer as a single document.
std::vector<StandinDaemon::Json> StandinDaemon::calls() {
    int status = 0;
    const QByteArray lines = request("GET", QStringLiteral("/calls"), QByteArray(), &status);
    if (status != 200) throw failure(QStringLiteral("stand-in control GET /calls answered %1").arg(status));
    std::vector<Json> out;
    for (const QByteArray &line : lines.split('\n')) {
        if (!line.trimmed().isEmpty()) out.push_back(Json::parse(line.toStdString()));
    }
    return out;
}

bool StandinDaemon::answered(const QString &method) {
    const std::vector<Json> asked = calls(method);
    return !asked.empty() && (asked.back().contains("response") || asked.back().contains("error"));
}

namespace {
// Whether a logged call's method is `name`, given whole or as its last part.
bool isMethod(const StandinDaemon::Json &call, const std::string &name) {
    // For "a.B/Get" and the name "Get" the comparison starts at 7 - 3 - 1 = 3, the slash, so
    // "a.B/ForGet" does not match. The size check keeps that subtraction from going below zero.
    const std::string m = call.at("method").get<std::string>();
    return m == name ||
           (m.size() > name.size() && m.compare(m.size() - name.size() - 1, std::string::npos, "/" + name) == 0);
}
} // namespace

std::vector<StandinDaemon::Json> StandinDaemon::calls(const QString &method) {
    const std::string name = method.toStdString();
    std::vector<Json> out;
    for (Json &c : calls()) {
        if (isMethod(c, name)) out.push_back(std::move(c));
    }
    return out;
}

StandinDaemon::Json StandinDaemon::lastPayload(const QString &method) {
    const std::vector<Json> asked = calls(method);
    return asked.empty() ? Json() : asked.back().value("payload", Json());
}

std::size_t StandinDaemon::callCount(const QStringList &methods) {
    std::vector<std::string> names;
    for (const QString &method : methods) names.push_back(method.toStdString());
    std::size_t n = 0;
    for (const Json &c : calls()) {
        // Adds one for each name that fits, so a method given both by its last part and in full
        // counts twice.
        for (const std::string &name : names) n += isMethod(c, name) ? 1 : 0;
    }
    return n;
}
