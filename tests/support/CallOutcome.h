#pragma once

#include "core/rpcs/transport/ConnectError.h"
#include "tests/support/AwaitTask.h"

#include <QFile>
#include <string>

#include <qcoro/qcorotask.h>

// What a call came to, as tests compare it: "ok", or its failure as
// "code: message".
template <class T>
std::string callOutcome(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (const ConnectError &e) {
        return (e.codeName() + QStringLiteral(": ") + e.message()).toStdString();
    }
    return "ok";
}

// A file's bytes, or none when it cannot be read.
inline QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
