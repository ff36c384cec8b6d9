#pragma once

#include "drivedata/drive_data.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace kivo::report {

// The report's files in the temp folder.
inline constexpr char kReportPageName[] = "_report.html";
inline constexpr char kFrontPictureName[] = "_screen_front.bmp";
inline constexpr char kRearPictureName[] = "_screen_rear.bmp";
inline constexpr char kMapPictureName[] = "_map.bmp";

// Every file a report writes (the page, three pictures, six images), relative names.
const std::vector<std::string>& reportFiles();

// What one report shows: the moment being watched.
struct ReportData {
    QString fileName;       // the recording's name with extension, as the file-name field shows it
    int languageIndex = 0;  // Korean labels for 0, English for every other language
    int currentYear = 2000; // the computer's year; its first two digits lead two-digit years
    int positionSeconds = 0;
    int videoStreams = 0;                // 0 without a player
    std::optional<drivedata::GSample> g; // none: the recording has no G table
    bool positionValid = false;          // a GPS table with both coordinates non-zero
    drivedata::GpsFix fix;
    int speedKmh = 0;
    QString memo; // as the memo box shows it
};

// Fills the G sample, the position and the speed of a second from the recording's tables.
void takeDriveData(ReportData& data, const drivedata::DriveData& drive, int second);

// The header cell's line ("<strong>...</strong>\n"), empty for a name of neither 20 nor 22
// characters.
QString headerLine(const ReportData& data);

// The memo as cell text: &, < and > as entities, line breaks as <br>, spaces as &nbsp;.
QString memoHtml(const QString& memo);

// The page text and the page file's bytes (UTF-16 little-endian after its byte-order mark).
QString reportPageText(const ReportData& data);
QByteArray reportPageBytes(const ReportData& data);

// Writes "_report.html" into the folder (ending in "/"); false when it cannot be written.
bool writeReportPage(const QString& folder, const ReportData& data);

// Writes the six images of the page (spacer, bullet, footer, box backgrounds, top bar).
void writeReportImages(const QString& folder);

// Deletes every report file of the folder; files already gone are no error.
void deleteReportFiles(const QString& folder);

// A window's picture as a 24-bit bottom-up BMP whose header holds only size, width, height,
// planes and bit count; rows are padded to four bytes. False when the file cannot be created.
bool writeSnapshotBmp(const QImage& picture, const QString& path);

} // namespace kivo::report
