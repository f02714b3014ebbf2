/*
 * Owns the transport that a configuration provider calls through and decides when to replace it.
 * Providers fetch transport() anew for each call and pass failed loads to onLoadError(), which
 * logs them and renews the transport if the error text points to a broken connection.
 */
#include "core/providers/config/ConfigServiceConnection.h"

#include "core/providers/config/ConfigSecrets.h"
#include "core/rpcs/transport/DaemonAdmission.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/utils/Instance.h"
#include "core/utils/Logger.h"

QString ConfigEndpoint::resolvedBaseUrl() const {
    if (!baseUrl.isEmpty()) return baseUrl;
    return QStringLiteral("http://127.0.0.1:") + QString::number(instancePort());
}

ConfigServiceConnection::ConfigServiceConnection(ConfigEndpoint endpoint) : endpoint_(std::move(endpoint)) { renew(); }

int ConfigServiceConnection::timeLimitFor(const QString &path) {
    // Only the end of the path is compared, so whatever precedes the method name is irrelevant: a
    // network switch gets 120 s, other calls 30 s.
    return path.endsWith(QLatin1String("/SetBitcoinConfigNetwork")) ? kNetworkSwitchTimeLimitMs : kCallTimeLimitMs;
}

void ConfigServiceConnection::renew() {
    // The factory runs again at each renewal. A caller that copied the old transport pointer keeps
    // that transport alive until it lets go.
    std::shared_ptr<HttpClient> http = endpoint_.httpClient ? endpoint_.httpClient() : streamingHttpClient();
    transport_ = std::make_shared<const ConnectTransport>(endpoint_.resolvedBaseUrl(), std::move(http),
                                                          ConnectTransport::defaultInterceptors(),
                                                          &ConfigServiceConnection::timeLimitFor);
}

bool ConfigServiceConnection::isConnectionError(const std::exception_ptr &error) {
    const QString text = errorText(error);
    for (const char *phrase :
         {"http/2 connection is finishing", "Connection refused", "Connection reset", "Connection terminated"}) {
        if (text.contains(QLatin1String(phrase))) return true;
    }
    return false;
}

void ConfigServiceConnection::onLoadError(const std::exception_ptr &error, Logger &log, const QString &prefix,
                                          LoadErrorRules rules, const QStringList &secrets) {
    // Held back from a port that is not our daemon's: supervision has said why.
    if (DaemonAdmission::isRefusal(error)) return;
    // quietOnBoot silences the log line only; a boot error that is also a connection error still
    // renews the transport below.
    if (!rules.quietOnBoot || !isExpectedBootError(error)) {
        log.e(prefix + QStringLiteral(": failed to load config: ") + scrubSecrets(errorText(error), secrets));
    }
    if (!isConnectionError(error)) return;
    if (rules.announceRenewal) log.i(prefix + QStringLiteral(": recreating connection"));
    renew();
}
