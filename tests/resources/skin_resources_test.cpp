#include "resources/gif_writer.h"
#include "resources/skin_resources.h"

#include <QBuffer>
#include <QImageReader>
#include <QtTest>

using namespace kivo::resources;

class SkinResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void everyResourceHasItsSizeAtBothRatios() {
        int needles = 0;
        for (const ResourceInfo& r : allResources()) {
            const QImage one = paintResource(r.kind, r.id, 1.0);
            const QImage two = paintResource(r.kind, r.id, 2.0);
            QVERIFY2(!one.isNull(), r.role);
            QCOMPARE(one.size(), r.size);
            QCOMPARE(two.size(), r.size * 2);
            needles += r.id >= 2300 && r.id <= 2475 ? 1 : 0;
        }
        QCOMPARE(needles, 176); // 88 needles, each with its twin
        QVERIFY(paintResource(ResourceKind::Bitmap, 9999).isNull());
    }

    void numbersAreKeptApartByKind() {
        // 205 is the window icon and a map button; 207 the setup background and a map button.
        QCOMPARE(findResource(ResourceKind::Icon, 205)->size, QSize(32, 32));
        QCOMPARE(findResource(ResourceKind::File, 205)->size, QSize(24, 24));
        QCOMPARE(findResource(ResourceKind::Bitmap, 207)->size, QSize(760, 520));
        QCOMPARE(findResource(ResourceKind::Png, 213)->size, QSize(132, 14));
    }

    void pageFilesAreRealPngAndGif_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("zoom in") << 210 << QByteArray("png");
        QTest::newRow("follow") << 208 << QByteArray("png");
        QTest::newRow("spacer") << 212 << QByteArray("gif");
        QTest::newRow("memo box") << 216 << QByteArray("gif");
        QTest::newRow("top bar") << 217 << QByteArray("gif");
    }
    void pageFilesAreRealPngAndGif() {
        QFETCH(int, id);
        QFETCH(QByteArray, format);
        QByteArray bytes = fileResource(id);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        QCOMPARE(image.size(), findResource(ResourceKind::File, id)->size);
    }

    void gifKeepsTheColours() {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(qRgb(10, 20, 30));
        image.setPixel(5, 5, qRgb(254, 198, 3));
        QByteArray bytes = encodeGif(image);
        const QImage back = QImage::fromData(bytes, "GIF").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(back.pixel(5, 5), qRgb(254, 198, 3));
        QCOMPARE(back.pixel(39, 29), qRgb(10, 20, 30));
        // More than 256 colours fall onto the colour cube.
        QImage ramp(300, 1, QImage::Format_RGB32);
        for (int x = 0; x < 300; ++x) {
            ramp.setPixel(x, 0, qRgb(x % 256, x / 2 % 256, 255 - x % 256));
        }
        QCOMPARE(QImage::fromData(encodeGif(ramp), "GIF").size(), QSize(300, 1));
    }

    void bitmapsAreCached() {
        const QPixmap first = bitmap(2231);
        QCOMPARE(first.cacheKey(), bitmap(2231).cacheKey());
        QVERIFY(bitmap(12345).isNull());
    }
};

QTEST_MAIN(SkinResourcesTest)
#include "skin_resources_test.moc"
