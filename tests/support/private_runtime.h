#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kivo::test {

// A viewer the user runs beside the tests holds the real instance lock: the tests' windows keep
// theirs in a runtime folder of their own. False when the folder cannot be made.
inline bool usePrivateRuntimeFolder(const QTemporaryDir& dir) {
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    if (!QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner)) {
        return false;
    }
    return qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}

} // namespace kivo::test
