/*
 * Reads the environment at each call unless an override is set; nullopt removes the override.
 */
#include "core/utils/Environment.h"

#include <cstdlib>

namespace {
std::optional<bool> g_override;
}

bool Environment::isInTest() {
    if (g_override) return *g_override;
    return std::getenv(kTestModeVariable) != nullptr;
}

void Environment::overrideInTest(std::optional<bool> value) { g_override = value; }
