#include "annotations/memo_dlg.h"
#include "app/control_ids.h"
#include "app/viewer_dlg.h"
#include "map/map_windows.h"
#include "report/print_dlg.h"
#include "report/report_page.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"
#include "tests/support/private_runtime.h"
#include "tools/samplegen/sample_writer.h"

#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>
#include <filesystem>

using namespace kivo::app;
namespace fs = std::filesystem;

namespace {

constexpr int kPageTimeoutMs = 60000; // a cold browser start under the sanitizers is slow
constexpr int kReportSecond = 2;

// Two recordings: front and rear cameras with a full drive, and a parked front camera whose
// GPS sentence of the report's second is void.
const char* const kTwoStreams = "NORMAL/130405_120000_I1.mp4";
const char* const kOneStream = "PARKING/130406_010000_M1.mp4";

// Characters the page must show as text, on two lines with spaces.
const QString kMemo = QStringLiteral("Stop <here> & \"wait\"\nline  two");

std::string standinProvider() {
    QFile file(QStringLiteral(KIVO_TEST_DATA "/map/standin_provider.js"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray utf16WithMark(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reportOfEachRecording_data();
    void reportOfEachRecording();
    void previewHoldsThePageAndSavesPdf();
    void dataOfThePicturesSecond();

private:
    void openWithMemo(int row, const QString& memo);
    // Prints and waits for the preview window; null when it did not open.
    QPrintPreviewDialog* printAndWaitForPreview();

    QTemporaryDir dir_;
    QString card_;
    std::unique_ptr<CKivoViewerDlg> window_;
};

void PrintTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    QVERIFY(kivo::test::usePrivateRuntimeFolder(dir_));
    card_ = dir_.filePath(QStringLiteral("card"));
    for (const char* name : {kTwoStreams, kOneStream}) {
        const bool rear = name == kTwoStreams;
        kivo::samplegen::RecordingOptions o;
        o.frontWidth = 160;
        o.frontHeight = 90;
        o.rearWidth = rear ? 96 : 0;
        o.rearHeight = rear ? 54 : 0;
        o.framesPerSecond = 10;
        o.seconds = 4;
        o.videoBitRate = 100000;
        if (!rear) {
            o.drive.voidSeconds = {kReportSecond};
        }
        const fs::path path = fs::path(card_.toStdString()) / name;
        fs::create_directories(path.parent_path());
        QCOMPARE(QString::fromStdString(kivo::samplegen::writeRecording(path.string(), o)),
                 QString());
    }
}

void PrintTest::init() {
    ViewerOptions options; // the real boxes: the print's wait box is found by its title
    options.settingsFile = dir_.filePath(QStringLiteral("kivoviewer.ini")).toStdString();
    options.captureFolder = dir_.filePath(QStringLiteral("captures")).toStdString();
    options.language = LanguageChoice{1, true};
    options.mapProviderScript = standinProvider();
    window_ = std::make_unique<CKivoViewerDlg>(options);
    window_->show();
    QTRY_VERIFY_WITH_TIMEOUT(window_->mapWindows().captureMap().pageReady(), kPageTimeoutMs);
}

void PrintTest::cleanup() {
    window_.reset();
}

// Opens a recording and writes its memo through the memo window; while that window is open
// the shown map window takes no input.
void PrintTest::openWithMemo(int row, const QString& memo) {
    window_->loadFolder(card_);
    window_->playRow(row);
    kivo::map::CSmallMapDlg& small = window_->mapWindows().smallMap();
    QVERIFY(small.isVisible());
    bool mapEnabledInMemo = true;
    QTimer::singleShot(0, this, [&] {
        auto* dialog =
            qobject_cast<kivo::annotations::CMemoDlg*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        mapEnabledInMemo = small.isEnabled();
        dialog->edit()->inner()->setPlainText(memo);
        QTest::mouseClick(dialog->findChild<kivo::skin::CxSkinButton*>("ok"), Qt::LeftButton);
    });
    window_->command(ids::kMemo);
    QVERIFY(!mapEnabledInMemo);
    QVERIFY(small.isEnabled());
    QCOMPARE(window_->findChild<kivo::skin::CSkinEdit*>("memoText")->text(), memo);
    window_->jumpToMarker(kReportSecond); // there and paused
    QCOMPARE(window_->state().currentSecond, kReportSecond);
}

QPrintPreviewDialog* PrintTest::printAndWaitForPreview() {
    // Returns once the picture step has closed the wait box; the page step is still to come.
    window_->command(ids::kPrint);
    if (!window_->state().commandLock || window_->isEnabled()) {
        qWarning("the print did not lock the commands and disable the window");
        return nullptr;
    }
    // Pressed again within six seconds, print does nothing.
    window_->command(ids::kPrint);
    if (window_->timer(9)->isActive()) {
        qWarning("a second print started its picture step");
        return nullptr;
    }
    const auto shown = [this] {
        return window_->printWindow() != nullptr && window_->printWindow()->preview() != nullptr &&
               window_->printWindow()->preview()->isVisible();
    };
    return QTest::qWaitFor(shown, kPageTimeoutMs) ? window_->printWindow()->preview() : nullptr;
}

void PrintTest::reportOfEachRecording_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("rear");
    QTest::newRow("two streams") << 0 << "two_streams.html" << true;
    QTest::newRow("one stream, no fix") << 1 << "one_stream.html" << false;
}

void PrintTest::reportOfEachRecording() {
    QFETCH(int, row);
    QFETCH(QString, expected);
    QFETCH(bool, rear);
    openWithMemo(row, kMemo);
    const QString folder = window_->pageFolder();
    QVERIFY(!folder.isEmpty());
    for (const std::string& name : kivo::report::reportFiles()) {
        QFile::remove(folder + QString::fromStdString(name));
    }
    const int position = window_->playerSecond();
    QVERIFY(printAndWaitForPreview() != nullptr);
    QVERIFY(window_->isEnabled());
    QVERIFY(!window_->mapWindows().captureMap().isVisible());
    QVERIFY(window_->mapWindows().smallMap().isVisible());

    // The page, byte for byte. Its variable parts: the century comes from the computer's clock
    // and the play position from the player.
    QString text =
        QString::fromUtf8(readAll(QStringLiteral(KIVO_TEST_DATA "/report/expected/") + expected));
    QVERIFY(!text.isEmpty());
    text.replace(QStringLiteral("{{century}}"),
                 QString::asprintf("%02d", QDate::currentDate().year()).left(2));
    text.replace(QStringLiteral("{{position}}"),
                 QString::asprintf("(%02d:%02d)", position / 60, position % 60));
    const QByteArray page = readAll(folder + QLatin1String(kivo::report::kReportPageName));
    if (page != utf16WithMark(text)) {
        const QString written = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(page.constData()) + 1, page.size() / 2 - 1);
        QFile actual(QDir::temp().filePath(expected + QStringLiteral(".actual"))); // to look at
        if (actual.open(QIODevice::WriteOnly)) {
            actual.write(written.toUtf8());
        }
        QCOMPARE(written, text); // shows where they part
        QCOMPARE(page.left(2), QByteArray("\xFF\xFE", 2));
    }

    // The pictures beside it: the cameras as BMP, the map window's 300 x 450 snapshot.
    QCOMPARE(QImage(folder + QLatin1String(kivo::report::kFrontPictureName)).size(),
             QSize(160, 90));
    QCOMPARE(QFile::exists(folder + QLatin1String(kivo::report::kRearPictureName)), rear);
    const QByteArray map = readAll(folder + QLatin1String(kivo::report::kMapPictureName));
    QCOMPARE(map.size(), 54 + 900 * 450);
    for (const char* image :
         {"_blank.gif", "_dot.gif", "_footer.gif", "_info_bg.gif", "_memo_bg.gif", "_top_bg.gif"}) {
        QVERIFY2(!QImage(folder + QLatin1String(image)).isNull(), image);
    }
    window_->printWindow()->preview()->close();
    QTRY_VERIFY(window_->printWindow()->preview() == nullptr);
}

void PrintTest::previewHoldsThePageAndSavesPdf() {
    openWithMemo(0, kMemo);
    QPrintPreviewDialog* preview = printAndWaitForPreview();
    QVERIFY(preview != nullptr);
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    QVERIFY(pages != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(pages->pageCount() >= 1, kPageTimeoutMs);
    // The report page itself is what the browser shows.
    kivo::report::CPrintDlg* print = window_->printWindow();
    QCOMPARE(print->browser()->objectName(), QStringLiteral("1036"));
    QCOMPARE(print->geometry(), QRect(0, 0, 1, 1));
    QVERIFY(print->browser()->url().toLocalFile().endsWith(QStringLiteral("/_report.html")));

    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    QFile::remove(pdf);
    QString suggested;
    print->setPdfPathAsker([&](QWidget*, const QString& offered) {
        suggested = offered;
        return pdf;
    });
    QSignalSpy finished(print, &kivo::report::CPrintDlg::pdfFinished);
    auto* action = preview->findChild<QAction*>(QStringLiteral("saveAsPdf"));
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), QStringLiteral("Save as PDF"));
    action->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kPageTimeoutMs);
    QCOMPARE(finished.first().at(0).toString(), pdf);
    QVERIFY(finished.first().at(1).toBool());
    QVERIFY(suggested.endsWith(QStringLiteral("/130405_120000_I1.pdf")));
    QCOMPARE(readAll(pdf).left(4), QByteArray("%PDF"));

    preview->close();
    QTRY_VERIFY(print->preview() == nullptr);

    // A later print loads the same page again, fresh: the new memo shows.
    window_->state().commandLock = false; // as timer 14 does after six seconds
    QTimer::singleShot(0, this, [] {
        auto* dialog =
            qobject_cast<kivo::annotations::CMemoDlg*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        dialog->edit()->inner()->setPlainText(QStringLiteral("second report"));
        QTest::mouseClick(dialog->findChild<kivo::skin::CxSkinButton*>("ok"), Qt::LeftButton);
    });
    window_->command(ids::kMemo);
    preview = printAndWaitForPreview();
    QVERIFY(preview != nullptr);
    QCOMPARE(window_->printWindow(), print);
    bool answered = false;
    QString shown;
    print->browser()->page()->runJavaScript(QStringLiteral("document.body.innerText"),
                                            [&](const QVariant& text) {
                                                shown = text.toString();
                                                answered = true;
                                            });
    QTRY_VERIFY_WITH_TIMEOUT(answered, kPageTimeoutMs);
    QVERIFY2(shown.contains(QStringLiteral("second\u00A0report")), qPrintable(shown));
    preview->close();
}

// The window's second follows the clock by a timer tick; the report's data must be those of the
// picture it shows.
void PrintTest::dataOfThePicturesSecond() {
    openWithMemo(0, kMemo);
    const int ahead = kReportSecond + 1;
    window_->mainPlayer().seekMs(ahead * 1000 + 300); // the window's second is not told
    QTRY_COMPARE(window_->playerSecond(), ahead);
    QCOMPARE(window_->state().currentSecond, kReportSecond);
    const auto& data = window_->driveData();
    const auto index = static_cast<std::size_t>(ahead);
    QVERIFY(data.speedKmh[index] != data.speedKmh[index - 1]);
    QVERIFY(printAndWaitForPreview() != nullptr);
    const QByteArray bytes =
        readAll(window_->pageFolder() + QLatin1String(kivo::report::kReportPageName));
    const QString page = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData()) + 1, bytes.size() / 2 - 1);
    QVERIFY(page.contains(QStringLiteral("<td>%1 km/h</td>").arg(data.speedKmh[index])));
    QVERIFY(page.contains(
        QStringLiteral("<td>%1</td>").arg(QString::number(data.fixes[index].latitude, 'f', 6))));
    window_->printWindow()->preview()->close();
    QTRY_VERIFY(window_->printWindow()->preview() == nullptr);
}

int main(int argc, char** argv) {
    kivo::map::prepareWebEngine();
    QApplication app(argc, argv);
    PrintTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "print_test.moc"
