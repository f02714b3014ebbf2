#pragma once

#include <QString>
#include <optional>

// Test mode: set by the test runner through RIDOVUVI_TEST_MODE (its presence
// counts, even empty). Providers then start no timers, streams or watches.
namespace Environment {
inline constexpr const char *kTestModeVariable = "RIDOVUVI_TEST_MODE";

bool isInTest();
// Tests that want providers to run their timers override the variable.
void overrideInTest(std::optional<bool> value);
} // namespace Environment
