#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace kivo::test {

// The tags exiftool reads from a file, numbers as numbers; empty when exiftool is absent (the
// caller then skips).
inline QJsonObject exifOf(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (tool.isEmpty()) {
        return {};
    }
    QProcess run;
    run.start(tool, {QStringLiteral("-j"), QStringLiteral("-n"), path});
    run.waitForFinished();
    const QJsonArray files = QJsonDocument::fromJson(run.readAllStandardOutput()).array();
    return files.isEmpty() ? QJsonObject{} : files.first().toObject();
}

} // namespace kivo::test
