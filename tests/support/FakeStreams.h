/*
 * Gives tests a source of server streams driven by hand, and a logger that collects its lines in a
 * list. stream() returns a ServerStream whose opener records a Sub with the consumer's handlers.
 * The test then reaches that Sub through last() or subs, and its calls run the handlers directly.
 */
#pragma once

#include "core/rpcs/transport/ServerStream.h"
#include "core/utils/Logger.h"

#include <QStringList>
#include <memory>
#include <vector>

// Server streams under a test's control: every listen() opens a new
// subscription that the test feeds with frames, errors or the end.
template <class T>
class FakeStreams {
public:
    struct Sub : StreamSubscription {
        typename ServerStream<T>::Handlers handlers;
        bool cancelled = false;
        // Only sets a flag that silences later events; the Sub stays in subs, so a test can still
        // check it.
        void cancel() override { cancelled = true; }
        void frame(const T &value) {
            if (!cancelled) handlers.onData(value);
        }
        void error(std::exception_ptr e) {
            if (!cancelled) handlers.onError(e);
        }
        void end() {
            if (!cancelled) handlers.onDone();
        }
    };

    ServerStream<T> stream() {
        // Captures this, so the FakeStreams must outlive any stream that can still be listened to.
        return ServerStream<T>([this](typename ServerStream<T>::Handlers h) {
            auto sub = std::make_shared<Sub>();
            sub->handlers = std::move(h);
            subs.push_back(sub);
            return sub;
        });
    }
    // Needs at least one subscription, since back() of an empty vector is undefined.
    Sub &last() { return *subs.back(); }
    int count() const { return int(subs.size()); }

    std::vector<std::shared_ptr<Sub>> subs;
};

// A logger whose lines the test reads ("warning: text").
class CapturingLog : public LogOutput {
public:
    static std::pair<std::shared_ptr<Logger>, std::shared_ptr<QStringList>> make() {
        auto lines = std::make_shared<QStringList>();
        std::vector<std::unique_ptr<LogOutput>> outputs;
        outputs.push_back(std::make_unique<CapturingLog>(lines));
        return {std::make_shared<Logger>(std::move(outputs)), lines};
    }
    explicit CapturingLog(std::shared_ptr<QStringList> lines) : lines_(std::move(lines)) {}
    void output(const QString &line) override { lines_->append(line); }

private:
    std::shared_ptr<QStringList> lines_;
};
