#pragma once

// The kind of a user notification; stored as its index.
enum class DialogType { info = 0, error = 1, success = 2 };
