#pragma once

#include <QString>
#include <exception>
#include <span>

// Failures of the daemon connection are recognised by fixed lower-case phrases
// in an error's text, not by codes: the daemon is often still booting, and the
// HTTP/2 connection under a stream can die without a clean status.

// The text every test reads: what() of the error (a ConnectError's "[code] message").
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);

// Whether the lower-cased text contains one of the phrases (plain substrings, in list order).
bool containsAnyPhrase(const QString &text, std::span<const char *const> phrases);

// Expected while the backend boots: such failures are not logged.
std::span<const char *const> expectedBootPhrases();
bool isExpectedBootError(const std::exception &error);
bool isExpectedBootError(const std::exception_ptr &error);

// A stream failure that means the transport died; the stream supervisor's
// default test, which runs the transport-death hook before reconnecting.
std::span<const char *const> transportPhrases();
bool defaultIsTransportError(const std::exception_ptr &error);

// A unary failure that calls for new HTTP clients (the orchestrator client's
// isHttp2ConnectionError).
std::span<const char *const> http2ConnectionPhrases();
bool isHttp2ConnectionError(const std::exception_ptr &error);

// A short text for the user: a Connect error's message (its "[code]" when the
// message is empty); any other error's text.
QString extractConnectException(const std::exception_ptr &error);

// A daemon log line as the user should read it: colour sequences removed, and
// for the daemons' "<timestamp> <level> <target>:<line>: <message>" form only
// the message, without surrounding single quotes.
QString prettifyLogMessage(const QString &line);
