#pragma once

#include <QString>
#include <functional>
#include <vector>

// Licences of the third-party parts bundled into the program, for an about
// view; each text is produced only when asked for.
class LicenseRegistry {
public:
    struct Entry {
        QString package;
        std::function<QString()> text;
    };
    static void add(const QString &package, std::function<QString()> text);
    static const std::vector<Entry> &entries();
};
