#pragma once

#include "core/rpcs/transport/StreamSubscription.h"

#include <exception>
#include <functional>
#include <memory>

// A server stream of T that starts when listened to. Each listen() opens the
// call anew. Frames arrive through onData; the stream then ends with exactly
// one onError or onDone (the server ended it cleanly), unless cancelled first.
// Releasing the last copy of the returned subscription cancels the call.
template <class T>
class ServerStream {
public:
    struct Handlers {
        std::function<void(const T &)> onData;
        std::function<void(std::exception_ptr)> onError;
        std::function<void()> onDone;
    };
    using Starter = std::function<std::shared_ptr<StreamSubscription>(Handlers)>;

    explicit ServerStream(Starter start) : start_(std::move(start)) {}

    std::shared_ptr<StreamSubscription> listen(std::function<void(const T &)> onData,
                                               std::function<void(std::exception_ptr)> onError,
                                               std::function<void()> onDone) const {
        Handlers h;
        h.onData = std::move(onData);
        h.onError = std::move(onError);
        h.onDone = std::move(onDone);
        return start_(std::move(h));
    }

private:
    Starter start_;
};
