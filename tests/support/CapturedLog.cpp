/*
 * Collects a logger's formatted lines in a string list that the capture and the logger's output
 * own jointly, so a logger kept longer than the capture still has a list to append to.
 */
#include "tests/support/CapturedLog.h"

namespace {
class ListOutput : public LogOutput {
public:
    explicit ListOutput(std::shared_ptr<QStringList> lines) : lines_(std::move(lines)) {}
    void output(const QString &line) override { lines_->append(line); }

private:
    std::shared_ptr<QStringList> lines_;
};
} // namespace

CapturedLog::CapturedLog(Logger::Level minimum) : lines_(std::make_shared<QStringList>()) {
    std::vector<std::unique_ptr<LogOutput>> outputs;
    outputs.push_back(std::make_unique<ListOutput>(lines_));
    logger_ = std::make_shared<Logger>(std::move(outputs), minimum);
}

int CapturedLog::count(Logger::Level level, const QString &messageStart) const {
    QString prefix = Logger::formatEvent(level, messageStart, std::nullopt);
    // Leaves the message open-ended: "conn" then also counts a line whose message is "connected".
    prefix.chop(1); // the closing quote
    int n = 0;
    for (const QString &line : *lines_)
        if (line.startsWith(prefix)) ++n;
    return n;
}

bool CapturedLog::has(Logger::Level level, const QString &messageStart) const { return count(level, messageStart) > 0; }
