#pragma once

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

// The method channel between the program's windows: other windows call the
// main window's handler by method name with JSON arguments, and get its reply
// (none for methods that answer nothing). A call the handler refuses comes
// back as a ChannelCallError and changes nothing.
class WindowChannel {
public:
    using Json = nlohmann::ordered_json;
    using Handler = std::function<std::optional<Json>(const QString &method, const Json &arguments)>;

    static inline const QString kName = QStringLiteral("vesk_ui_window_channel");

    class ChannelCallError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    explicit WindowChannel(QString name = kName) : name_(std::move(name)) {}

    const QString &name() const { return name_; }
    bool hasHandler() const { return bool(handler_); }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    std::optional<Json> invoke(const QString &method, const Json &arguments = nullptr) const;

private:
    QString name_;
    Handler handler_;
};
