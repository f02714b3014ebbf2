/*
 * Decodes and encodes the stored credential pair and supplies the pair set by the build. A stored
 * pair counts only as a whole; otherwise decoding gives nothing and the default pair takes its
 * place, so a stored user is never joined with the default password.
 */
#include "core/settings/FallbackRpcCredentialsSetting.h"

#include "core/utils/JsonText.h"
#include "core/utils/StoreText.h"

#include <nlohmann/json.hpp>

// Settings of the build (core/CMakeLists.txt).
#if !defined(RIDOVUVI_FALLBACK_RPC_USER) || !defined(RIDOVUVI_FALLBACK_RPC_PASSWORD)
#error "RIDOVUVI_FALLBACK_RPC_USER and RIDOVUVI_FALLBACK_RPC_PASSWORD are set by the build"
#endif

RpcCredentials FallbackRpcCredentialsSetting::buildDefault() {
    // QStringLiteral needs string literals, so both build settings must expand to quoted text.
    return {QStringLiteral(RIDOVUVI_FALLBACK_RPC_USER), QStringLiteral(RIDOVUVI_FALLBACK_RPC_PASSWORD)};
}

std::optional<RpcCredentials> FallbackRpcCredentialsSetting::fromJson(const QString &text) const {
    const auto parsed = JsonText::tryParse(text.toStdString(), StoreText::kMaxBytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::ordered_json &doc = *parsed;
    const auto user = doc.find("user");
    const auto password = doc.find("password");
    // The kinds are checked first because get<std::string>() throws on a member that is not a
    // string.
    if (user == doc.end() || password == doc.end() || !user->is_string() || !password->is_string()) return std::nullopt;
    RpcCredentials out{QString::fromStdString(user->get<std::string>()),
                       QString::fromStdString(password->get<std::string>())};
    // encode does not check for empty fields, so a pair with one can be stored but reads back as
    // the default.
    if (out.user.isEmpty() || out.password.isEmpty()) return std::nullopt;
    return out;
}

QString FallbackRpcCredentialsSetting::encode(const RpcCredentials &v) const {
    nlohmann::ordered_json doc;
    doc["user"] = v.user.toStdString();
    doc["password"] = v.password.toStdString();
    return QString::fromStdString(doc.dump());
}
