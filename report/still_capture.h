#pragma once

#include "report/exif_tags.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>

namespace kivo::player {
class PlayerHost;
}

namespace kivo::report {

enum class ImageFormat { Jpeg, Bmp };

// A file written, or why it was not.
struct SaveResult {
    bool ok = false;
    QString error; // the system's reason when not ok
};

// Writes the picture in the format, replacing an existing file; a JPEG carries the tags.
[[nodiscard]] SaveResult savePicture(const QImage& picture, const QString& path, ImageFormat format,
                                     const StillTags& tags = {});

// The grab-and-save step of the report: false, with nothing written, when the channel has no
// picture or the file cannot be written.
[[nodiscard]] bool grabAndSave(const player::PlayerHost& host, int channel, const QString& path,
                               ImageFormat format);

// Where captures go: "capture" beside the program when that folder can be written (portable
// use), otherwise "capture" in the user's pictures folder. Both end in "/".
QString captureFolder(const QString& programFolder, const QString& picturesFolder);

// The two file names of a capture, stamped with the computer's clock.
struct CaptureNames {
    QString front;
    QString rear;
};
CaptureNames captureNames(const QString& folder, const QDateTime& now);

// The recording's own time at a second of it, from its twelve-digit start (YYMMDDhhmmss).
QDateTime recordingTime(double recId, int second);

struct CaptureOutcome {
    enum Kind {
        NoPicture, // the player had no picture: nothing written, nothing to tell
        Saved,     // every picture there was is written
        Failed,    // a file could not be written
    };
    Kind kind = NoPicture;
    QStringList written;
    QString failedFile; // with Failed
    QString reason;     // with Failed
};

// Saves the picture shown on each channel of the player as JPEG into the folder (created when
// missing). The rear picture is taken only when the recording has two video streams; a rear
// picture the player cannot give leaves the front file alone.
[[nodiscard]] CaptureOutcome captureStills(const player::PlayerHost& host, const QString& folder,
                                           const QDateTime& now,
                                           const std::function<StillTags(int camera)>& tagsOf);

} // namespace kivo::report
