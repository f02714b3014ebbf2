#pragma once

#include <QString>
#include <stdexcept>

// A call that failed below the Connect protocol: the connection could not be
// opened, was reset or closed, or the HTTP/2 peer refused it. The texts carry
// the phrases the error classification looks for ("Connection refused",
// "connection closed", "http/2 connection is finishing", …). A call we held
// back ourselves says so by its kind, whatever its text says.
class TransportError : public std::runtime_error {
public:
    enum class Kind {
        // The network or the peer failed it.
        failure,
        // Held back: the port's listener is not our daemon (or none of ours runs).
        notOurDaemon,
        // Held back: the port's listener belongs to another user.
        otherUser,
    };

    explicit TransportError(const QString &text, Kind kind = Kind::failure)
        : std::runtime_error(text.toStdString()), kind_(kind) {}
    QString text() const { return QString::fromUtf8(what()); }
    Kind kind() const { return kind_; }
    // Nothing went out: we refused to send it.
    bool isRefusal() const { return kind_ != Kind::failure; }

    // The kind of a failure that is a TransportError, else failure.
    static Kind kindOf(const std::exception_ptr &error) {
        if (!error) return Kind::failure;
        try {
            std::rethrow_exception(error);
        } catch (const TransportError &e) {
            return e.kind();
        } catch (...) {
            return Kind::failure;
        }
    }

private:
    Kind kind_;
};
