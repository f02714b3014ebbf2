#pragma once

#include <QString>
#include <stdexcept>
#include <string>

// The error kinds core code throws. Callers at a slot or event handler catch
// std::exception, log it and show what().

// Text that does not have the expected form (environment values, stored JSON).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A decoded value of the wrong type, or a required member that is missing.
class TypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program is in a state where the operation cannot work.
class StateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file system refused an operation; path names the entry it refused.
class FileSystemError : public std::runtime_error {
public:
    FileSystemError(const std::string &message, QString path = {})
        : std::runtime_error(message), path_(std::move(path)) {}
    const QString &path() const { return path_; }

private:
    QString path_;
};
