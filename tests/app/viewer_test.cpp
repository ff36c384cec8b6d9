/*
 * Qt Test suite that drives the whole viewer main window through commands, keys, mouse events and
 * emitted signals, and checks modes, state, widget geometry and text, the players and the files
 * written. `initTestCase` writes a small sample card of four recordings once. `init` builds a
 * fresh window for every test, with `TestPrompts` answering every dialog and with a settings file
 * and capture folder under one temporary folder, and `cleanup` destroys it. Graph strip tests run
 * the strip over a bare widget and a `TestGraphOwner` instead of the main window. The map windows
 * load a provider script that records its calls in the page, and `evaluate` reads those calls
 * back.
 */
#include "annotations/memo_dlg.h"
#include "app/child_windows.h"
#include "app/control_ids.h"
#include "app/graph_dlg.h"
#include "app/viewer_app.h"
#include "app/viewer_dlg.h"
#include "catalogue/load_rec_dlg.h"
#include "devicesetup/config_dlg.h"
#include "devicesetup/setup_xml.h"
#include "i18n/text_table.h"
#include "map/map_windows.h"
#include "player/video_view.h"
#include "skin/color_tooltip.h"
#include "skin/icon_list_box.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"
#include "skin/skin_slider.h"
#include "skin/skin_static.h"
#include "tests/support/exif_tool.h"
#include "tests/support/private_runtime.h"
#include "tools/samplegen/sample_writer.h"

#include <QDirIterator>
#include <QLockFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace kivo::app;
using kivo::player::PlayerState;
using kivo::skin::CxSkinButton;
namespace fs = std::filesystem;

namespace {

// `kWaitMs` bounds every wait on asynchronous work: decoded frames, seeks, page loads and script
// answers. `kSeconds` is the length of each sample recording, compared with `durationSeconds` and
// the play-time text.
constexpr int kWaitMs = 8000;
constexpr int kSeconds = 3;

// The map windows draw with a stand-in map library that records what it is asked, so that no
// test reaches a tile server.
std::string standinProvider() {
    // `KIVO_TEST_DATA` is joined to the path by string-literal concatenation. An unreadable file
    // gives an empty string, so the window then gets no provider script.
    QFile file(QStringLiteral(KIVO_TEST_DATA "/map/standin_provider.js"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Runs a script in the map page and blocks until its answer arrives. The callback fills `value`
// and sets `done`, and `qWaitFor` keeps the event loop turning until `done` or `kWaitMs`. On
// timeout it warns and returns an invalid QVariant, which converts to an empty list for callers.
QVariant evaluate(kivo::map::CMapWindowBase& window, const QString& script) {
    QVariant value;
    bool done = false;
    window.browser()->page()->runJavaScript(script, [&](const QVariant& v) {
        value = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs)) {
        qWarning("script did not answer: %s", qPrintable(script));
    }
    return value;
}

// The user, as the tests play it: a folder to pick, an answer to give, warnings kept.
class TestPrompts : public ViewerPrompts {
public:
    // Records the picker's title and returns the preset folder. An empty optional plays a
    // cancelled pick.
    std::optional<QString> pickFolder(QWidget*, const QString& title, const QString&) override {
        pickerTitle = title;
        return folder;
    }
    // Each question is kept in order, so a test can check both its wording and that it was asked
    // only once.
    bool askYesNo(QWidget*, const QString& question, int) override {
        questions << question;
        return answer;
    }
    // Like `askYesNo`, but also keeps the point the question was placed at.
    bool askYesNoAbove(QWidget*, const QString& question, int, QPoint pointer) override {
        questions << question;
        questionPointer = pointer;
        return answer;
    }
    // Warnings are collected instead of shown, so tests can compare the exact texts and count
    // them.
    void warn(QWidget*, const QString& message, int) override { warnings << message; }
    // Message and detail go to separate lists that stay index-aligned, one entry each per call.
    void warnWithDetail(QWidget*, const QString& message, const QString& detail, int) override {
        warnings << message;
        details << detail;
    }
    // The message and both button texts go into one `|`-joined entry, so one comparison checks all
    // three. It also notes whether the owner was enabled while the box was up; the capture test
    // expects it disabled then and enabled afterwards.
    bool askOpenFolder(QWidget* owner, const QString& message, const QString& open,
                       const QString& close, int) override {
        completions << message + QLatin1Char('|') + open + QLatin1Char('|') + close;
        ownerEnabledInBox = owner->isEnabled();
        return openAnswer;
    }
    // Records the folder instead of opening it.
    void openFolder(const QString& shown) override { opened << shown; }
    void waitNotice(QWidget*, const QString& message, int) override { notices << message; }

    // Unset by default, so a folder pick not prepared by the test acts as cancelled.
    std::optional<QString> folder;
    bool openAnswer = false;
    // Starts true, so a box that never appeared cannot pass for one shown over a disabled window.
    bool ownerEnabledInBox = true;
    QPoint questionPointer;
    QStringList details;
    QStringList completions;
    QStringList opened;
    QStringList notices;
    // False by default: every yes/no question, the close question included, is answered no unless
    // a test says otherwise.
    bool answer = false;
    QString pickerTitle;
    QStringList questions;
    QStringList warnings;
};

// Front 160x90 and, with `rear`, a 96x54 rear camera; without it the rear size is 0x0. At 10
// frames a second for `kSeconds` each file holds 30 frames, and the low bit rate keeps the card
// small.
kivo::samplegen::RecordingOptions tiny(bool rear = true) {
    kivo::samplegen::RecordingOptions o;
    o.frontWidth = 160;
    o.frontHeight = 90;
    o.rearWidth = rear ? 96 : 0;
    o.rearHeight = rear ? 54 : 0;
    o.framesPerSecond = 10;
    o.seconds = kSeconds;
    o.videoBitRate = 100000;
    return o;
}

// Recordings in list order (ascending): two normal, one event, one parking without a rear
// camera.
const char* const kCard[] = {
    "NORMAL/130405_120000_I1.mp4",
    "NORMAL/130405_120100_I1.mp4",
    "EVENT/H130405_120130_E.mp4",
    "PARKING/130406_010000_M1.mp4",
};

// Copies a whole folder tree, so a test can damage or delete its copy while the shared card stays
// intact for later tests.
void copyTree(const QString& from, const QString& to) {
    fs::copy(from.toStdString(), to.toStdString(), fs::copy_options::recursive);
}

// Every file below a folder with its size and bytes' hash, to see that nothing changed.
QStringList snapshot(const QString& folder) {
    // Each line is a path and the `qHash` of the file's bytes, sorted so that the order of the
    // walk does not matter. A file that cannot be opened hashes as empty.
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files << path + QLatin1Char(' ') + QString::number(qHash(f.readAll()));
    }
    files.sort();
    return files;
}

// How far two pictures are apart: the mean difference of their colour channels (0..255).
double meanDifference(const QImage& a, const QImage& b) {
    // Both pictures are converted to RGB32 first, so that `pixel` reads alike whatever their
    // formats. `b` must be at least as large as `a`, and callers compare the sizes before calling.
    // Example: two 1x1 pictures that differ by 30 in red only give 30 / 3 = 10.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

// The main window as the graph strip sees it.
class TestGraphOwner : public GraphOwner {
public:
    // Records the marker's second. The return value tells the strip whether playback was running,
    // and the strip resumes it afterwards only in that case.
    bool jumpToMarker(int second) override {
        jumps << second;
        return running;
    }
    // Counts the resumes, so a test can check that playback restarts only after a jump made while
    // running.
    void resumeAfterMarker() override { ++resumed; }
    // Keeps the question text and the point it was asked at, and returns the preset answer.
    bool askAboveMarker(const QString& question, QPoint pointer) override {
        questions << question;
        asked = pointer;
        return answer;
    }
    // A set is recorded as the positive second and a removal as the negative one. Returning false
    // makes the strip keep the marker as it was.
    bool changeBookmark(int second, bool set) override {
        changes << (set ? second : -second);
        return storeTakesIt;
    }

    bool running = false;
    bool answer = false;
    bool storeTakesIt = true;
    int resumed = 0;
    QPoint asked;
    QList<int> jumps;
    QList<int> changes;
    QStringList questions;
};

// A strip over a stand-in main window, set up for a recording of the duration.
struct GraphFixture {
    // Builds tables with one entry per second, 0 to `scale`; a duration below 1 uses 100 entries,
    // the strip's percent mode. Ticks spread the seconds over 720 pixels: for 61 seconds, second
    // 10 lands at 10 * 720 / 61 = 118. Only `flaggedSecond` is flagged, speed equals the second
    // and g cycles 0..6.
    explicit GraphFixture(int duration, int flaggedSecond = -1) {
        const int scale = duration < 1 ? 100 : duration;
        for (int s = 0; s <= scale; ++s) {
            ticks.push_back(s * 720 / scale);
            flags.push_back(s == flaggedSecond ? 1 : 0);
            speed.push_back(s);
            g.push_back(s % 7);
        }
        main.resize(1024, 600);
        graph = new CGraphDlg(&main, &owner);
        GraphTables tables{&ticks, &g, &speed, &flags};
        // `setUp` runs before either widget is shown, so the strip lays out its markers from these
        // tables.
        graph->setUp(1, 1, duration, tables, QFont());
        main.show();
        graph->show();
    }
    // The tables are members so that they stay alive as long as the strip built from them.
    std::vector<int> ticks;
    std::vector<std::uint8_t> flags;
    std::vector<std::int32_t> speed;
    std::vector<std::int32_t> g;
    QWidget main;
    TestGraphOwner owner;
    // Owned through Qt parenting by `main`, not by this struct.
    CGraphDlg* graph;
};

} // namespace

// QtTest runs each private slot as a test: `initTestCase` once first, `init` and `cleanup` around
// every test, and a `foo_data` slot fills the rows that `foo` is run once for.
class ViewerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithNoFolder();
    void pickFolderListsTheCard();
    void cancelledPickKeepsModeZero();
    void droppedFileLoadsItsFolder();
    void emptyFolderSaysNothingFound();
    void playRowPlaysBothPictures();
    void pairOfFilesPlaysAsOneRecording();
    void pauseAndPlay();
    void stepsStayInTheRecording();
    void bookmarkJumps();
    void nextAndPreviousFileToTheEnds();
    void endOfRecordingPlaysTheNext();
    void rateChanges_data();
    void rateChanges();
    void muteAndUnmute();
    void fullScreenEnterSwitchLeave();
    void mirrorKeys_data();
    void mirrorKeys();
    void kindFiltersAndSort();
    void listSizeChoosesTheList_data();
    void listSizeChoosesTheList();
    void loadingBoxCountsAsItGoes();
    void sliderSeeksOnRelease();
    void wheelTurnsTheTouchedSlider_data();
    void wheelTurnsTheTouchedSlider();
    void unitToggle();
    void sliderTips();
    void fontsOfTheLanguage();
    void memoStoreWithByteLimit();
    void hardwareDecodingSetting_data();
    void hardwareDecodingSetting();
    void setupWindowOpensOnTheSetupFolder();
    void damagedRecordingFailsToOpen();
    void cardRemovedWhilePlaying();
    void closeAsksFirst_data();
    void closeAsksFirst();
    void systemCloseSkipsTheQuestion();
    void secondStartEndsSilently();
    void captureWritesEachCamera_data();
    void captureWritesEachCamera();
    void captureLocksForThreeSeconds();
    void captureThatCannotWriteSaysWhy();
    void graphShowsWithTheRecording();
    void secondWindowStates_data();
    void secondWindowStates();
    void secondWindowDetachAndAttach();
    void fullScreenAtThePositionReached_data();
    void fullScreenAtThePositionReached();
    void graphMarkerQuestions_data();
    void graphMarkerQuestions();
    void graphMarkerTips_data();
    void graphMarkerTips();
    void mapButtonTogglesTheSmallMap();
    void markerFollowsThePlayback();
    void mapWindowsHideWithoutFolder();

private:
    // Sets the folder the prompts will hand back, then sends the folder command, which asks
    // `pickFolder` for it and loads it.
    void loadCard(const QString& folder);
    // Loads the shared card and plays its first row. The spy is made after loading, so only the
    // start caused by `playRow(0)` is counted.
    void playFirstRow();
    CxSkinButton* button(const char* name) const;
    QString text(const char* name) const;

    // One temporary folder for the whole run, holding the card, the settings files, the captures
    // and the private runtime folder.
    QTemporaryDir dir_;
    // The shared card written by `initTestCase`. Tests that damage or delete a card work on a
    // copy.
    QString card_;
    QString settings_;
    QString captures_;
    TestPrompts prompts_;
    // Held by pointer so that `init` can build a new window and tests can reset and rebuild it
    // with other options.
    std::unique_ptr<CKivoViewerDlg> window_;
};

// Test mode moves standard locations away from the user's own, and the private runtime folder
// keeps the instance lock under `dir_`. `writeRecording` returns an empty string on success and an
// error text otherwise, so comparing it with an empty QString prints that text on failure.
void ViewerTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    QVERIFY(kivo::test::usePrivateRuntimeFolder(dir_));
    card_ = dir_.filePath(QStringLiteral("card"));
    for (const char* name : kCard) {
        const fs::path path = fs::path(card_.toStdString()) / name;
        fs::create_directories(path.parent_path());
        // Every recording but the parking one gets a rear camera, so row 3 has only one picture.
        const bool rear = std::string(name).find("PARKING") == std::string::npos;
        QCOMPARE(QString::fromStdString(kivo::samplegen::writeRecording(path.string(), tiny(rear))),
                 QString());
    }
}

// The settings file is removed first, so every window starts from the start values. The prompts
// are replaced with fresh ones, which clears the answers and lists left by the last test.
void ViewerTest::init() {
    settings_ = dir_.filePath(QStringLiteral("settings/kivoviewer.ini"));
    QFile::remove(settings_);
    prompts_ = TestPrompts();
    ViewerOptions options;
    options.prompts = &prompts_;
    options.settingsFile = settings_.toStdString();
    captures_ = dir_.filePath(QStringLiteral("captures"));
    // Removed before each test, so the capture tests count only the files they wrote themselves.
    fs::remove_all(captures_.toStdString());
    options.captureFolder = captures_.toStdString();
    options.language = LanguageChoice{1, true};
    // The map windows load the recording provider script instead of a real map library.
    options.mapProviderScript = standinProvider();
    window_ = std::make_unique<CKivoViewerDlg>(options);
    window_->show();
}

// Destroys the window after every test, so the next `init` starts a new one. A test that has
// already reset or replaced `window_` leaves nothing to conflict with this.
void ViewerTest::cleanup() {
    window_.reset();
}

// Finds a button by object name. The result is null when no child has that name, and callers use
// it at once.
CxSkinButton* ViewerTest::button(const char* name) const {
    return window_->findChild<CxSkinButton*>(QString::fromLatin1(name));
}

// Reads the text of a named static control.
QString ViewerTest::text(const char* name) const {
    return window_->findChild<kivo::skin::CSkinStatic*>(QString::fromLatin1(name))->text();
}

void ViewerTest::loadCard(const QString& folder) {
    prompts_.folder = folder;
    window_->command(ids::kFolder);
}

void ViewerTest::playFirstRow() {
    loadCard(card_);
    QSignalSpy started(window_.get(), &CKivoViewerDlg::recordingStarted);
    window_->playRow(0);
    QCOMPARE(started.count(), 1);
}

// Before any folder: mode `kNoFolder`, size 1024x600, every playback control disabled and only the
// folder button enabled, pause and sound shown in place of play and no-sound, miles as the unit
// and the needle at 0.
void ViewerTest::startsWithNoFolder() {
    QCOMPARE(window_->controlMode(), kNoFolder);
    QCOMPARE(window_->size(), QSize(1024, 600));
    QCOMPARE(window_->windowTitle(), QStringLiteral("KivoViewer"));
    QVERIFY(!window_->recordingList()->isVisible());
    QVERIFY(!window_->findChild<QWidget*>("videoWindow1")->isVisible());
    for (const char* name : {"normalOn", "ascending", "previousFile", "pause", "capture",
                             "fullScreen", "memo", "slower"}) {
        QVERIFY2(!button(name)->isEnabled(), name);
    }
    QVERIFY(button("folder")->isEnabled());
    QVERIFY(button("pause")->isVisible());
    QVERIFY(!button("play")->isVisible());
    QVERIFY(button("sound")->isVisible());
    QVERIFY(!button("noSound")->isVisible());
    QCOMPARE(text("speedDigits"), QStringLiteral("0 mi/h"));
    QCOMPARE(text("distanceValue"), QStringLiteral("0 mi "));
    QCOMPARE(text("averageMaxValue"), QStringLiteral("0 / 0 mi/h "));
    QCOMPARE(button("camera1Title")->text(), QStringLiteral("Camera 1"));
    QCOMPARE(button("rateLabel")->text(), QStringLiteral("1x"));
    QCOMPARE(window_->shownNeedle(), 0);
    QVERIFY(window_->findChild<QWidget*>("needle0")->isVisible());
    // The child windows exist from the start, hidden, and are found anywhere below the main
    // window.
    for (const char* child : {"graph", "CSmallMapDlg", "CLargeMapDlg", "CCaptureMapDlg", "video2",
                              "fullScreenWindow"}) {
        QVERIFY2(window_->findChild<QWidget*>(child, Qt::FindChildrenRecursively) != nullptr,
                 child);
    }
}

// The picked folder is stored with a trailing separator. Four recordings go to the list with id
// 1031, the shorter one, since `listSizeChoosesTheList` shows that 12 rows use 1033. A row's first
// character differs by kind: 0 on the normal rows, 1 on the event row, and 2 on the parking row in
// `kindFiltersAndSort`.
void ViewerTest::pickFolderListsTheCard() {
    loadCard(card_);
    QCOMPARE(prompts_.pickerTitle, QStringLiteral("Select Drive"));
    QCOMPARE(window_->controlMode(), kFolderLoaded);
    QCOMPARE(window_->state().recordFolder, card_.toStdString() + "/");
    auto* list = window_->recordingList()->visibleList();
    QCOMPARE(list->controlId(), 1031);
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(0)->text(), QStringLiteral("013.04.05 - 12h00m00s"));
    QCOMPARE(list->item(2)->text().left(1), QStringLiteral("1"));
    QVERIFY(button("normalOn")->isEnabled());
    QVERIFY(!button("pause")->isEnabled());
    QFile ini(settings_);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The folder is saved to the settings file as soon as it is loaded.
    QVERIFY(ini.readAll().contains(("DIR=" + card_ + "/").toUtf8()));
    list->setFocus();
    // With no recording open, Space changes nothing.
    QTest::keyClick(list, Qt::Key_Space); // nothing open: Space changes nothing
    QCOMPARE(window_->controlMode(), kFolderLoaded);
    QVERIFY(!button("previousFile")->isEnabled());
    // The signal is emitted directly instead of a simulated double click; it plays that row at
    // once.
    emit list->itemDoubleClicked(list->item(1));
    QCOMPARE(window_->state().currentRow, 1);
    QCOMPARE(window_->controlMode(), kPlaying);
}

// A cancelled pick leaves the mode at `kNoFolder` and no record folder set.
void ViewerTest::cancelledPickKeepsModeZero() {
    prompts_.folder.reset();
    window_->command(ids::kFolder);
    QCOMPARE(window_->controlMode(), kNoFolder);
    QVERIFY(window_->state().recordFolder.empty());
}

// The drag must be accepted on entering, or no drop would follow. Dropping a recording loads the
// folder it lies in, `NORMAL/`, with its two rows. The load is waited for with `QTRY_COMPARE`.
void ViewerTest::droppedFileLoadsItsFolder() {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(card_ + QStringLiteral("/NORMAL/130405_120000_I1.mp4"))});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window_.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window_.get(), &drop);
    QTRY_COMPARE(window_->controlMode(), kFolderLoaded);
    QCOMPARE(window_->state().recordFolder, card_.toStdString() + "/NORMAL/");
    QCOMPARE(window_->recordingList()->visibleList()->count(), 2);
}

// Loading shows a modal box that runs its own event loop inside `loadCard`. A 20 ms timer
// therefore checks the active modal widget from within that loop and clicks Ok once the box
// reports that nothing was found.
void ViewerTest::emptyFolderSaysNothingFound() {
    const QString empty = dir_.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty + QStringLiteral("/keep"));
    bool sawNothingFound = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<kivo::catalogue::CLoadRecDlg*>(QApplication::activeModalWidget());
        if (box != nullptr && box->nothingFound()) {
            sawNothingFound = true;
            QCOMPARE(box->findChild<kivo::skin::CSkinStatic*>("text")->text(),
                     QStringLiteral("Recording files are not in the folder."));
            QTest::mouseClick(box->findChild<CxSkinButton*>("ok"), Qt::LeftButton);
        }
    });
    poll.start(20);
    loadCard(empty);
    QVERIFY(sawNothingFound);
    QCOMPARE(window_->controlMode(), kNoFolder);
    QVERIFY(QDir(empty + QStringLiteral("/keep")).exists() == false); // an empty sub folder goes
}

// Playing sets the row's data to 1. Other tests show 0 once playback stops, and -1 on the empty
// row left after a card is removed. Timer 2 runs only while playing, and the pause test shows it
// stopped. Frames, the rear window and the play-time ticks arrive asynchronously, hence the timed
// waits.
void ViewerTest::playRowPlaysBothPictures() {
    playFirstRow();
    QCOMPARE(window_->controlMode(), kPlaying);
    QCOMPARE(window_->state().durationSeconds, kSeconds);
    QCOMPARE(window_->state().currentRow, 0);
    QCOMPARE(window_->state().currentEntry, 0);
    QCOMPARE(text("fileName"), QStringLiteral("130405_120000_I1.mp4"));
    QCOMPARE(text("playTime"), QStringLiteral("00:00 / 00:03"));
    QVERIFY(window_->timer(2)->isActive());
    QVERIFY(window_->mapWindows().following());
    QCOMPARE(window_->recordingList()->visibleList()->rowData(0), 1);
    QVERIFY(window_->findChild<QWidget*>("videoWindow1")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(window_->findChild<QWidget*>("video2")->isVisible(), kWaitMs);
    auto* front = window_->findChild<kivo::player::CTesVideoView*>("videoWindow1");
    auto* rear = window_->findChild<kivo::player::CTesVideoView*>("videoWindow2");
    QTRY_VERIFY_WITH_TIMEOUT(!front->currentFrame().isNull(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!rear->currentFrame().isNull(), kWaitMs);
    QVERIFY(window_->driveData().hasTables());
    QTRY_COMPARE_WITH_TIMEOUT(text("playTime"), QStringLiteral("00:01 / 00:03"), kWaitMs);
    QVERIFY(text("speedDigits").endsWith(QStringLiteral(" mi/h")));
    QVERIFY(text("distanceValue").endsWith(QStringLiteral(" mi ")));
    QVERIFY(button("pause")->isEnabled());
    QVERIFY(button("memo")->isEnabled());
}

// Another camera's card: front and rear in files of their own, the rear a second late.
void ViewerTest::pairOfFilesPlaysAsOneRecording() {
    const QString card = dir_.filePath(QStringLiteral("pair-card"));
    const std::string record = card.toStdString() + "/Record/";
    fs::create_directories(record);
    QCOMPARE(QString::fromStdString(kivo::samplegen::writePair(record + "20190101_120000_NF.mp4",
                                                               record + "20190101_120001_NR.mp4",
                                                               tiny(), 1000)),
             QString());
    loadCard(card);
    window_->playRow(0);
    QCOMPARE(window_->controlMode(), kPlaying);
    QCOMPARE(text("fileName"), QStringLiteral("20190101_120000_NF.mp4"));
    QCOMPARE(window_->mainPlayer().videoStreamCount(), 2);
    QCOMPARE(window_->state().durationSeconds, kSeconds);
    auto* rear = window_->findChild<kivo::player::CTesVideoView*>("videoWindow2");
    QTRY_VERIFY_WITH_TIMEOUT(window_->findChild<QWidget*>("video2")->isVisible(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!rear->currentFrame().isNull(), kWaitMs);
    QVERIFY(window_->driveData().hasTables());
    // Full screen opens the same pair.
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QVERIFY(window_->fullScreenPlayer().player() != nullptr);
    QCOMPARE(window_->fullScreenPlayer().videoStreamCount(), 2);
}

// Space pauses both the mode and the player and stops timer 2. Clicking play resumes, and the
// pause button shows again.
void ViewerTest::pauseAndPlay() {
    playFirstRow();
    QTest::keyClick(window_.get(), Qt::Key_Space);
    QCOMPARE(window_->controlMode(), kPaused);
    QCOMPARE(window_->mainPlayer().state(), std::optional<PlayerState>(kivo::player::Paused));
    QVERIFY(button("play")->isVisible());
    QVERIFY(!window_->timer(2)->isActive());
    QTest::mouseClick(button("play"), Qt::LeftButton);
    QCOMPARE(window_->controlMode(), kPlaying);
    QCOMPARE(window_->mainPlayer().state(), std::optional<PlayerState>(kivo::player::Running));
    QVERIFY(button("pause")->isVisible());
}

// Steps are clamped to the recording: 0 + 5 becomes 3, the duration, and 3 - 5 becomes 0.
// `currentSecond` and the play time change at once; the player's own position follows later, hence
// the timed waits. The mode stays paused throughout.
void ViewerTest::stepsStayInTheRecording() {
    playFirstRow();
    window_->command(ids::kPause);
    window_->command(ids::kForward5);
    QCOMPARE(window_->state().currentSecond, kSeconds);
    QCOMPARE(text("playTime"), QStringLiteral("00:03 / 00:03"));
    QTRY_COMPARE_WITH_TIMEOUT(window_->playerSecond(), kSeconds, kWaitMs);
    window_->command(ids::kBack5);
    QCOMPARE(window_->state().currentSecond, 0);
    QTRY_COMPARE_WITH_TIMEOUT(window_->playerSecond(), 0, kWaitMs);
    QCOMPARE(window_->controlMode(), kPaused);
}

void ViewerTest::bookmarkJumps() {
    playFirstRow();
    window_->command(ids::kPause);
    // `addBookmark` reports whether the store took the bookmark.
    QVERIFY(window_->annotations().addBookmark(2));
    window_->command(ids::kNextBookmark);
    QCOMPARE(window_->state().currentSecond, 2);
    QTRY_COMPARE_WITH_TIMEOUT(window_->playerSecond(), 2, kWaitMs);
    // At second 2, going back finds no bookmark before it, so the position stays.
    window_->command(ids::kPreviousBookmark); // at 2: nothing before second 1
    QCOMPARE(window_->state().currentSecond, 2);
}

// Going back from the first row does not wrap: playback stops, no row is current and the row's
// data returns to 0. Going forward from the last row likewise stops playback and closes the player
// (an empty state).
void ViewerTest::nextAndPreviousFileToTheEnds() {
    playFirstRow();
    window_->command(ids::kPreviousFile); // the first row has nothing before it
    QCOMPARE(window_->controlMode(), kFolderLoaded);
    QCOMPARE(window_->state().currentRow, -1);
    QCOMPARE(window_->recordingList()->visibleList()->rowData(0), 0);
    // From the event row, the next file is the parking row, which also becomes the selected row.
    window_->playRow(2);
    window_->command(ids::kNextFile);
    QCOMPARE(window_->state().currentRow, 3);
    QCOMPARE(window_->state().selectedRow, 3);
    QCOMPARE(text("fileName"), QStringLiteral("130406_010000_M1.mp4"));
    window_->command(ids::kPreviousFile);
    QCOMPARE(window_->state().currentRow, 2);
    window_->command(ids::kNextFile);
    window_->command(ids::kNextFile); // past the last
    QCOMPARE(window_->controlMode(), kFolderLoaded);
    QCOMPARE(window_->state().currentRow, -1);
    QVERIFY(!window_->mainPlayer().state());
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(window_->recordingList()->visibleList()->rowData(row), 0);
    }
}

// Row 2 plays to its end and row 3 starts by itself; the spy's second start carries row 3. When
// the last row ends, the window returns to the list with no current row.
void ViewerTest::endOfRecordingPlaysTheNext() {
    loadCard(card_);
    QSignalSpy started(window_.get(), &CKivoViewerDlg::recordingStarted);
    window_->playRow(2);
    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 2, kWaitMs);
    QCOMPARE(started.at(1).at(0).toInt(), 3);
    QCOMPARE(window_->state().currentRow, 3);
    QTRY_COMPARE_WITH_TIMEOUT(window_->controlMode(), kFolderLoaded, kWaitMs);
    QCOMPARE(window_->state().currentRow, -1);
}

// Each row gives the commands, then the rate label, whether slower and faster stay enabled, and
// the player's rate. The label and the player differ: "2x" sets 1.5 and "4x" sets 2.0. The rate
// label resets to 1x, and it is enabled only at another rate.
void ViewerTest::rateChanges_data() {
    QTest::addColumn<QList<int>>("commands");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("slower");
    QTest::addColumn<bool>("faster");
    QTest::addColumn<float>("rate");
    QTest::addRow("slower") << QList<int>{ids::kSlower} << "1/2x" << true << true << 0.5f;
    QTest::addRow("slower twice") << QList<int>{ids::kSlower, ids::kSlower} << "1/4x" << false
                                  << true << 0.5f; // the player holds 0.5 as its least
    QTest::addRow("slower thrice stays")
        << QList<int>{ids::kSlower, ids::kSlower, ids::kSlower} << "1/4x" << false << true << 0.5f;
    QTest::addRow("faster") << QList<int>{ids::kFaster} << "2x" << true << true << 1.5f;
    QTest::addRow("faster twice") << QList<int>{ids::kFaster, ids::kFaster} << "4x" << true << false
                                  << 2.0f;
    QTest::addRow("slower then faster")
        << QList<int>{ids::kSlower, ids::kFaster} << "1x" << true << true << 1.0f;
    QTest::addRow("normal rate") << QList<int>{ids::kFaster, ids::kFaster, ids::kRateLabel} << "1x"
                                 << true << true << 1.0f;
}

// Runs the row's commands while playing, then checks the label, both buttons and the player. A
// rate change never pauses playback.
void ViewerTest::rateChanges() {
    QFETCH(QList<int>, commands);
    QFETCH(QString, label);
    QFETCH(bool, slower);
    QFETCH(bool, faster);
    QFETCH(float, rate);
    playFirstRow();
    for (int id : commands) {
        window_->command(id);
    }
    QCOMPARE(button("rateLabel")->text(), label);
    QCOMPARE(button("rateLabel")->isEnabled(), label != QStringLiteral("1x"));
    QCOMPARE(button("slower")->isEnabled(), slower);
    QCOMPARE(button("faster")->isEnabled(), faster);
    QCOMPARE(window_->mainPlayer().player()->rate(), rate);
    QCOMPARE(window_->controlMode(), kPlaying);
}

// The sound button mutes and swaps with the no-sound button, which unmutes again.
void ViewerTest::muteAndUnmute() {
    playFirstRow();
    QVERIFY(button("sound")->isVisible());
    QTest::mouseClick(button("sound"), Qt::LeftButton);
    QVERIFY(window_->muted());
    QVERIFY(button("noSound")->isVisible());
    QTest::mouseClick(button("noSound"), Qt::LeftButton);
    QVERIFY(!window_->muted());
    // Mute again by command, so that the rate label's reset has something to undo.
    window_->command(ids::kSound);
    window_->command(ids::kRateLabel); // the normal rate brings the sound back
    QVERIFY(!window_->muted());
}

// Return opens full screen on camera 1 and pauses the main player while the full-screen player
// runs. Return again shows camera 2. Escape hides full screen, shows the main video again and
// swaps the two players' states back.
void ViewerTest::fullScreenEnterSwitchLeave() {
    playFirstRow();
    QTest::keyClick(window_.get(), Qt::Key_Return);
    auto* full = window_->findChild<QWidget*>("fullScreenWindow");
    QVERIFY(full->isVisible());
    QVERIFY(!window_->findChild<QWidget*>("videoWindow1")->isVisible());
    QCOMPARE(window_->fullScreenPlayer().state(),
             std::optional<PlayerState>(kivo::player::Running));
    QCOMPARE(window_->mainPlayer().state(), std::optional<PlayerState>(kivo::player::Paused));
    QCOMPARE(full->findChild<kivo::skin::CSkinStatic*>("fullScreenCaption")->text(),
             QStringLiteral("Camera 1"));
    QTest::keyClick(full, Qt::Key_Return); // the other camera
    QCOMPARE(full->findChild<kivo::skin::CSkinStatic*>("fullScreenCaption")->text(),
             QStringLiteral("Camera 2"));
    QVERIFY(full->findChild<QWidget*>("fullScreenArea2")->isVisible());
    QTest::keyClick(full, Qt::Key_1); // no mirroring while full screen shows
    QVERIFY(!window_->state().mirrorCam1);
    QTest::keyClick(full, Qt::Key_Escape);
    QVERIFY(!full->isVisible());
    QVERIFY(window_->findChild<QWidget*>("videoWindow1")->isVisible());
    QCOMPARE(window_->mainPlayer().state(), std::optional<PlayerState>(kivo::player::Running));
    QCOMPARE(window_->fullScreenPlayer().state(), std::optional<PlayerState>(kivo::player::Paused));
}

// Row 0 has two cameras. Row 3 is the parking recording without a rear camera, so key 2 finds
// nothing to mirror there.
void ViewerTest::mirrorKeys_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("cam1");
    QTest::addColumn<bool>("cam2");
    QTest::addRow("1 mirrors camera 1") << 0 << int(Qt::Key_1) << true << false;
    QTest::addRow("2 mirrors camera 2") << 0 << int(Qt::Key_2) << false << true;
    QTest::addRow("2 on one camera does nothing") << 3 << int(Qt::Key_2) << false << false;
}

// A mirrored camera's title gets a prefix of U+25D1 and an ideographic space (U+3000). The
// unmirrored title is plain.
void ViewerTest::mirrorKeys() {
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(bool, cam1);
    QFETCH(bool, cam2);
    loadCard(card_);
    window_->playRow(row);
    QTest::keyClick(window_.get(), static_cast<Qt::Key>(key));
    QCOMPARE(window_->state().mirrorCam1, cam1);
    QCOMPARE(window_->state().mirrorCam2, cam2);
    QCOMPARE(button("camera1Title")->text(),
             cam1 ? QStringLiteral("\u25D1\u3000Camera 1") : QStringLiteral("Camera 1"));
    auto* title = window_->findChild<CxSkinButton*>("camera2Title");
    QCOMPARE(title->text(),
             cam2 ? QStringLiteral("\u25D1\u3000Camera 2") : QStringLiteral("Camera 2"));
    QCOMPARE(window_->controlMode(), kPlaying); // the keys leave playback alone
}

// With the event row (2) playing, hiding normal recordings leaves 2 rows; the playing row moves to
// index 0 and keeps its playing mark. Hiding parking leaves 1 row. Turning on descending order
// puts the parking recording first and moves the playing row to index 1.
void ViewerTest::kindFiltersAndSort() {
    loadCard(card_);
    window_->playRow(2); // the event recording
    auto list = [this] { return window_->recordingList()->visibleList(); };
    QTest::mouseClick(button("normalOn"), Qt::LeftButton);
    QVERIFY(button("normalOff")->isVisible());
    QCOMPARE(list()->count(), 2);
    QCOMPARE(window_->state().currentRow, 0); // the event recording is still listed
    QCOMPARE(list()->rowData(0), 1);
    window_->command(ids::kParkingOn);
    QCOMPARE(list()->count(), 1);
    // The event button stays on, and the one row stays listed.
    window_->command(ids::kEventOn); // the last kind shown stays
    QVERIFY(button("eventOn")->isVisible());
    QCOMPARE(list()->count(), 1);
    window_->command(ids::kNormalOff);
    window_->command(ids::kParkingOff);
    QCOMPARE(list()->count(), 4);
    QTest::mouseClick(button("ascending"), Qt::LeftButton);
    QVERIFY(button("descending")->isVisible());
    QCOMPARE(list()->item(0)->text(), QStringLiteral("213.04.06 - 01h00m00s"));
    QCOMPARE(window_->state().currentRow, 1);
    QCOMPARE(list()->rowData(1), 1);
}

// Eleven rows still fit the list with id 1031; twelve move to the list with id 1033.
void ViewerTest::listSizeChoosesTheList_data() {
    QTest::addColumn<int>("recordings");
    QTest::addColumn<int>("listId");
    QTest::addRow("11 in the short list") << 11 << 1031;
    QTest::addRow("12 in the long list") << 12 << 1033;
}

void ViewerTest::listSizeChoosesTheList() {
    QFETCH(int, recordings);
    QFETCH(int, listId);
    const QString card = dir_.filePath(QStringLiteral("names%1").arg(recordings));
    QDir().mkpath(card);
    // Empty files named by time alone: `i * 100` is written as four digits, so i = 3 gives
    // `130405_120300_I1.mp4`. Only i = 0 is an event recording.
    for (int i = 0; i < recordings; ++i) {
        // Names alone decide the list: one event among normal recordings.
        const QString name = QStringLiteral("/130405_12%1_%2.mp4")
                                 .arg(i * 100, 4, 10, QLatin1Char('0'))
                                 .arg(i == 0 ? QStringLiteral("E1") : QStringLiteral("I1"));
        QFile f(card + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    loadCard(card);
    auto* list = window_->recordingList()->visibleList();
    QCOMPARE(list->controlId(), listId);
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), recordings);
    // Hiding the normal recordings leaves only the event row, and the list id does not change back
    // to the short list.
    window_->command(ids::kNormalOn); // one row left, in the same list
    list = window_->recordingList()->visibleList();
    QCOMPARE(list->controlId(), listId);
    QCOMPARE(list->count(), 1);
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);    // Enter on the list plays the selected row
    QCOMPARE(window_->state().currentRow, 0); // chosen, though the empty file cannot play
    // The empty file cannot play, so the one warning is the unavailable-file text.
    QCOMPARE(prompts_.warnings, QStringList({QStringLiteral("The file is not available.")}));
}

// A loading box made directly over the window with an unused path. It shows the folder and
// recording counts passed to `showProgress`.
void ViewerTest::loadingBoxCountsAsItGoes() {
    kivo::catalogue::CLoadRecDlg box(window_.get(), *window_->recordingList(), "/nowhere/", 1);
    box.showProgress(3, 120);
    QCOMPARE(box.findChild<kivo::skin::CSkinStatic*>("count")->text(),
             QStringLiteral("3 folders, 120 recordings"));
    QCOMPARE(box.findChild<kivo::skin::CSkinStatic*>("text")->text(),
             QStringLiteral("Loading the file..."));
}

// Pressing 4 pixels inside the thumb starts a drag. Moving to x = 500 sets `seekSecond` to 2,
// while the shown second and the player stay at 0 until release. Release then seeks to second 2
// and leaves the mode paused.
void ViewerTest::sliderSeeksOnRelease() {
    playFirstRow();
    window_->command(ids::kPause);
    auto* slider = window_->findChild<kivo::skin::CMySliderCtrl*>("position");
    // Hold the thumb and drag it: nothing is sought yet.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->thumbX() + 4, 7));
    QVERIFY(window_->state().positionDragging);
    // The move carries the left button as held, which the slider needs to read it as a drag and
    // not as a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 7), slider->mapToGlobal(QPointF(500, 7)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QCOMPARE(window_->state().seekSecond, 2);
    QCOMPARE(window_->state().currentSecond, 0);
    QCOMPARE(window_->playerSecond(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(500, 7));
    QVERIFY(!window_->state().positionDragging);
    QCOMPARE(window_->state().currentSecond, 2);
    QCOMPARE(text("playTime"), QStringLiteral("00:02 / 00:03"));
    QTRY_COMPARE_WITH_TIMEOUT(window_->playerSecond(), 2, kWaitMs);
    QCOMPARE(window_->controlMode(), kPaused);
    QCOMPARE(slider->value(), 480);
}

// Each row names the slider, the wheel deltas and the change expected in its value. 120 is one
// notch and gives +1, and -120 gives -1. Two deltas of 30 are expected to give -2.
void ViewerTest::wheelTurnsTheTouchedSlider_data() {
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("expected");
    QTest::addRow("volume up one notch") << "volume" << QList<int>{120} << 1;
    QTest::addRow("volume fine steps go down") << "volume" << QList<int>{30, 30} << -2;
    QTest::addRow("brightness down") << "brightness" << QList<int>{-120} << -1;
}

// A click gives the slider the wheel. The wheel events then go to the main window, not to the
// slider, and still change the slider and its state field together.
void ViewerTest::wheelTurnsTheTouchedSlider() {
    QFETCH(QString, slider);
    QFETCH(QList<int>, deltas);
    QFETCH(int, expected);
    auto* control = window_->findChild<kivo::skin::CMySliderCtrl*>(slider);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(50, 7));
    const bool isVolume = slider == QStringLiteral("volume");
    const int start = isVolume ? window_->state().volume : window_->state().brightness;
    QCOMPARE(start, control->value());
    for (int delta : deltas) {
        QWheelEvent wheel(QPointF(500, 300), window_->mapToGlobal(QPointF(500, 300)), {},
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window_.get(), &wheel);
    }
    const int after = isVolume ? window_->state().volume : window_->state().brightness;
    QCOMPARE(after, start + expected);
    QCOMPARE(control->value(), after);
    // After a key press, a further notch changes nothing.
    QTest::keyClick(window_.get(), Qt::Key_A); // any key ends the wheel's hold on the slider
    QWheelEvent wheel(QPointF(500, 300), window_->mapToGlobal(QPointF(500, 300)), {},
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window_.get(), &wheel);
    QCOMPARE(isVolume ? window_->state().volume : window_->state().brightness, after);
}

// Hovering the position slider at x = 250 shows the time there, 00:01. The brightness tip shows
// `brightness * 3 - 150`: 50 shows 0, and 60 shows 30.
void ViewerTest::sliderTips() {
    playFirstRow();
    window_->command(ids::kPause);
    auto* position = window_->findChild<kivo::skin::CMySliderCtrl*>("position");
    // The cursor is moved too, since a tip may be placed by the cursor's own position and not only
    // by the event's.
    QCursor::setPos(position->mapToGlobal(QPoint(250, 7)));
    QMouseEvent hover(QEvent::MouseMove, QPointF(250, 7), position->mapToGlobal(QPointF(250, 7)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(position, &hover);
    auto tip = [this](const char* name) {
        return window_->findChild<kivo::skin::CColorToolTip*>(QString::fromLatin1(name));
    };
    QCOMPARE(tip("positionTip")->text(), QStringLiteral("00:01"));
    auto* brightness = window_->findChild<kivo::skin::CMySliderCtrl*>("brightness");
    QCursor::setPos(brightness->mapToGlobal(QPoint(60, 7)));
    QTest::mouseClick(brightness, Qt::LeftButton, {}, QPoint(60, 7));
    QCOMPARE(window_->state().brightness, brightness->value());
    QCOMPARE(tip("brightnessTip")->text(), QString::number(window_->state().brightness * 3 - 150));
    QVERIFY(tip("brightnessTip")->isVisible());
}

// Font set 0 resolves to Liberation Sans and lists Noto Sans CJK KR as a further family, so Hangul
// U+D55C has a glyph. The large bold font is bold and larger. Language 4 uses a smaller normal
// size than language 0.
void ViewerTest::fontsOfTheLanguage() {
    const ViewerFonts korean = fontsFor(0);
    // `QFontInfo` reports the family actually matched on this system, not the one requested.
    QCOMPARE(QFontInfo(korean.normal).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(korean.normal.families().contains(QStringLiteral("Noto Sans CJK KR")));
    QVERIFY(QFontMetrics(korean.normal).inFont(QChar(0xD55C))); // Hangul has a face
    QVERIFY(korean.largeBold.bold());
    QVERIFY(korean.largeBold.pixelSize() > korean.normal.pixelSize());
    QVERIFY(fontsFor(4).normal.pixelSize() < korean.normal.pixelSize());
}

// Clicking the speed digits turns miles off, and every distance and speed text changes its unit
// suffix to km or km/h.
void ViewerTest::unitToggle() {
    playFirstRow();
    window_->command(ids::kPause);
    const QString milesDistance = text("distanceValue");
    QVERIFY(milesDistance.endsWith(QStringLiteral(" mi ")));
    QTest::mouseClick(window_->findChild<kivo::skin::CSkinStatic*>("speedDigits"), Qt::LeftButton);
    QVERIFY(!window_->state().useMiles);
    QVERIFY(text("distanceValue").endsWith(QStringLiteral(" km ")));
    QVERIFY(text("averageMaxValue").endsWith(QStringLiteral(" km/h ")));
    QVERIFY(text("speedDigits").endsWith(QStringLiteral(" km/h")));
}

// Absent or 1 means hardware decoding on; 0 means off.
void ViewerTest::hardwareDecodingSetting_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("hardware");
    QTest::newRow("absent") << QByteArray() << true;
    QTest::newRow("on") << QByteArray("HARDWARE_DECODING=1\n") << true;
    QTest::newRow("off") << QByteArray("HARDWARE_DECODING=0\n") << false;
}

// The settings file's key reaches the players the window opens.
void ViewerTest::hardwareDecodingSetting() {
    QFETCH(QByteArray, line);
    QFETCH(bool, hardware);
    // The window is destroyed before the file is written, so a new window reads the file at
    // construction.
    window_.reset();
    {
        QDir().mkpath(QFileInfo(settings_).path());
        QFile ini(settings_);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[SYSTEM]\n" + line);
    }
    // The process-wide flag is preset to the opposite value, so the comparison below proves that
    // the window itself set it.
    kivo::player::ChannelPlayer::setHardwareDecoding(!hardware);
    ViewerOptions options;
    options.prompts = &prompts_;
    options.settingsFile = settings_.toStdString();
    window_ = std::make_unique<CKivoViewerDlg>(options);
    QCOMPARE(kivo::player::ChannelPlayer::hardwareDecoding(), hardware);
    // The flag is shared by the whole process, so it is put back to on for the later tests.
    kivo::player::ChannelPlayer::setHardwareDecoding(true);
}

// The memo window is modal, so a zero-time timer acts from within its event loop. The limit is 300
// bytes. 151 syllables give 302 bytes: a warning, and the title shows 302 / 300. Ok is refused
// with a warning. 300 bytes are accepted. Adding "ab" gives 302 again and another warning, and Ok
// is refused a second time with a fourth warning. The 300-byte text is then stored.
void ViewerTest::memoStoreWithByteLimit() {
    window_.reset();
    ViewerOptions options;
    options.prompts = &prompts_;
    options.settingsFile = settings_.toStdString();
    options.language = LanguageChoice{0, false}; // Korean: a syllable takes two bytes
    window_ = std::make_unique<CKivoViewerDlg>(options);
    window_->show();
    playFirstRow();
    const QString full = QString(150, QChar(0xD55C)); // 150 x "한": 300 bytes
    QStringList titles;
    bool storedRefused = false;
    QTimer::singleShot(0, this, [&] {
        auto* memo = qobject_cast<kivo::annotations::CMemoDlg*>(QApplication::activeModalWidget());
        QVERIFY(memo != nullptr);
        QPlainTextEdit* edit = memo->edit()->inner();
        edit->setPlainText(full + QChar(0xD55C));
        titles << memo->title();
        QTest::mouseClick(memo->findChild<CxSkinButton*>("ok"), Qt::LeftButton);
        // The window is still visible right after Ok, so the store was refused.
        storedRefused = memo->isVisible();
        edit->setPlainText(full);
        titles << memo->title();
        edit->setPlainText(full + QStringLiteral("ab"));
        QTest::mouseClick(memo->findChild<CxSkinButton*>("ok"), Qt::LeftButton);
        edit->setPlainText(full);
        QTest::mouseClick(memo->findChild<CxSkinButton*>("ok"), Qt::LeftButton);
    });
    window_->command(ids::kMemo);
    QCOMPARE(titles, QStringList({QStringLiteral("메모  (302 / 300)"),
                                  QStringLiteral("메모  (300 / 300)")}));
    QVERIFY(storedRefused);
    // Once per stretch over the limit, and once for each refused Ok.
    const QString limit = QStringLiteral("300자 까지만 입력이 가능합니다.");
    QCOMPARE(prompts_.warnings, QStringList({limit, limit, limit, limit}));
    // The stored memo and the memo field on the main window both hold the 300-byte text.
    QCOMPARE(window_->annotations().memo(), full.toStdString());
    QCOMPARE(window_->findChild<kivo::skin::CSkinEdit*>("memoText")->text(), full);
    QCOMPARE(window_->controlMode(), kPlaying); // paused around the window, then playing again
}

// A setup file with a product name is written to its own folder, and the window's setup folder
// points there. The setup window is modal, so a zero-time timer checks from inside it that
// playback is paused and the record shows the product name, then closes it with the button named
// "1064".
void ViewerTest::setupWindowOpensOnTheSetupFolder() {
    const QString folder = dir_.filePath(QStringLiteral("setupcard"));
    QVERIFY(QDir().mkpath(folder));
    kivo::devicesetup::SetupRecord record;
    record.set(kivo::devicesetup::Setting::productName, "KIVO Q2");
    const std::string path = (folder + QStringLiteral("/setup.xml")).toStdString();
    QVERIFY(kivo::devicesetup::writeSetupFile(path, record).ok);
    window_->state().setupFolder = (folder + QLatin1Char('/')).toStdString();
    playFirstRow();
    std::string shownProduct;
    QTimer::singleShot(0, this, [&] {
        auto* setup =
            qobject_cast<kivo::devicesetup::CConfigExDlg*>(QApplication::activeModalWidget());
        QVERIFY(setup != nullptr);
        QCOMPARE(window_->controlMode(), kPaused);
        shownProduct = setup->record().get(kivo::devicesetup::Setting::productName);
        QTest::mouseClick(setup->findChild<CxSkinButton*>(QStringLiteral("1064")), Qt::LeftButton);
    });
    window_->command(ids::kSetup);
    QCOMPARE(shownProduct, std::string("KIVO Q2"));
    QCOMPARE(window_->controlMode(), kPlaying); // paused around the window, then playing again
}

// A file that is not a recording is added with an earlier time, 11:59:00, so it sorts first as row
// 0. Playing it gives one warning, returns to the list and leaves every file's bytes unchanged,
// and row 0 remains current.
void ViewerTest::damagedRecordingFailsToOpen() {
    const QString card = dir_.filePath(QStringLiteral("damaged"));
    copyTree(card_ + QStringLiteral("/NORMAL"), card);
    {
        std::ofstream bad((card + QStringLiteral("/130405_115900_I1.mp4")).toStdString());
        bad << "not a recording";
    }
    loadCard(card);
    const QStringList before = snapshot(card);
    window_->playRow(0);
    QCOMPARE(prompts_.warnings, QStringList({QStringLiteral("The file is not available.")}));
    QCOMPARE(window_->controlMode(), kFolderLoaded);
    QCOMPARE(window_->state().currentRow, 0);
    QCOMPARE(snapshot(card), before);
    window_->playRow(1); // the list stays usable
    // The next row still plays after the failure.
    QCOMPARE(window_->controlMode(), kPlaying);
}

// The card's copy is deleted while row 0 plays. The next file command then reports the removed
// disk once and replaces the list with one empty row whose data is -1.
void ViewerTest::cardRemovedWhilePlaying() {
    const QString card = dir_.filePath(QStringLiteral("removable"));
    copyTree(card_, card);
    loadCard(card);
    window_->playRow(0);
    QVERIFY(QDir(card).removeRecursively());
    window_->command(ids::kNextFile);
    QCOMPARE(prompts_.warnings, QStringList({QStringLiteral("The removable disk is removed.")}));
    auto* list = window_->recordingList()->visibleList();
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QString());
    QCOMPARE(list->rowData(0), -1);
    QCOMPARE(window_->controlMode(), kFolderLoaded);
    QVERIFY(!QDir(card).exists()); // nothing written where the card was
    // Later commands on the empty list change nothing and add no warning.
    window_->command(ids::kNextFile);
    QCOMPARE(window_->state().currentRow, -1);
    emit list->itemDoubleClicked(list->item(0)); // the empty row plays nothing
    QCOMPARE(window_->controlMode(), kFolderLoaded);
    QCOMPARE(prompts_.warnings.size(), 1);
}

// Whether playback runs when the close button is pressed, and the answer given to the question.
void ViewerTest::closeAsksFirst_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("answer");
    QTest::addRow("no while playing resumes") << true << false;
    QTest::addRow("no while paused stays paused") << false << false;
    QTest::addRow("yes shuts down") << true << true;
}

// Close asks once. A "no" leaves the window up in the mode it had. A "yes" accepts the dialog,
// hides it, closes the player and saves the settings, with volume at its start value 50.
void ViewerTest::closeAsksFirst() {
    QFETCH(bool, playing);
    QFETCH(bool, answer);
    playFirstRow();
    if (!playing) {
        window_->command(ids::kPause);
    }
    prompts_.answer = answer;
    QTest::mouseClick(button("close"), Qt::LeftButton);
    QCOMPARE(prompts_.questions,
             QStringList({QStringLiteral("Do you want to close the program?")}));
    if (answer) {
        QCOMPARE(window_->result(), int(QDialog::Accepted));
        QVERIFY(!window_->isVisible());
        QVERIFY(!window_->mainPlayer().state());
        QFile ini(settings_);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("VOLUME=50"));
        return;
    }
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->controlMode(), playing ? kPlaying : kPaused);
}

// A close from the system, not from the close button, asks nothing, hides the window and writes no
// settings file.
void ViewerTest::systemCloseSkipsTheQuestion() {
    QVERIFY(window_->close());
    QVERIFY(prompts_.questions.isEmpty());
    QVERIFY(!window_->isVisible());
    QVERIFY(!QFile::exists(settings_));
}

// The test holds the instance lock itself, without waiting. A second app then returns 0 at once
// and opens no top-level window.
void ViewerTest::secondStartEndsSilently() {
    QLockFile first(CKivoViewerApp::instanceLockPath());
    QVERIFY(CKivoViewerApp::instanceLockPath().startsWith(dir_.path()));
    QVERIFY(first.tryLock(0));
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    CKivoViewerApp second;
    QCOMPARE(second.run(QString()), 0); // returns at once: a running viewer holds the lock
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
}

// Row 0 has both cameras, and the completion box is answered Open. Row 3 has only the front
// camera, and the box is answered Close.
void ViewerTest::captureWritesEachCamera_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("rear");
    QTest::addColumn<bool>("open");
    QTest::addRow("two cameras, folder opened") << 0 << true << true;
    QTest::addRow("front camera only, box closed") << 3 << false << false;
}

// The position is held at second 1 with a frame shown before capturing. The completion box must
// come up while the window is disabled and leave it enabled. Open sends the capture folder to be
// opened. Each camera writes one JPEG named by date, time and camera.
void ViewerTest::captureWritesEachCamera() {
    QFETCH(int, row);
    QFETCH(bool, rear);
    QFETCH(bool, open);
    loadCard(card_);
    window_->playRow(row);
    auto* front = window_->findChild<kivo::player::CTesVideoView*>("videoWindow1");
    QTRY_VERIFY_WITH_TIMEOUT(!front->currentFrame().isNull(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(window_->playerSecond(), 1, kWaitMs);
    window_->command(ids::kPause);
    prompts_.openAnswer = open;
    button("capture")->click();

    QCOMPARE(prompts_.completions,
             QStringList{QStringLiteral("Capturing is complete.|Open|Close")});
    QVERIFY(!prompts_.ownerEnabledInBox);
    QVERIFY(window_->isEnabled());
    QCOMPARE(prompts_.opened, open ? QStringList{captures_} : QStringList{});
    QCOMPARE(window_->controlMode(), kPaused); // paused before, paused after
    QVERIFY(prompts_.warnings.isEmpty());

    const QStringList fronts = QDir(captures_).entryList({QStringLiteral("*_front.jpg")});
    const QStringList rears = QDir(captures_).entryList({QStringLiteral("*_rear.jpg")});
    QCOMPARE(fronts.size(), 1);
    QCOMPARE(rears.size(), rear ? 1 : 0);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}_front\\.jpg$"))
                .match(fronts.first())
                .hasMatch());
    // The files hold the streams' own pictures, as the engine gives them at this position.
    const QStringList files = fronts + rears;
    // Fronts come first, so the index equals the channel: 0 is the 160x90 front and 1 the 96x54
    // rear. A mean difference below 6 leaves room for JPEG loss.
    for (int channel = 0; channel < files.size(); ++channel) {
        const QImage saved(captures_ + QLatin1Char('/') + files[channel]);
        QImage shown;
        QVERIFY(window_->mainPlayer().captureFrame(channel, shown));
        QCOMPARE(saved.size(), channel == 0 ? QSize(160, 90) : QSize(96, 54));
        QCOMPARE(shown.size(), saved.size());
        QVERIFY2(meanDifference(saved, shown) < 6.0, qPrintable(files[channel]));
    }

    // An empty result means the EXIF reader is not available, and the rest is skipped.
    const QJsonObject exif = kivo::test::exifOf(captures_ + QLatin1Char('/') + fronts.first());
    if (exif.isEmpty()) {
        QSKIP("exiftool is not installed");
    }
    // The picture time is the recording's start plus the one second played: 12:00:00 becomes
    // 12:00:01 for row 0, and 01:00:00 becomes 01:00:01 for row 3.
    const QString day =
        row == 0 ? QStringLiteral("2013:04:05 12:00:01") : QStringLiteral("2013:04:06 01:00:01");
    QCOMPARE(exif.value("DateTimeOriginal").toString(), day);
    QCOMPARE(exif.value("ImageDescription").toString(), QStringLiteral("Front camera"));
    // Fix and speed index 1 are second 1, the captured position.
    const kivo::drivedata::GpsFix fix = window_->driveData().fixes[1];
    QVERIFY(qAbs(exif.value("GPSLatitude").toDouble() - fix.latitude) < 1e-6);
    QVERIFY(qAbs(exif.value("GPSLongitude").toDouble() - fix.longitude) < 1e-6);
    QCOMPARE(exif.value("GPSSpeed").toInt(), window_->driveData().speedKmh[1]);
    if (rear) {
        QCOMPARE(kivo::test::exifOf(captures_ + QLatin1Char('/') + rears.first())
                     .value("ImageDescription"),
                 QStringLiteral("Rear camera"));
    }
}

// A capture while playing pauses, writes and resumes, then sets the command lock with timer 14
// running for 3000 ms.
void ViewerTest::captureLocksForThreeSeconds() {
    playFirstRow();
    auto* front = window_->findChild<kivo::player::CTesVideoView*>("videoWindow1");
    QTRY_VERIFY_WITH_TIMEOUT(!front->currentFrame().isNull(), kWaitMs);
    window_->command(ids::kCapture);
    QCOMPARE(prompts_.completions.size(), 1);
    QCOMPARE(window_->controlMode(), kPlaying); // paused for the capture, then played again
    QVERIFY(window_->state().commandLock);
    QTimer* lock = window_->timer(14);
    QVERIFY(lock->isActive());
    QCOMPARE(lock->interval(), 3000);

    // The folder is removed so that any write by the next capture would bring it back.
    fs::remove_all(captures_.toStdString());
    window_->command(ids::kCapture); // within the three seconds: ignored
    QCOMPARE(prompts_.completions.size(), 1);
    QVERIFY(!QDir(captures_).exists());

    // Restarting the timer at 0 ms fires it at once instead of waiting out the three seconds.
    lock->start(0); // the three seconds are up
    QTRY_VERIFY(!window_->state().commandLock);
    window_->command(ids::kCapture);
    QCOMPARE(prompts_.completions.size(), 2);
}

// A plain file stands where the capture folder goes. The capture shows one warning, with a detail
// naming the front file followed by the reason. No completion box appears, the window stays
// enabled and playback resumes.
void ViewerTest::captureThatCannotWriteSaysWhy() {
    playFirstRow();
    auto* front = window_->findChild<kivo::player::CTesVideoView*>("videoWindow1");
    QTRY_VERIFY_WITH_TIMEOUT(!front->currentFrame().isNull(), kWaitMs);
    // A file where the folder should be: no one, not even root, can write into it.
    QFile blocker(captures_);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    window_->command(ids::kCapture);
    QCOMPARE(prompts_.warnings, QStringList{QStringLiteral("The picture could not be saved.")});
    QCOMPARE(prompts_.details.size(), 1);
    QVERIFY2(prompts_.details.first().contains(QStringLiteral("_front.jpg: ")),
             qPrintable(prompts_.details.first()));
    QVERIFY(prompts_.completions.isEmpty());
    QVERIFY(window_->isEnabled());
    QCOMPARE(window_->controlMode(), kPlaying);
}

// The strip shows at a fixed place under the video while playing. A three-second recording gets no
// markers. Going back to the list hides it.
void ViewerTest::graphShowsWithTheRecording() {
    playFirstRow();
    auto* graph = window_->findChild<CGraphDlg*>("graph");
    QVERIFY(graph->isVisible());
    QCOMPARE(graph->geometry(), QRect(90, 521, 720, 43));
    QCOMPARE(graph->markerCount(), 0); // three seconds: no markers
    window_->command(ids::kFolder);    // back to the list: the strip goes
    QVERIFY(!graph->isVisible());
}

// Marker k sits at second 5k: k = 2 asks about `[ 00:10 ]`. In percent mode, with duration 0, k =
// 2 reads `[ 10 % ]`. A flagged second shows the set marker, so its question is about removing.
// "No" or a refused store leaves the marker as it was.
void ViewerTest::graphMarkerQuestions_data() {
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("flagged");
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("setAfter");
    const QString create = QStringLiteral("Do you want to create the bookmakr?");
    const QString remove = QStringLiteral("Do you want to remove the bookmark?");
    QTest::addRow("create at 00:10 while playing")
        << 61 << -1 << 2 << true << true << true << "[ 00:10 ] " + create << true;
    QTest::addRow("remove at 00:05 while paused")
        << 61 << 5 << 1 << false << true << true << "[ 00:05 ] " + remove << false;
    QTest::addRow("answered no while playing")
        << 61 << -1 << 3 << true << false << true << "[ 00:15 ] " + create << false;
    QTest::addRow("the store refuses")
        << 61 << 5 << 1 << false << true << false << "[ 00:05 ] " + remove << true;
    QTest::addRow("percent mode") << 0 << -1 << 2 << false << true << true << "[ 10 % ] " + create
                                  << true;
}

// Each marker has a set and an unset button with id 25000 + k, 13 pixels wide and centred on the
// tick of second 5k. For 61 seconds and k = 2, `ticks[10]` is 118, so x = 112.
void ViewerTest::graphMarkerQuestions() {
    QFETCH(int, duration);
    QFETCH(int, flagged);
    QFETCH(int, k);
    QFETCH(bool, running);
    QFETCH(bool, answer);
    QFETCH(bool, stored);
    QFETCH(QString, question);
    QFETCH(bool, setAfter);
    GraphFixture f(duration, flagged);
    f.owner.running = running;
    f.owner.answer = answer;
    f.owner.storeTakesIt = stored;
    CxSkinButton* set = f.graph->findChild<CxSkinButton*>(QStringLiteral("setMarker%1").arg(k));
    CxSkinButton* unset = f.graph->findChild<CxSkinButton*>(QStringLiteral("unsetMarker%1").arg(k));
    QVERIFY(set != nullptr && unset != nullptr);
    QCOMPARE(set->controlId(), 25000 + k);
    QCOMPARE(set->geometry(), QRect(f.ticks[std::size_t(5 * k)] - 6, 0, 13, 44));
    QCOMPARE(set->isVisible(), flagged == 5 * k);
    CxSkinButton* shown = set->isVisible() ? set : unset;
    // A point of the marker's shape.
    const QPoint inside =
        shown->mask().isEmpty() ? shown->rect().center() : shown->mask().begin()->center();
    QTest::mouseClick(shown, Qt::LeftButton, {}, inside);
    QCOMPARE(f.owner.jumps, QList<int>{5 * k});
    QCOMPARE(f.owner.questions, QStringList{question});
    // The owner hears of a change only after a "yes".
    QCOMPARE(f.owner.changes.size(), answer ? 1 : 0);
    QCOMPARE(set->isVisible(), setAfter);
    QCOMPARE(unset->isVisible(), !setAfter);
    // Playback resumes only after a jump made while it was running.
    QCOMPARE(f.owner.resumed, running ? 1 : 0);
}

// 130 seconds and k = 13 give second 65, shown as 01:05. In percent mode k = 19 gives 95 %.
void ViewerTest::graphMarkerTips_data() {
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("tip");
    QTest::addRow("seconds") << 130 << 13 << "01:05";
    QTest::addRow("percent") << 0 << 19 << "95 %";
}

// The strip's hover signals are emitted directly. The active one shows a 46x20 tip on the main
// widget with the marker's time; the idle one hides it again.
void ViewerTest::graphMarkerTips() {
    QFETCH(int, duration);
    QFETCH(int, k);
    GraphFixture f(duration);
    CxSkinButton* unset = f.graph->findChild<CxSkinButton*>(QStringLiteral("unsetMarker%1").arg(k));
    QVERIFY(unset != nullptr);
    QCOMPARE(unset->cursor().shape(), Qt::PointingHandCursor);
    emit unset->drawnActive(unset->controlId());
    auto* tip = f.main.findChild<kivo::skin::CColorToolTip*>("graphTip");
    QVERIFY(tip->isVisible());
    QTEST(tip->text(), "tip");
    QCOMPARE(tip->size(), QSize(46, 20));
    emit unset->drawnIdle(unset->controlId());
    QVERIFY(!tip->isVisible());
}

// Each row clicks the listed buttons in order, then checks the window's and the video's geometry,
// where the title and zoom button sit, and which buttons show. Collapsing shows only the bar.
// Opening restores the zoom it had. Zooming out while detached docks it again, and zooming twice
// returns to the small window.
void ViewerTest::secondWindowStates_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("video");
    QTest::addColumn<QPoint>("title");
    QTest::addColumn<QPoint>("zoom");
    QTest::addColumn<bool>("zoomEnabled");
    QTest::addColumn<bool>("collapseShown");
    QTest::addColumn<bool>("openShown");
    QTest::addColumn<bool>("detachShown");
    const QRect small(586, 306, 224, 186);
    const QRect smallVideo(2, 19, 220, 165);
    const QRect big(11, 0, 664, 537);
    const QRect bigVideo(2, 40, 660, 495);
    const QRect bar(586, 474, 224, 18);
    const int zoom = CVideo2Dlg::kZoomId;
    const int collapse = CVideo2Dlg::kCollapseId;
    const int open = CVideo2Dlg::kOpenId;
    const int detach = CVideo2Dlg::kDetachId;
    QTest::addRow("open") << QList<int>{} << small << smallVideo << QPoint(41, 0) << QPoint(175, 1)
                          << true << true << false << false;
    QTest::addRow("zoomed") << QList<int>{zoom} << big << bigVideo << QPoint(260, 10)
                            << QPoint(601, 12) << true << true << false << true;
    QTest::addRow("collapsed") << QList<int>{collapse} << bar << smallVideo << QPoint(41, 0)
                               << QPoint(175, 1) << false << false << true << false;
    QTest::addRow("collapsed while zoomed: the bar")
        << QList<int>{zoom, collapse} << bar << bigVideo << QPoint(41, 0) << QPoint(175, 1) << false
        << false << true << false;
    QTest::addRow("opened again: zoomed as before")
        << QList<int>{zoom, collapse, open} << big << bigVideo << QPoint(260, 10) << QPoint(601, 12)
        << true << true << false << true;
    QTest::addRow("zoomed out while detached: docked again")
        << QList<int>{zoom, detach, zoom} << small << smallVideo << QPoint(41, 0) << QPoint(175, 1)
        << true << true << false << false;
    QTest::addRow("zoomed twice") << QList<int>{zoom, zoom} << small << smallVideo << QPoint(41, 0)
                                  << QPoint(175, 1) << true << true << false << false;
}

// After any clicks the second window stays a child of the main window. Moving the main window
// moves it too, at the same offset.
void ViewerTest::secondWindowStates() {
    QFETCH(QList<int>, clicks);
    QFETCH(QRect, window);
    playFirstRow();
    auto* video2 = window_->findChild<CVideo2Dlg*>("video2");
    QTRY_VERIFY_WITH_TIMEOUT(video2->isVisible(), kWaitMs);
    const char* names[] = {"video2Zoom", "video2Collapse", "video2Open", "video2Detach"};
    const int ids[] = {CVideo2Dlg::kZoomId, CVideo2Dlg::kCollapseId, CVideo2Dlg::kOpenId,
                       CVideo2Dlg::kDetachId};
    const auto part = [video2](const char* name) {
        return video2->findChild<CxSkinButton*>(QString::fromLatin1(name));
    };
    for (int id : clicks) {
        // `ids` and `names` are parallel arrays, so the index of the id picks the button's name.
        const char* name = names[std::find(std::begin(ids), std::end(ids), id) - ids];
        QVERIFY2(part(name)->isVisible(), name);
        QTest::mouseClick(part(name), Qt::LeftButton);
    }
    QVERIFY(video2->isVisible());
    QVERIFY(!video2->isWindow());
    QCOMPARE(video2->geometry(), window);
    QTEST(video2->findChild<QWidget*>("videoWindow2")->geometry(), "video");
    QTEST(part("camera2Title")->pos(), "title");
    QTEST(part("video2Zoom")->pos(), "zoom");
    QTEST(part("video2Zoom")->isEnabled(), "zoomEnabled");
    QTEST(part("video2Collapse")->isVisible(), "collapseShown");
    QTEST(part("video2Open")->isVisible(), "openShown");
    QTEST(part("video2Detach")->isVisible(), "detachShown");
    QVERIFY(!part("video2Attach")->isVisible());
    QCOMPARE(part("video2Zoom")->toolTip(), QStringLiteral("Screen Toggle Zoom"));
    // Docked, it goes where the main window goes.
    window_->move(window_->pos() + QPoint(40, 25));
    QCOMPARE(video2->mapTo(window_.get(), QPoint(0, 0)), window.topLeft());
}

// Zoomed and then detached, the second window becomes a window of its own at the screen point
// where it sat docked. Attaching docks it again at the zoomed size. Full screen in and out hides
// and shows it again without losing the zoom.
void ViewerTest::secondWindowDetachAndAttach() {
    playFirstRow();
    auto* video2 = window_->findChild<CVideo2Dlg*>("video2");
    QTRY_VERIFY_WITH_TIMEOUT(video2->isVisible(), kWaitMs);
    const auto part = [video2](const char* name) {
        return video2->findChild<CxSkinButton*>(QString::fromLatin1(name));
    };
    QTest::mouseClick(part("video2Zoom"), Qt::LeftButton);
    const QPoint docked = video2->mapToGlobal(QPoint(0, 0));
    QTest::mouseClick(part("video2Detach"), Qt::LeftButton);
    QVERIFY(!video2->isDocked());
    QVERIFY(video2->isWindow());
    QVERIFY(video2->isVisible());
    QCOMPARE(video2->pos(), docked); // detached where it was
    QVERIFY(part("video2Attach")->isVisible());
    QVERIFY(!part("video2Detach")->isVisible());

    // Dragged by its body.
    const QPoint grab(300, 300);
    // Press and move go straight to the window's body, and it moves by the drag's offset, 120 x
    // 70.
    QMouseEvent press(QEvent::MouseButtonPress, grab, video2->mapToGlobal(grab), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(video2, &press);
    const QPoint to = video2->mapToGlobal(grab) + QPoint(120, 70);
    QMouseEvent drag(QEvent::MouseMove, grab + QPoint(120, 70), to, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(video2, &drag);
    QCOMPARE(video2->pos(), docked + QPoint(120, 70));
    // The main window moving leaves it where the user put it.
    window_->move(window_->pos() + QPoint(40, 25));
    QCOMPARE(video2->pos(), docked + QPoint(120, 70));
    // Its keys, now that it is a window of its own.
    QTest::keyClick(video2, Qt::Key_2);
    QVERIFY(window_->state().mirrorCam2);
    QCOMPARE(video2->title(), QStringLiteral("\u25D1\u3000Camera 2"));
    QTest::keyClick(video2, Qt::Key_Space);
    QCOMPARE(window_->controlMode(), kPaused);

    QTest::mouseClick(part("video2Attach"), Qt::LeftButton);
    QVERIFY(video2->isDocked());
    QVERIFY(!video2->isWindow());
    QVERIFY(video2->isVisible());
    QCOMPARE(video2->geometry(), QRect(11, 0, 664, 537));
    QVERIFY(part("video2Detach")->isVisible());
    // Hidden and shown again (full screen in and out), it keeps its state.
    window_->command(ids::kFullScreen);
    QVERIFY(!video2->isVisible());
    window_->command(ids::kFullScreen);
    QVERIFY(video2->isVisible());
    QVERIFY(video2->isZoomed());
    QCOMPARE(video2->geometry(), QRect(11, 0, 664, 537));
}

// With full screen running, Enter switches to camera 2; once paused, Enter keeps camera 1.
void ViewerTest::fullScreenAtThePositionReached_data() {
    QTest::addColumn<bool>("pauseFirst");
    QTest::addColumn<QString>("camera");
    QTest::addRow("running: Enter switches the camera") << false << "Camera 2";
    QTest::addRow("paused: Enter keeps the camera") << true << "Camera 1";
}

// The main player is paused past second 1 and its position read before full screen opens over the
// whole screen. The full-screen player must start within one frame of that position.
void ViewerTest::fullScreenAtThePositionReached() {
    QFETCH(bool, pauseFirst);
    playFirstRow();
    QTRY_VERIFY_WITH_TIMEOUT(window_->playerSecond() >= 1, kWaitMs);
    window_->command(ids::kPause);
    const std::int64_t mainAt = window_->mainPlayer().player()->position();
    button("fullScreen")->click();
    auto* full = window_->findChild<QWidget*>("fullScreenWindow");
    QVERIFY(full->isVisible());
    QCOMPARE(full->geometry(), window_->screen()->geometry());
    auto* help = full->findChild<kivo::skin::CSkinStatic*>("fullScreenHelp");
    // The help bar is inset 100 pixels from each side and is 40 pixels tall.
    QCOMPARE(help->geometry(), QRect(100, 0, full->width() - 200, 40));
    QCOMPARE(help->text(), QStringLiteral("[ ESC ] Full Screen Exit      [    SPACE   ] Pause / "
                                          "Play           [ ENTER ] Camera Change "));
    kivo::player::ChannelPlayer* fullPlayer = window_->fullScreenPlayer().player();
    // Entered where the main window was (the seek lands on the next picture's time).
    constexpr std::int64_t kFrame100ns = 1'000'000; // one picture at 10 per second
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(fullPlayer->position() - mainAt) <= kFrame100ns, kWaitMs);

    // No mouse input: a click or a wheel turn changes nothing.
    const int volume = window_->state().volume;
    // In full screen, a click and a wheel notch change neither the volume nor the running state.
    QTest::mouseClick(full->findChild<QWidget*>("fullScreenArea1"), Qt::LeftButton);
    QWheelEvent wheel(QPointF(50, 50), full->mapToGlobal(QPointF(50, 50)), {}, {0, 120},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(full, &wheel);
    QVERIFY(full->isVisible());
    QCOMPARE(window_->state().volume, volume);
    QCOMPARE(window_->fullScreenPlayer().state(),
             std::optional<PlayerState>(kivo::player::Running));

    if (pauseFirst) {
        QTest::keyClick(full, Qt::Key_Space);
        QCOMPARE(window_->fullScreenPlayer().state(),
                 std::optional<PlayerState>(kivo::player::Paused));
    }
    QTest::keyClick(full, Qt::Key_Return);
    QTEST(full->findChild<kivo::skin::CSkinStatic*>("fullScreenCaption")->text(), "camera");

    // In the running case, Space pauses now, so the position read next no longer moves.
    if (!pauseFirst) {
        QTest::keyClick(full, Qt::Key_Space);
    }
    const std::int64_t fullAt = fullPlayer->position();
    QTest::keyClick(full, Qt::Key_Escape);
    QVERIFY(!full->isVisible());
    // Left where full screen had got to; the main player runs on from there.
    QTRY_VERIFY_WITH_TIMEOUT(
        qAbs(window_->mainPlayer().player()->position() - fullAt) <= 2 * kFrame100ns, kWaitMs);
    QCOMPARE(window_->mainPlayer().state(), std::optional<PlayerState>(kivo::player::Running));
    QVERIFY(window_->findChild<QWidget*>("video2")->isVisible());
}

// Loading a folder shows the small map at the window's top-left plus (10, 42). The map button
// hides and shows it and keeps `mapVisible` in step, and the large map stays hidden.
void ViewerTest::mapButtonTogglesTheSmallMap() {
    auto& small = window_->mapWindows().smallMap();
    loadCard(card_);
    QVERIFY(button("map")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(small.isVisible(), kWaitMs);
    QCOMPARE(small.geometry().topLeft(), window_->geometry().topLeft() + QPoint(10, 42));
    button("map")->click();
    QVERIFY(!small.isVisible());
    QVERIFY(!window_->state().map.mapVisible);
    button("map")->click();
    QVERIFY(small.isVisible());
    QVERIFY(window_->state().map.mapVisible);
    QVERIFY(!window_->mapWindows().largeMap().isVisible());
}

// The page must be ready before playback, or early marker calls would not be recorded. The
// expected positions are the fixes that `markerPosition` can place, written as "lat,lng". The wait
// ends after at least two marker moves, and each must match one of them within 1e-6. Pausing stops
// the map following.
void ViewerTest::markerFollowsThePlayback() {
    auto& small = window_->mapWindows().smallMap();
    loadCard(card_);
    QTRY_VERIFY_WITH_TIMEOUT(small.pageReady(), kWaitMs);
    playFirstRow();
    const std::vector<kivo::drivedata::GpsFix>& fixes = window_->driveData().fixes;
    QStringList expected;
    for (const auto& fix : fixes) {
        if (const auto at = kivo::map::markerPosition(fix)) {
            expected << QString::fromStdString(at->latitude + "," + at->longitude);
        }
    }
    QVERIFY(!expected.isEmpty());
    // Each second the page's marker goes to the fix of the second being played.
    QStringList moves;
    const auto markerMoves = [&] {
        const QStringList calls =
            evaluate(small, QStringLiteral("kivo_calls.splice(0, kivo_calls.length)"))
                .toStringList();
        for (const QString& call : calls) {
            if (call.startsWith(QStringLiteral("0:marker "))) {
                // `mid(9)` drops the nine characters of `0:marker `, leaving "lat,lng".
                moves << call.mid(9);
            }
        }
        return moves.size() >= 2;
    };
    QVERIFY(QTest::qWaitFor(markerMoves, kWaitMs));
    for (const QString& move : moves) {
        const QStringList parts = move.split(QLatin1Char(','));
        QCOMPARE(parts.size(), 2);
        const bool known = std::any_of(expected.begin(), expected.end(), [&](const QString& e) {
            const QStringList fix = e.split(QLatin1Char(','));
            return std::abs(fix[0].toDouble() - parts[0].toDouble()) < 1e-6 &&
                   std::abs(fix[1].toDouble() - parts[1].toDouble()) < 1e-6;
        });
        QVERIFY2(known, qPrintable(move));
    }
    window_->command(ids::kPause);
    QVERIFY(!window_->mapWindows().following());
}

// Loading an empty folder leaves no folder loaded and hides both maps. The map setting stays on,
// so playing again shows the small map.
void ViewerTest::mapWindowsHideWithoutFolder() {
    auto& small = window_->mapWindows().smallMap();
    loadCard(card_);
    QTRY_VERIFY_WITH_TIMEOUT(small.isVisible(), kWaitMs);
    // A folder without recordings leaves the window without a folder.
    const QString empty = dir_.filePath(QStringLiteral("emptyForMap"));
    QDir().mkpath(empty);
    // The empty folder's modal box is closed from a polling timer, as in
    // `emptyFolderSaysNothingFound`.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<kivo::catalogue::CLoadRecDlg*>(QApplication::activeModalWidget());
        if (box != nullptr && box->nothingFound()) {
            QTest::mouseClick(box->findChild<CxSkinButton*>("ok"), Qt::LeftButton);
        }
    });
    poll.start(20);
    loadCard(empty);
    QCOMPARE(window_->controlMode(), kNoFolder);
    QVERIFY(!small.isVisible());
    QVERIFY(!window_->mapWindows().largeMap().isVisible());
    QVERIFY(window_->state().map.mapVisible); // the setting itself is kept
    // Playing shows the map again, as the setting says.
    playFirstRow();
    QVERIFY(small.isVisible());
}

int main(int argc, char** argv) {
    // Runs before the QApplication is built, since Qt WebEngine settings must be made before the
    // application object exists.
    kivo::map::prepareWebEngine();
    QApplication app(argc, argv);
    ViewerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "viewer_test.moc"
