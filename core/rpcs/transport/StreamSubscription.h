#pragma once

// A running server stream, as its listener holds it. After cancel() none of
// the listener's handlers runs again.
class StreamSubscription {
public:
    virtual ~StreamSubscription() = default;
    virtual void cancel() = 0;
};
