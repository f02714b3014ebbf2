#pragma once

#include "core/settings/SettingValue.h"

#include <QString>

// A user name and password for a node's JSON-RPC interface.
struct RpcCredentials {
    QString user;
    QString password;

    bool operator==(const RpcCredentials &) const = default;
};

// "fallback_rpc_credentials": the node credentials used when neither
// bitcoin.conf nor the node's cookie gives any. The default comes from the
// build configuration (core/CMakeLists.txt), not from the source. Stored as
// {"user": …, "password": …}; anything else reads as the default.
class FallbackRpcCredentialsSetting : public SettingValue<FallbackRpcCredentialsSetting, RpcCredentials> {
public:
    static constexpr const char *kClassName = "FallbackRpcCredentialsSetting";

    explicit FallbackRpcCredentialsSetting(std::optional<RpcCredentials> v = std::nullopt)
        : SettingValue(std::move(v)) {}

    QString key() const { return QStringLiteral("fallback_rpc_credentials"); }
    RpcCredentials defaultValue() const { return buildDefault(); }
    std::optional<RpcCredentials> fromJson(const QString &text) const;
    QString encode(const RpcCredentials &v) const;

    static RpcCredentials buildDefault();
};
