#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// The stand-in orchestrator daemon (tests/standin/craveld) as a child process of
// one test, on a free loopback port, with its auth cookie in the given Dorvane
// folder (usually TempInstance::dorvaneDir()).
//
//     TempInstance instance;
//     StandinDaemon daemon(instance.dorvaneDir());
//     daemon.start();                      // throws when it does not come up
//     ... connect to daemon.baseUrl() with "Bearer " + daemon.token() ...
//     daemon.post("/faults", {{"method", "ListBinaries"}, {"delayMs", 300}});
//     daemon.calls();                      // what the daemon received
//
// The control helpers block on a loopback socket without running the event
// loop, so they are safe to call between co_awaits of the code under test. Every
// control command is described in tests/standin/README.md. stop() (also run by the
// destructor) ends the daemon with SIGTERM.
class StandinDaemon {
public:
    struct Options {
        // Interval of the keep-alive frames on Watch… streams; the daemon's own
        // default (4000) when 0. Short values keep stream tests fast.
        int heartbeatMs = 0;
        // A new mainchain block every so often; 0 (the default here) mines only
        // on command: post("/state/sync/mine", {{"count", 1}}).
        int blockIntervalMs = 0;
        // Further arguments, for example the boot arguments "--binary=ridovuvi".
        QStringList extraArgs;
    };

    explicit StandinDaemon(QString dorvaneDir);
    StandinDaemon(QString dorvaneDir, Options options);
    ~StandinDaemon();
    StandinDaemon(const StandinDaemon &) = delete;
    StandinDaemon &operator=(const StandinDaemon &) = delete;

    // A stand-in that someone else started (the code under test), reached
    // through the ports of its ready line; stop() leaves it alone.
    static std::unique_ptr<StandinDaemon> attach(QString dorvaneDir, int port, int controlPort);
    // The ports of a ready line "listening 127.0.0.1:<port> control <port>"; false for any other line.
    static bool parseReadyLine(const QString &line, int *port, int *controlPort);

    void start();
    void stop();
    bool isRunning() const;

    int port() const { return port_; }
    int controlPort() const { return controlPort_; }
    qint64 pid() const { return process_.processId(); }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    QString cookiePath() const;
    // The token as the cookie file holds it now.
    QString token() const;
    // The token the daemon accepts now (differs from token() after a server-side rotation).
    QString serverToken();
    // The control endpoint's token file (beside the cookie) and the header
    // value every control request carries: "Bearer <token>".
    QString controlCookiePath() const;
    QByteArray controlAuthorization() const;
    // One control request as it is sent, with or without the control token;
    // answers the body and sets the HTTP status.
    QByteArray request(const char *method, const QString &path, const QByteArray &body, int *status,
                       bool withToken = true);
    // The daemon's log so far (its stdout after the ready line, then its
    // stderr), for failure messages.
    QString output();
    // Only what it wrote on stderr so far: its errors.
    QString errorOutput();

    using Json = nlohmann::ordered_json;
    // One control request. Throws std::runtime_error unless the answer is 200.
    Json control(const char *method, const QString &path, const Json &body = Json::object());
    Json get(const QString &path) { return control("GET", path); }
    Json post(const QString &path, const Json &body = Json::object()) { return control("POST", path, body); }

    // The call log: one object per request ({"method", "httpVersion", "auth", "payload"}).
    std::vector<Json> calls();
    // Only the calls of one method ("ListBinaries" or the full path).
    std::vector<Json> calls(const QString &method);
    // What the method's last call asked for (its payload); null before any call.
    Json lastPayload(const QString &method);
    // How many calls of these methods the log holds, asked once.
    std::size_t callCount(const QStringList &methods);
    // Whether the last call of the method has its answer (or error) noted. The
    // stand-in notes it before sending it, and asking runs no events here: while
    // this says no, the program cannot have the answer yet.
    bool answered(const QString &method);
    // {"tcpConnections": n, "requests": {"1.1": n, "2": n}, "openConnections": n}
    Json counters() { return get(QStringLiteral("/counters")); }

    // Whether a stand-in of this process has its connections stalled now
    // (POST /connections/stall, until it is switched off, /reset or stop()):
    // a PING sent to it goes unanswered until then.
    static bool anyStalled();

private:
    void noteStalled(bool stalled);
    // Takes in what both channels hold now.
    void collect();

    QString dorvaneDir_;
    Options options_;
    QProcess process_;
    QByteArray output_;
    QByteArray errors_;
    int port_ = 0;
    int controlPort_ = 0;
    bool attached_ = false;
    bool stalled_ = false;
};
