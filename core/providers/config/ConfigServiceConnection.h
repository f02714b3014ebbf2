#pragma once

#include "core/rpcs/transport/ConnectTransport.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class HttpClient;
class Logger;

// Where a configuration provider reaches the orchestrator. The defaults are
// the daemon of this instance and a new HTTP/2 client; tests give the
// stand-in's address.
struct ConfigEndpoint {
    // Empty: "http://127.0.0.1:" and the instance port.
    QString baseUrl;
    // Empty: a new streaming (HTTP/2) client.
    std::function<std::shared_ptr<HttpClient>()> httpClient;

    QString resolvedBaseUrl() const;
};

// A configuration provider's own connection to the orchestrator, apart from
// the shared orchestrator client: a Connect transport over an HTTP/2 client of
// its own, with the bearer token and a time limit on every unary call.
// renew() replaces both (after a connection error or a dead stream); calls
// already running finish on the old one.
class ConfigServiceConnection {
public:
    static constexpr int kCallTimeLimitMs = 30'000;
    // The daemon may stop and restart the layer-1 stack before it answers.
    static constexpr int kNetworkSwitchTimeLimitMs = 120'000;

    explicit ConfigServiceConnection(ConfigEndpoint endpoint = {});

    std::shared_ptr<const ConnectTransport> transport() const { return transport_; }
    void renew();

    // The error's text holds "http/2 connection is finishing", "Connection
    // refused", "Connection reset" or "Connection terminated" (as written).
    static bool isConnectionError(const std::exception_ptr &error);

    // A failed load or poll: logged at error level as "<prefix>: failed to
    // load config: <error>" with secrets hidden (unless quietOnBoot and the
    // daemon is still booting); a connection error renews the transport,
    // announced at info level as "<prefix>: recreating connection" when
    // announceRenewal is set.
    struct LoadErrorRules {
        bool quietOnBoot = true;
        bool announceRenewal = false;
    };
    void onLoadError(const std::exception_ptr &error, Logger &log, const QString &prefix, LoadErrorRules rules,
                     const QStringList &secrets = {});

    static int timeLimitFor(const QString &path);

private:
    ConfigEndpoint endpoint_;
    std::shared_ptr<const ConnectTransport> transport_;
};
