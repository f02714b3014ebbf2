#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// The rules of the debug window's RPC methods (the names are
// ridovuviRPCMethods() of RidovuviPayloads.h): how
// typed parameters become the call's parameter list, which calls must be
// confirmed first, and how an answer is shown (secrets masked until asked).
namespace RpcMethodCall {

using Json = nlohmann::ordered_json;

// Methods that spend, move, mine, replace the seed or stop the node: run
// only after "Run <method>?" is confirmed.
bool needsConfirmation(const QString &method);
// Methods whose answer is a secret as a whole.
bool answersSecret(const QString &method);
// Methods whose parameters are typed in an obscured field.
bool takesSecretParameters(const QString &method);

// The trimmed field: empty → none; "[" first → the list's top-level
// elements (a text that cannot be split is sent whole, as one text); any
// other text → a list of that one text.
std::optional<Json> parameters(const QString &field);
// Splits a bracketed list into its top-level elements without a JSON parser;
// nested lists and objects arrive as texts.
Json parseJsonArray(const QString &text);
// "null", true/false, a quoted text (escapes kept), an integer (decimal or
// 0x hex, signed), a floating number, else the text itself.
Json parseValue(const QString &text);
// "null" for none, pretty JSON for objects and lists, else the plain text form.
QString formatResult(const std::optional<Json> &answer);
// The answer with every value under a secret-named key replaced by "••••••".
Json maskSecrets(const Json &answer);

} // namespace RpcMethodCall
