#pragma once

#include "core/interfaces/BackendStateSource.h"

// Stands in for the backend state mirror: whether a status list arrived and
// whether the orchestrator answers are what a test sets; watches counts the
// starts of its watch.
class FakeBackendState : public BackendStateSource {
public:
    bool status = false;
    bool reachable = true;
    int watches = 0;
    bool hasStatus() const override { return status; }
    bool isReachable() const override { return reachable; }
    void startWatching() override { ++watches; }
};
