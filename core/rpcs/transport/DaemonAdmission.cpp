#include "core/rpcs/transport/DaemonAdmission.h"

#include <QHostAddress>
#include <map>

namespace {
const QString kUntilOurs = QStringLiteral("until our daemon holds it");

// Guarded port → admitted.
std::map<quint16, bool> &guarded() {
    static std::map<quint16, bool> ports;
    return ports;
}

bool isLoopback(const QString &host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

void DaemonAdmission::guard(quint16 port) { guarded().emplace(port, false); }

void DaemonAdmission::setAdmitted(quint16 port, bool admitted) {
    auto it = guarded().find(port);
    if (it != guarded().end()) it->second = admitted;
}

std::optional<QString> DaemonAdmission::refusal(const QUrl &url) {
    const int port = url.port();
    if (port <= 0) return std::nullopt;
    auto it = guarded().find(quint16(port));
    if (it == guarded().end() || it->second || !isLoopback(url.host())) return std::nullopt;
    // Read as a daemon still on its way up (ErrorClassification), as a refused connection is.
    return QStringLiteral("port %1 does not accept connections from us %2").arg(port).arg(kUntilOurs);
}

bool DaemonAdmission::isRefusal(const std::exception_ptr &error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what()).contains(kUntilOurs);
    } catch (...) {
        return false;
    }
}

void DaemonAdmission::reset() { guarded().clear(); }
