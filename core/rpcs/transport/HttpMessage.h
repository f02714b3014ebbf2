#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <optional>

// Header fields in arrival order; names are kept lower-case, as HTTP/2 sends them.
class HttpHeaders {
public:
    void add(const QByteArray &name, const QByteArray &value) { entries_.append({name.toLower(), value}); }
    void set(const QByteArray &name, const QByteArray &value) {
        remove(name);
        add(name, value);
    }
    void remove(const QByteArray &name) {
        const QByteArray n = name.toLower();
        entries_.removeIf([&](const auto &e) { return e.first == n; });
    }
    std::optional<QByteArray> value(const QByteArray &name) const {
        const QByteArray n = name.toLower();
        for (const auto &e : entries_) {
            if (e.first == n) return e.second;
        }
        return std::nullopt;
    }
    const QList<QPair<QByteArray, QByteArray>> &entries() const { return entries_; }

private:
    QList<QPair<QByteArray, QByteArray>> entries_;
};

// One outgoing request. The Connect calls of this program send one small
// message, so the body is known before the request starts.
struct HttpRequest {
    QByteArray method = "POST";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    // The url's encoded form when the caller keeps it (empty: encoded from
    // url); a transport that calls the same few paths many times saves
    // the parse and the encoding on every call.
    QByteArray encodedUrl;
};

// A whole answer, read to its end.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
    HttpHeaders trailers;
};
