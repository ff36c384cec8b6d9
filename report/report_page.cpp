#include "report/report_page.h"

#include "i18n/text_table.h"
#include "resources/skin_resources.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <array>
#include <cstdint>

namespace kivo::report {

namespace {

// The page's images, by their resource numbers.
struct ReportImage {
    int resourceId;
    const char* name;
};
constexpr std::array<ReportImage, 6> kImages = {{
    {212, "_blank.gif"},
    {213, "_dot.gif"},
    {214, "_footer.gif"},
    {215, "_info_bg.gif"},
    {216, "_memo_bg.gif"},
    {217, "_top_bg.gif"},
}};

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr int kShortNameLength = 20; // YYMMDD_hhmmss_xx.ext, or H before it with a shorter tail
constexpr int kLongNameLength = 22;  // YYYYMMDD_hhmmss_xx.ext
constexpr int kSecondsPerMinute = 60;

// BMP layout.
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kBytesPerPixel = 3;
constexpr int kRowAlignment = 4;
constexpr int kZeroInfoFields = 6; // compression, image size, two resolutions, two colour counts

QString u8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Text that goes into the page as text, never as markup.
QString entities(QString text) {
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

// The printf forms of the page.
QString fixed6(double value) {
    return QString::asprintf("%f", value);
}

// One sensor row: its label cell in the report's language and its value cell.
QString labelCell(const char* head, const char* korean, const char* english, bool inKorean) {
    return QString::fromUtf8(head) +
           QStringLiteral("<img src=\"./_dot.gif\" width=\"9\" height=\"9\" align=\"absmiddle\">") +
           QString::fromUtf8(inKorean ? korean : english) + QStringLiteral("</td>\n");
}

QString sensorRows(const ReportData& d) {
    const bool korean = d.languageIndex == i18n::kKorean;
    const QString noGps = QStringLiteral("<td>No GPS Info</td>\n");
    const QString row = QStringLiteral("<tr>\n");
    const QString rowEnd = QStringLiteral("</tr>\n");
    QString out;
    out += row + labelCell("<td width=\"80\" height=\"20\">", " 충격값", " G-Value", korean);
    out +=
        d.g ? QString::asprintf("<td width=\"167\" bgcolor=\"#E7E7E7\"> X (%d),&nbsp;&nbsp;Y "
                                "(%d),&nbsp;&nbsp;Z (%d)</td>\n",
                                static_cast<int>(d.g->x), static_cast<int>(d.g->y),
                                static_cast<int>(d.g->z))
            : QStringLiteral("<td width=\"167\" bgcolor=\"#E7E7E7\"> No Sensor Info</span></td>\n");
    out += rowEnd;
    out += row + labelCell("<td height=\"30\">", " 위도", " Latitude", korean);
    out += d.positionValid
               ? QStringLiteral("<td>") + fixed6(d.fix.latitude) + QStringLiteral("</td>\n")
               : noGps;
    out += rowEnd;
    out += row + labelCell("<td height=\"30\">", " 경도", " Longitude", korean);
    out += d.positionValid ? QStringLiteral("<td bgcolor=\"#E7E7E7\">") + fixed6(d.fix.longitude) +
                                 QStringLiteral("</td>\n")
                           : noGps;
    out += rowEnd;
    out += row + labelCell("<td height=\"30\">", " 속도", " Speed", korean);
    out += d.positionValid ? QString::asprintf("<td>%d km/h</td>\n", d.speedKmh) : noGps;
    out += rowEnd;
    return out;
}

QString lines(std::initializer_list<const char*> texts) {
    QString out;
    for (const char* text : texts) {
        out += QString::fromUtf8(text);
    }
    return out;
}

} // namespace

const std::vector<std::string>& reportFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names{kFrontPictureName, kRearPictureName, kMapPictureName};
        for (const ReportImage& image : kImages) {
            names.emplace_back(image.name);
        }
        names.emplace_back(kReportPageName);
        return names;
    }();
    return files;
}

void takeDriveData(ReportData& data, const drivedata::DriveData& drive, int second) {
    data.g.reset();
    data.positionValid = false;
    data.fix = {};
    data.speedKmh = 0;
    if (!drive.hasTables() || second < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(second);
    if (index < drive.gSamples.size()) {
        data.g = drive.gSamples[index];
    }
    if (index < drive.fixes.size()) {
        data.fix = drive.fixes[index];
        data.positionValid = data.fix.latitude != 0.0 && data.fix.longitude != 0.0;
    }
    if (index < drive.speedKmh.size()) {
        data.speedKmh = drive.speedKmh[index];
    }
}

QString headerLine(const ReportData& d) {
    // The name is outside input: its pieces go in as text.
    const QString& n = d.fileName;
    const auto part = [&n](int start, int count) { return entities(n.mid(start, count)); };
    const bool korean = d.languageIndex == i18n::kKorean;
    const QString hour = u8(i18n::text(i18n::Text::HourUnit, d.languageIndex));
    const QString minute = u8(i18n::text(i18n::Text::MinuteUnit, d.languageIndex));
    const QString second = u8(i18n::text(i18n::Text::SecondUnit, d.languageIndex));
    const QString position = QString::asprintf("(%02d:%02d)", d.positionSeconds / kSecondsPerMinute,
                                               d.positionSeconds % kSecondsPerMinute);
    QString year;
    int at = 0; // where month, day and the time start
    if (n.size() == kShortNameLength) {
        const QString century = QString::asprintf("%02d", d.currentYear).left(2);
        at = n.startsWith(QLatin1Char('H')) ? 1 : 0;
        year = century + part(at, 2);
        at += 2;
    } else if (n.size() == kLongNameLength) {
        year = part(0, 4);
        at = 4;
    } else {
        return {};
    }
    const QString month = part(at, 2);
    const QString day = part(at + 2, 2);
    const QString time = QStringLiteral("&nbsp;-&nbsp;") + part(at + 5, 2) + hour +
                         QStringLiteral("&nbsp;") + part(at + 7, 2) + minute +
                         QStringLiteral("&nbsp;") + part(at + 9, 2) + second +
                         QStringLiteral("&nbsp;") + position + QStringLiteral("&nbsp;</strong>\n");
    if (korean) {
        return QStringLiteral("<strong>&nbsp;") + year + QStringLiteral("년 ") + month +
               QStringLiteral("월 ") + day + QStringLiteral("일") + time;
    }
    return QStringLiteral("<strong>&nbsp;") + year + QStringLiteral(" / ") + month +
           QStringLiteral(" / ") + day + time;
}

QString memoHtml(const QString& memo) {
    QString text = entities(memo);
    // Memos written here end their lines in "\n", those of the camera maker's viewer in "\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    text.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    text.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    return text;
}

QString reportPageText(const ReportData& d) {
    QString page;
    page += lines({
        "<body scroll=\"no\" style=\"margin: 0px 0px 0px 0px\">\n",
        "<table style=\"width: 615px; height: 10px; word-break:break-all;border:1px solid #000\" "
        "border=\"0\" cellpadding=\"0\" cellspacing=\"0\" align=\"center\">\n",
    });
    if (d.videoStreams < 2) {
        page += QStringLiteral("<caption><br><br><br></caption>\n");
    }
    page += lines({"<tr><td style=\"font-size:14px;color:#000000\" align=\"center\" "
                   "height=\"40\">\n"});
    page += headerLine(d);
    page += lines({
        "</td></tr>\n",
        "<tr>\n",
        "<td align=\"center\">\n",
        "<table border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"3\" "
        "style=\"padding:1px; border:1px solid #000\">\n",
    });
    if (d.videoStreams >= 2) {
        page += lines({
            "<tr>\n",
            "<td align=\"center\" colspan=\"2\" valign=\"center\" >\n",
            "<img src=\"./_screen_front.bmp\" style=\"width:440px\">\n",
            "</td>\n",
            "</tr>\n",
            "<tr>\n",
            "<td align=\"center\" colspan=\"2\" valign=\"center\" >\n",
            "<img src=\"./_screen_rear.bmp\" style=\"width:240px\">\n",
            "</td>\n",
        });
    } else {
        page += lines({
            "<tr>\n",
            "<td align=\"center\" colspan=\"2\">\n",
            "<img src=\"./_screen_front.bmp\" style=\"width: 600px\">\n",
            "</td>\n",
        });
    }
    page += lines({
        "</tr>\n",
        "<tr>\n",
        "<td width=\"292\" height=\"453\" align=\"center\" valign=\"top\">\n",
        "<table width=\"287\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\n",
        "<tr>\n",
        "<td width=\"287\" height=\"175\" align=\"left\" valign=\"top\">\n",
        "<div style=\"position:relative;top:20;left:10;z-index:2\">\n",
        "<div style=\"position:absolute; height: 100px; left: 2px; top: 8px; width: 266px;\">\n",
        "<table width=\"257\" height=\"126\" border=\"0\" align=\"center\" valign=\"top\" "
        "style=\"font-size:12px;color:#000000;\">\n",
    });
    page += sensorRows(d);
    page += lines({
        "</table>\n",
        "</div>\n",
        "</div>\n",
        "<img src=\"./_info_bg.gif\" width=\"286\" height=\"166\">\n",
        "</td>\n",
        "</tr>\n",
        "<tr>\n",
        "<td height=\"4\" width=\"287\"><img src=\"./_blank.gif\" width=\"10\" "
        "height=\"4\"></td>\n",
        "</tr>\n",
        "<tr>\n",
        "<td width=\"287\" height=\"250\" align=\"left\" valign=\"top\">\n",
        "<div style=\"position:relative;top:20;left:10;z-index:3\">\n",
        "<div style=\"position:absolute; height: 100px; left: 2px; top: 10px; width: 266px;\">\n",
        "<table width=\"264\" border=\"0\" cellpadding=\"7\" cellspacing=\"2\" "
        "style=\"font-size:12px;color:#000000;\">\n",
        "<tr>\n",
        "<td height=\"250\" colspan=\"2\" align=\"left\" valign=\"top\">\n",
    });
    page += memoHtml(d.memo);
    page += lines({
        "</td>\n",
        "</tr>\n",
        "</table>\n",
        "</div>\n",
        "</div>\n",
        "<img src=\"./_memo_bg.gif\" width=\"286\">\n",
        "</td>\n",
        "</tr>\n",
        "</table>\n",
        "</td>\n",
        "<td width=\"301\" align=\"left\" style=\"width: 300px; text-align: center\">\n",
    });
    page +=
        d.positionValid ? QStringLiteral("<img src=\"./_map.bmp\">\n") : QStringLiteral("No Map\n");
    page += lines({
        "</td>\n",
        "</tr>\n",
        "</table>\n",
        "</td>\n",
        "</tr>\n",
        "</table>\n",
        "</body>\n",
    });
    return page;
}

QByteArray reportPageBytes(const ReportData& data) {
    const QString text = QChar(kByteOrderMark) + reportPageText(data);
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    }
    return bytes;
}

bool writeReportPage(const QString& folder, const ReportData& data) {
    QFile file(folder + QLatin1String(kReportPageName));
    const QByteArray bytes = reportPageBytes(data);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

void writeReportImages(const QString& folder) {
    for (const ReportImage& image : kImages) {
        QFile file(folder + QLatin1String(image.name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(resources::fileResource(image.resourceId));
        }
    }
}

void deleteReportFiles(const QString& folder) {
    for (const std::string& name : reportFiles()) {
        QFile::remove(folder + QString::fromStdString(name));
    }
}

bool writeSnapshotBmp(const QImage& picture, const QString& path) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    const int rowBytes =
        (width * kBytesPerPixel + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const quint32 imageBytes = static_cast<quint32>(rowBytes) * static_cast<quint32>(height);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << static_cast<quint32>(kFileHeaderBytes + kInfoHeaderBytes) + imageBytes
        << static_cast<quint16>(0) << static_cast<quint16>(0)
        << static_cast<quint32>(kFileHeaderBytes + kInfoHeaderBytes);
    out << static_cast<quint32>(kInfoHeaderBytes) << static_cast<qint32>(width)
        << static_cast<qint32>(height) << static_cast<quint16>(1)
        << static_cast<quint16>(kBytesPerPixel * 8);
    for (int i = 0; i < kZeroInfoFields; ++i) {
        out << static_cast<quint32>(0);
    }
    QByteArray row(rowBytes, '\0');
    for (int y = height - 1; y >= 0; --y) { // bottom-up
        const uchar* source = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<char>(source[x * 3 + 2]); // blue, green, red
            row[x * 3 + 1] = static_cast<char>(source[x * 3 + 1]);
            row[x * 3 + 2] = static_cast<char>(source[x * 3]);
        }
        out.writeRawData(row.constData(), rowBytes);
    }
    return out.status() == QDataStream::Ok;
}

} // namespace kivo::report
