#pragma once

#include <QString>
#include <optional>

// Why this process cannot create files in a folder ("Permission denied",
// "No such file or directory", "Not a directory", …), or none when it can.
// Asks the system (access with W_OK and X_OK) instead of writing a test file,
// so nothing appears in or vanishes from the user's folder.
std::optional<QString> directoryNotWritableReason(const QString &path);
