#include "report/report_page.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace kivo::report;

namespace {

ReportData sample() {
    ReportData d;
    d.fileName = QStringLiteral("20140403_140509_I1.mp4");
    d.languageIndex = 1;
    d.currentYear = 2026;
    d.positionSeconds = 127;
    d.videoStreams = 2;
    d.g = kivo::drivedata::GSample{5, -3, 12, 250};
    d.positionValid = true;
    d.fix = {37.5016902, 126.789332};
    d.speedKmh = 48;
    return d;
}

quint32 le32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

class ReportPageTest : public QObject {
    Q_OBJECT

private slots:
    void headerOfEachNameForm_data();
    void headerOfEachNameForm();
    void memoIsText_data();
    void memoIsText();
    void sensorCells_data();
    void sensorCells();
    void picturesByStreamCount_data();
    void picturesByStreamCount();
    void fileIsUtf16WithItsMark();
    void snapshotRowsArePadded_data();
    void snapshotRowsArePadded();
    void reportFilesWrittenAndDeleted();
};

void ReportPageTest::headerOfEachNameForm_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("line");
    const QString tail = QStringLiteral("&nbsp;-&nbsp;14h&nbsp;05m&nbsp;09s&nbsp;(02:07)&nbsp;"
                                        "</strong>\n");
    QTest::newRow("long form") << "20140403_140509_I1.mp4" << 1
                               << "<strong>&nbsp;2014 / 04 / 03" + tail;
    QTest::newRow("short form") << "140403_140509_I1.mp4" << 1
                                << "<strong>&nbsp;2014 / 04 / 03" + tail;
    QTest::newRow("prefixed form")
        << "H140403_140509_E.mp4" << 1 << "<strong>&nbsp;2014 / 04 / 03" + tail;
    QTest::newRow("Korean") << "140403_140509_I1.mp4" << 0
                            << QStringLiteral("<strong>&nbsp;2014년 04월 03일&nbsp;-&nbsp;14시"
                                              "&nbsp;05분&nbsp;09초&nbsp;(02:07)&nbsp;</strong>\n");
    QTest::newRow("other length") << "140403_140509.mp4" << 1 << QString();
    // The name comes from the card: markup in it stays text.
    QTest::newRow("markup in the name")
        << "20<b>403_140509_I1.mp4" << 1 << "<strong>&nbsp;20&lt;b / &gt;4 / 03" + tail;
}

void ReportPageTest::headerOfEachNameForm() {
    QFETCH(QString, name);
    QFETCH(int, language);
    QFETCH(QString, line);
    ReportData d = sample();
    d.fileName = name;
    d.languageIndex = language;
    d.currentYear = 2014;
    QCOMPARE(headerLine(d), line);
    // The rest of the page is there either way.
    QVERIFY(reportPageText(d).endsWith(QStringLiteral("</table>\n</body>\n")));
}

void ReportPageTest::memoIsText_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("cell");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two lines with spaces") << "left lane\r\nsecond  line"
                                           << "left&nbsp;lane<br>second&nbsp;&nbsp;line";
    QTest::newRow("lines of this system") << "a\nb"
                                          << "a<br>b";
    QTest::newRow("markup") << "<script>alert(1)</script> & co"
                            << "&lt;script&gt;alert(1)&lt;/script&gt;&nbsp;&amp;&nbsp;co";
    QTest::newRow("entity stays text") << "&lt;"
                                       << "&amp;lt;";
}

void ReportPageTest::memoIsText() {
    QFETCH(QString, memo);
    QFETCH(QString, cell);
    QCOMPARE(memoHtml(memo), cell);
    ReportData d = sample();
    d.memo = memo;
    QVERIFY(reportPageText(d).contains(QStringLiteral("valign=\"top\">\n") + cell +
                                       QStringLiteral("</td>\n</tr>\n</table>\n")));
}

void ReportPageTest::sensorCells_data() {
    QTest::addColumn<bool>("withG");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("mapCell");
    QTest::newRow("all there")
        << true << 37.5016902 << 126.789332
        << QStringList{"> X (-3),&nbsp;&nbsp;Y (12),&nbsp;&nbsp;Z (250)</td>", "<td>37.501690</td>",
                       "<td bgcolor=\"#E7E7E7\">126.789332</td>", "<td>48 km/h</td>"}
        << "<img src=\"./_map.bmp\">\n";
    QTest::newRow("latitude 0") << true << 0.0 << 126.789332
                                << QStringList{"Z (250)</td>", "<td>No GPS Info</td>\n<",
                                               "<td>No GPS Info</td>\n</tr>\n<tr>\n<td height",
                                               "<td>No GPS Info</td>\n</tr>\n</table>"}
                                << "No Map\n";
    QTest::newRow("south and west")
        << true << -33.868820 << -151.209290
        << QStringList{"<td>-33.868820</td>", "<td bgcolor=\"#E7E7E7\">-151.209290</td>"}
        << "<img src=\"./_map.bmp\">\n";
    QTest::newRow("no G table") << false << 37.5 << 127.0
                                << QStringList{"<td width=\"167\" bgcolor=\"#E7E7E7\"> No Sensor "
                                               "Info</span></td>\n"}
                                << "<img src=\"./_map.bmp\">\n";
}

void ReportPageTest::sensorCells() {
    QFETCH(bool, withG);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QStringList, cells);
    QFETCH(QString, mapCell);
    kivo::drivedata::DriveData drive;
    drive.durationSeconds = 3;
    drive.gSamples.assign(4, {});
    drive.gSamples[2] = {2, -3, 12, 250};
    drive.fixes.assign(4, {});
    drive.fixes[2] = {latitude, longitude};
    drive.speedKmh.assign(4, 0);
    drive.speedKmh[2] = 48;
    ReportData d = sample();
    takeDriveData(d, drive, 2);
    if (!withG) {
        d.g.reset();
    }
    const QString page = reportPageText(d);
    for (const QString& cell : cells) {
        QVERIFY2(page.contains(cell), qPrintable(cell));
    }
    QVERIFY(page.contains(QStringLiteral("text-align: center\">\n") + mapCell +
                          QStringLiteral("</td>\n")));
}

void ReportPageTest::picturesByStreamCount_data() {
    QTest::addColumn<int>("streams");
    QTest::addColumn<bool>("caption");
    QTest::addColumn<QStringList>("pictures");
    QTest::newRow("no player") << 0 << true
                               << QStringList{"<img src=\"./_screen_front.bmp\" style=\"width: "
                                              "600px\">"};
    QTest::newRow("one stream") << 1 << true
                                << QStringList{"<img src=\"./_screen_front.bmp\" style=\"width: "
                                               "600px\">"};
    QTest::newRow("two streams") << 2 << false
                                 << QStringList{"<img src=\"./_screen_front.bmp\" "
                                                "style=\"width:440px\">",
                                                "<img src=\"./_screen_rear.bmp\" "
                                                "style=\"width:240px\">"};
}

void ReportPageTest::picturesByStreamCount() {
    QFETCH(int, streams);
    QFETCH(bool, caption);
    QFETCH(QStringList, pictures);
    ReportData d = sample();
    d.videoStreams = streams;
    const QString page = reportPageText(d);
    QCOMPARE(page.contains(QStringLiteral("<caption><br><br><br></caption>\n")), caption);
    QCOMPARE(page.count(QStringLiteral("<img src=\"./_screen_")), pictures.size());
    for (const QString& picture : pictures) {
        QVERIFY2(page.contains(picture + '\n'), qPrintable(picture));
    }
}

void ReportPageTest::fileIsUtf16WithItsMark() {
    ReportData d = sample();
    d.languageIndex = 0;
    d.memo = QStringLiteral("한");
    const QByteArray bytes = reportPageBytes(d);
    QCOMPARE(bytes.left(4), QByteArray("\xFF\xFE<\0", 4));
    QCOMPARE(bytes.size() % 2, 0);
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData()) + 1, bytes.size() / 2 - 1);
    QCOMPARE(text, reportPageText(d));
    QVERIFY(text.startsWith(QStringLiteral("<body scroll=\"no\" style=\"margin: 0px 0px 0px "
                                           "0px\">\n<table style=")));
    QVERIFY(text.contains(QStringLiteral("> 충격값</td>\n")));
    QVERIFY(!text.contains(QLatin1Char('\r')));
}

void ReportPageTest::snapshotRowsArePadded_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rowBytes");
    QTest::newRow("300 wide") << 300 << 900;
    QTest::newRow("301 wide") << 301 << 904;
    QTest::newRow("2 wide") << 2 << 8;
}

void ReportPageTest::snapshotRowsArePadded() {
    QFETCH(int, width);
    QFETCH(int, rowBytes);
    constexpr int kHeight = 3;
    QImage picture(width, kHeight, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    picture.setPixel(0, 0, qRgb(200, 100, 50)); // top-left: written last
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_map.bmp"));
    QVERIFY(writeSnapshotBmp(picture, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.size(), 54 + rowBytes * kHeight);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(le32(bytes, 2), quint32(bytes.size()));
    QCOMPARE(le32(bytes, 6), 0u);
    QCOMPARE(le32(bytes, 10), 54u);
    QCOMPARE(le32(bytes, 14), 40u);
    QCOMPARE(le32(bytes, 18), quint32(width));
    QCOMPARE(le32(bytes, 22), quint32(kHeight));
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 26), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
    for (int at = 30; at < 54; at += 4) {
        QCOMPARE(le32(bytes, at), 0u);
    }
    const int lastRow = 54 + rowBytes * (kHeight - 1);
    QCOMPARE(bytes.mid(lastRow, 3), QByteArray("\x32\x64\xC8")); // blue, green, red
    QCOMPARE(bytes.mid(54, 3), QByteArray("\x1E\x14\x0A"));
    QCOMPARE(QImage(path).pixel(0, 0), qRgb(200, 100, 50));
}

void ReportPageTest::reportFilesWrittenAndDeleted() {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    writeReportImages(folder);
    QVERIFY(writeReportPage(folder, sample()));
    const struct {
        const char* name;
        QSize size;
    } images[] = {{"_blank.gif", {5, 5}},       {"_dot.gif", {9, 9}},
                  {"_footer.gif", {615, 23}},   {"_info_bg.gif", {286, 166}},
                  {"_memo_bg.gif", {286, 266}}, {"_top_bg.gif", {615, 42}}};
    for (const auto& image : images) {
        const QImage read(folder + image.name);
        QVERIFY2(!read.isNull(), image.name);
        QCOMPARE(read.size(), image.size);
    }
    QCOMPARE(reportFiles().size(), std::size_t(10));
    deleteReportFiles(folder);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(ReportPageTest)
#include "report_page_test.moc"
