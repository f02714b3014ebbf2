#pragma once

#include <QString>
#include <stdexcept>

// A call that failed below the Connect protocol: the connection could not be
// opened, was reset or closed, or the HTTP/2 peer refused it. The texts carry
// the phrases the error classification looks for ("Connection refused",
// "connection closed", "http/2 connection is finishing", …).
class TransportError : public std::runtime_error {
public:
    explicit TransportError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};
