#include "report/still_capture.h"

#include "player/player_host.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace kivo::report {

namespace {

constexpr int kCenturyOfRecordings = 2000; // the camera writes two-digit years
constexpr char kCaptureFolderName[] = "capture/";

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

SaveResult savePicture(const QImage& picture, const QString& path, ImageFormat format,
                       const StillTags& tags) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The encoder's own defaults: no quality is asked for.
        QImageWriter writer(&buffer, format == ImageFormat::Jpeg ? "jpg" : "bmp");
        if (!writer.write(picture)) {
            return {false, writer.errorString()};
        }
    }
    if (format == ImageFormat::Jpeg) {
        bytes = withExif(bytes, exifBlock(tags));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return {false, file.errorString()};
    }
    return {true, {}};
}

bool grabAndSave(const player::PlayerHost& host, int channel, const QString& path,
                 ImageFormat format) {
    QImage picture;
    if (!host.captureFrame(channel, picture) || picture.isNull()) {
        return false;
    }
    StillTags tags;
    tags.camera = channel;
    return savePicture(picture, path, format, tags).ok;
}

QString captureFolder(const QString& programFolder, const QString& picturesFolder) {
    const QFileInfo program(programFolder);
    const QString base = program.isDir() && program.isWritable() ? programFolder : picturesFolder;
    return withSlash(base) + QLatin1String(kCaptureFolderName);
}

CaptureNames captureNames(const QString& folder, const QDateTime& now) {
    const QString stem = withSlash(folder) + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    return {stem + QStringLiteral("_front.jpg"), stem + QStringLiteral("_rear.jpg")};
}

QDateTime recordingTime(double recId, int second) {
    long long digits = std::llround(recId);
    const auto take = [&digits] {
        const int part = static_cast<int>(digits % 100);
        digits /= 100;
        return part;
    };
    const int ss = take();
    const int mi = take();
    const int hh = take();
    const int dd = take();
    const int mo = take();
    const int yy = take();
    const QDate date(kCenturyOfRecordings + yy, mo, dd);
    const QTime time(hh, mi, ss);
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return QDateTime(date, time).addSecs(second);
}

CaptureOutcome captureStills(const player::PlayerHost& host, const QString& folder,
                             const QDateTime& now,
                             const std::function<StillTags(int camera)>& tagsOf) {
    CaptureOutcome outcome;
    QImage front;
    if (!host.captureFrame(0, front) || front.isNull()) {
        return outcome;
    }
    const CaptureNames names = captureNames(folder, now);
    const auto fail = [&outcome](const QString& file, const QString& reason) {
        outcome.kind = CaptureOutcome::Failed;
        outcome.failedFile = file;
        outcome.reason = reason;
        return outcome;
    };
    std::error_code error;
    std::filesystem::create_directories(folder.toStdString(), error);
    if (error) {
        return fail(names.front, QString::fromStdString(error.message()));
    }
    const SaveResult savedFront = savePicture(front, names.front, ImageFormat::Jpeg, tagsOf(0));
    if (!savedFront.ok) {
        return fail(names.front, savedFront.error);
    }
    outcome.written << names.front;
    QImage rear;
    if (host.videoStreamCount() > 1 && host.captureFrame(1, rear) && !rear.isNull()) {
        const SaveResult savedRear = savePicture(rear, names.rear, ImageFormat::Jpeg, tagsOf(1));
        if (!savedRear.ok) {
            return fail(names.rear, savedRear.error);
        }
        outcome.written << names.rear;
    }
    outcome.kind = CaptureOutcome::Saved;
    return outcome;
}

} // namespace kivo::report
