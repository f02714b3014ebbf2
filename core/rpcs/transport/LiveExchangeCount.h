#pragma once

// The number of requests of the process, on either transport, whose exchange
// is not freed yet: each exchange holds one of these. Tests wait for the
// requests in flight to end before the process does.
class LiveExchangeCount {
public:
    LiveExchangeCount() { ++count_; }
    ~LiveExchangeCount() { --count_; }
    LiveExchangeCount(const LiveExchangeCount &) = delete;
    LiveExchangeCount &operator=(const LiveExchangeCount &) = delete;

    static int now() { return count_; }

private:
    static inline int count_ = 0;
};
