#include "report/still_capture.h"
#include "tests/support/exif_tool.h"
#include "tests/support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivo::report;

Q_DECLARE_METATYPE(std::optional<kivo::drivedata::GpsFix>)

namespace {

QImage testPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
        }
    }
    return picture;
}

} // namespace

class StillCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void namesFollowTheClock_data();
    void namesFollowTheClock();
    void folderBesideTheProgramWhenWritable();
    void recordingTimeAtASecond_data();
    void recordingTimeAtASecond();
    void jpegCarriesTheTags_data();
    void jpegCarriesTheTags();
    void bmpForTheReport();
    void existingFileIsReplaced();
    void readOnlyFolderSaysWhy();
    void notAJpegIsLeftAlone();
};

void StillCaptureTest::namesFollowTheClock_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("rear");
    const QDateTime april(QDate(2014, 4, 3), QTime(14, 5, 9));
    QTest::newRow("afternoon") << "/opt/kivo/capture/" << april
                               << "/opt/kivo/capture/20140403_140509_front.jpg"
                               << "/opt/kivo/capture/20140403_140509_rear.jpg";
    QTest::newRow("folder without slash, just after midnight")
        << "/tmp/c" << QDateTime(QDate(2021, 12, 31), QTime(0, 0, 1))
        << "/tmp/c/20211231_000001_front.jpg"
        << "/tmp/c/20211231_000001_rear.jpg";
}

void StillCaptureTest::namesFollowTheClock() {
    QFETCH(QString, folder);
    QFETCH(QDateTime, now);
    const CaptureNames names = captureNames(folder, now);
    QTEST(names.front, "front");
    QTEST(names.rear, "rear");
}

void StillCaptureTest::folderBesideTheProgramWhenWritable() {
    QTemporaryDir dir;
    QCOMPARE(captureFolder(dir.path(), QStringLiteral("/home/u/Pictures")),
             dir.path() + QStringLiteral("/capture/"));
    // A program folder that is not there (or cannot be written) sends captures to the pictures.
    QCOMPARE(
        captureFolder(dir.filePath(QStringLiteral("gone")), QStringLiteral("/home/u/Pictures")),
        QStringLiteral("/home/u/Pictures/capture/"));
    const std::optional<int> unprivileged =
        kivo::test::runUnprivileged(dir.path().toStdString(), [] {
            return captureFolder(QStringLiteral("/usr/bin"), QStringLiteral("/p")) ==
                           QStringLiteral("/p/capture/")
                       ? 0
                       : 1;
        });
    if (unprivileged) {
        QCOMPARE(*unprivileged, 0);
    }
}

void StillCaptureTest::recordingTimeAtASecond_data() {
    QTest::addColumn<double>("recId");
    QTest::addColumn<int>("second");
    QTest::addColumn<QDateTime>("time");
    QTest::newRow("start") << 130405120000.0 << 0 << QDateTime(QDate(2013, 4, 5), QTime(12, 0));
    QTest::newRow("past midnight")
        << 131231235950.0 << 15 << QDateTime(QDate(2014, 1, 1), QTime(0, 0, 5));
    QTest::newRow("no date") << 0.0 << 3 << QDateTime();
}

void StillCaptureTest::recordingTimeAtASecond() {
    QFETCH(double, recId);
    QFETCH(int, second);
    QTEST(recordingTime(recId, second), "time");
}

void StillCaptureTest::jpegCarriesTheTags_data() {
    QTest::addColumn<int>("camera");
    QTest::addColumn<std::optional<kivo::drivedata::GpsFix>>("fix");
    QTest::addColumn<int>("speed");
    QTest::newRow("front in Seoul at 87 km/h")
        << 0 << std::optional<kivo::drivedata::GpsFix>({37.566535, 126.977969}) << 87;
    QTest::newRow("rear south-west")
        << 1 << std::optional<kivo::drivedata::GpsFix>({-33.8688, -70.5}) << 0;
    QTest::newRow("rear without a fix") << 1 << std::optional<kivo::drivedata::GpsFix>() << 0;
}

void StillCaptureTest::jpegCarriesTheTags() {
    QFETCH(int, camera);
    QFETCH(std::optional<kivo::drivedata::GpsFix>, fix);
    QFETCH(int, speed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("still.jpg"));
    StillTags tags;
    tags.taken = QDateTime(QDate(2013, 4, 5), QTime(12, 0, 42));
    tags.camera = camera;
    tags.fix = fix;
    if (fix) {
        tags.speedKmh = speed;
    }
    const SaveResult saved = savePicture(testPicture(96, 54), path, ImageFormat::Jpeg, tags);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    const QImage back(path);
    QCOMPARE(back.size(), QSize(96, 54));

    const QJsonObject exif = kivo::test::exifOf(path);
    if (exif.isEmpty()) {
        QSKIP("exiftool is not installed");
    }
    QCOMPARE(exif.value("DateTimeOriginal").toString(), QStringLiteral("2013:04:05 12:00:42"));
    QCOMPARE(exif.value("ImageDescription").toString(),
             camera == 0 ? QStringLiteral("Front camera") : QStringLiteral("Rear camera"));
    if (!fix) {
        QVERIFY(!exif.contains("GPSLatitude"));
        return;
    }
    QVERIFY(qAbs(exif.value("GPSLatitude").toDouble() - fix->latitude) < 1e-6);
    QVERIFY(qAbs(exif.value("GPSLongitude").toDouble() - fix->longitude) < 1e-6);
    QCOMPARE(exif.value("GPSSpeed").toDouble(), double(speed));
    QCOMPARE(exif.value("GPSSpeedRef").toString(), QStringLiteral("K"));
}

void StillCaptureTest::bmpForTheReport() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_screen_front.bmp"));
    QVERIFY(savePicture(testPicture(64, 36), path, ImageFormat::Bmp).ok);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArrayLiteral("BM"));
    QCOMPARE(QImage(path).size(), QSize(64, 36));
}

void StillCaptureTest::existingFileIsReplaced() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("same.jpg"));
    QVERIFY(savePicture(testPicture(32, 32), path, ImageFormat::Jpeg).ok);
    QVERIFY(savePicture(testPicture(48, 16), path, ImageFormat::Jpeg).ok);
    QCOMPARE(QImage(path).size(), QSize(48, 16));
}

void StillCaptureTest::readOnlyFolderSaysWhy() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("capture"));
    QVERIFY(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QImage picture = testPicture(16, 16);
    const std::optional<int> result = kivo::test::runUnprivileged(dir.path().toStdString(), [&] {
        const SaveResult saved =
            savePicture(picture, folder + QStringLiteral("/x.jpg"), ImageFormat::Jpeg);
        return !saved.ok && !saved.error.isEmpty() ? 0 : 1;
    });
    if (!result) {
        QSKIP("no unprivileged user to run as");
    }
    QCOMPARE(*result, 0);
    QVERIFY(!QFile::exists(folder + QStringLiteral("/x.jpg")));
}

void StillCaptureTest::notAJpegIsLeftAlone() {
    const QByteArray notJpeg = QByteArrayLiteral("BM not a jpeg");
    QCOMPARE(withExif(notJpeg, exifBlock({})), notJpeg);
}

QTEST_GUILESS_MAIN(StillCaptureTest)
#include "still_capture_test.moc"
