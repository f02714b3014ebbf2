#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <curl/curl.h>

class QSocketNotifier;

// One libcurl multi handle driven by the event loop through curl's
// multi-socket interface: a read and a write notifier for each socket curl
// asks to watch, and one timer. Its connection cache is the keep-alive pool
// of its transfers. A transfer's completion is reported after curl has
// returned, never from inside one of curl's callbacks, so whoever reacts to it
// may start the next transfer at once.
class CurlMulti : public QObject {
    Q_OBJECT
public:
    CurlMulti();
    // Closes every connection; a transfer still added is dropped unreported.
    ~CurlMulti() override;

    // Adds a configured easy handle; `done` gets curl's result once it ends.
    void add(CURL *easy, std::function<void(CURLcode)> done);
    // Drops a transfer that has not ended; its connection is closed. `done` is not called.
    void remove(CURL *easy);
    int transfers() const { return int(done_.size()); }

    // Connections whose peer was vetted (the daemon's owner check), by their
    // local and remote port; forgotten when curl closes the connection, so
    // every new connection is vetted again.
    bool isVetted(int localPort, int peerPort) const { return vetted_.contains(key(localPort, peerPort)); }
    void markVetted(int localPort, int peerPort);

    // The answer bytes one turn of the event loop takes: a large answer that
    // is already waiting on the socket arrives over several turns, so input
    // and painting run in between.
    static constexpr size_t kTurnBytes = 128 * 1024;
    // Counts n answer bytes against this turn; false once the turn has taken
    // its share (its first piece is always taken, so every turn moves on).
    bool takeFromTurn(size_t n);
    // A transfer whose write callback paused it for the turn's share goes on
    // at the next turn of the loop.
    void resumeNextTurn(CURL *easy);
    // The most answer bytes taken in one turn so far.
    size_t largestTurnBytes() const { return largestTurn_; }

    // Easy handles are reused as they are, options and all: take() gives
    // one (`fresh`: new, with none of the caller's options set yet), give()
    // takes it back. A caller sets every option its requests differ in.
    CURL *take(bool &fresh);
    void give(CURL *easy);

private:
    struct Watch {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
        // What curl last asked to watch (CURL_POLL_…), 0 for nothing.
        int wanted = 0;
    };
    static int onSocket(CURL *easy, curl_socket_t fd, int what, void *self, void *socketData);
    static int onTimer(CURLM *multi, long timeoutMs, void *self);
    static int onSocketOpened(void *self, curl_socket_t fd, curlsocktype purpose);
    static int onCloseSocket(void *self, curl_socket_t fd);
    // Lets curl act on a socket (or on its timers, with CURL_SOCKET_TIMEOUT),
    // then reports the transfers that ended.
    void act(curl_socket_t fd, int events);
    void watch(curl_socket_t fd, int what);
    void notified(curl_socket_t fd, int event);
    // Sets the timer as curl last asked, once per act(): within one, curl
    // often arms it and stops it again.
    void applyTimer();
    void timerFired();
    void resumePaused();

    CURLM *multi_;
    QTimer timer_;
    std::unordered_map<curl_socket_t, Watch> watches_;
    // The transfers added and not ended: a handful at most.
    std::vector<std::pair<CURL *, std::function<void(CURLcode)>>> done_;
    // What curl last asked of the timer (-1: not needed), not yet applied;
    // then, on monotonic_, when curl wants to act (-1: never) and when the
    // timer is armed to fire, which may be earlier.
    long timerWantedMs_ = -1;
    bool timerChanged_ = false;
    QElapsedTimer monotonic_;
    qint64 curlDueMs_ = -1;
    qint64 timerDueMs_ = 0;
    // Reused by act(): the transfers that ended and their reports.
    std::vector<std::pair<CURL *, CURLcode>> ended_;
    std::vector<CURL *> spare_;
    static quint32 key(int localPort, int peerPort) { return quint32(localPort) << 16 | quint32(peerPort & 0xFFFF); }
    std::unordered_set<quint32> vetted_;
    // Sockets curl opened that are not vetted yet, and the vetted ones' keys.
    std::unordered_set<curl_socket_t> fresh_;
    std::unordered_map<curl_socket_t, quint32> vettedSockets_;
    // Answer bytes taken in this turn, and the most taken in one.
    size_t turnBytes_ = 0;
    size_t largestTurn_ = 0;
    // Transfers paused until the next turn, and the zero timer that resumes them.
    std::vector<CURL *> paused_;
    QTimer resumeTimer_;
    // act() (or add()) is running: a transfer added meanwhile waits for the
    // timer, and timer changes wait for its end.
    int depth_ = 0;
};
