#include "annotations/memo_dlg.h"
#include "app/child_windows.h"
#include "app/settings.h"
#include "app/viewer_dlg.h"
#include "app/viewer_shared.h"
#include "catalogue/load_rec_dlg.h"
#include "catalogue/recording_pairs.h"
#include "devicesetup/config_dlg.h"
#include "drivedata/distance.h"
#include "map/map_windows.h"
#include "player/drive_data_source.h"
#include "player/media_time.h"
#include "player/video_view.h"
#include "skin/message_box.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"
#include "skin/skin_slider.h"
#include "skin/skin_static.h"
#include "skin/table_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <filesystem>

// The main window's commands: folder, rows, transport, rate and sound, mirroring, full screen,
// list switches, the windows it opens, and the close.
namespace kivo::app {

using namespace viewer;
using i18n::Text;
using skin::tableText;

// ---- command routing ----

void CKivoViewerDlg::command(int id) {
    state_.wheelTarget = WheelTarget::None;
    switch (id) {
    case ids::kClose:
        closeCommand();
        break;
    case ids::kMinimise:
        minimiseCommand();
        break;
    case ids::kFolder:
        folderCommand();
        break;
    case ids::kMap:
        mapToggle();
        break;
    case ids::kSetup:
        setupCommand();
        break;
    case ids::kAbout:
        aboutCommand();
        break;
    case ids::kFullScreen:
        fullScreenToggle();
        break;
    case ids::kCamera1Title:
        mirrorToggle(1);
        break;
    case ids::kMemo:
        memoCommand();
        break;
    case ids::kPreviousFile:
    case ids::kNextFile:
        fileCommand(id == ids::kNextFile);
        break;
    case ids::kPreviousBookmark:
    case ids::kNextBookmark:
        bookmarkCommand(id == ids::kNextBookmark);
        break;
    case ids::kBack5:
    case ids::kForward5:
        stepCommand(id == ids::kForward5);
        break;
    case ids::kPlay:
        play();
        break;
    case ids::kPause:
        pause();
        break;
    case ids::kStop:
        stop();
        break;
    case ids::kSound:
        setMuted(true);
        break;
    case ids::kNoSound:
        setMuted(false);
        break;
    case ids::kSlower:
    case ids::kFaster:
    case ids::kRateLabel:
        rateCommand(id);
        break;
    case ids::kNormalOn:
    case ids::kNormalOff:
    case ids::kEventOn:
    case ids::kEventOff:
    case ids::kParkingOn:
    case ids::kParkingOff:
        kindCommand(id);
        break;
    case ids::kAscending:
    case ids::kDescending:
        sortCommand(id);
        break;
    case ids::kCapture:
        captureCommand();
        break;
    case ids::kPrint:
        printCommand();
        break;
    default:
        break;
    }
}

template <typename Run> void CKivoViewerDlg::pauseAround(Run run) {
    const std::optional<player::PlayerState> before = mainPlayer_.state();
    const bool wasRunning = before == player::Running;
    if (wasRunning) {
        pause();
    }
    run();
    if (wasRunning && !shuttingDown_) {
        play();
    }
}

bool CKivoViewerDlg::playerActive() {
    const auto s = mainPlayer_.state();
    return s == player::Running || s == player::Paused;
}

bool CKivoViewerDlg::fullScreenVisible() const {
    return fullScreen_ != nullptr && fullScreen_->isVisible();
}

void CKivoViewerDlg::leaveFullScreenIfShown() {
    if (fullScreenVisible()) {
        fullScreenToggle();
    }
}

// ---- folder ----

void CKivoViewerDlg::folderCommand() {
    if (state_.commandLock) {
        return;
    }
    const std::optional<player::PlayerState> before = mainPlayer_.state();
    if (before == player::Running) {
        pause();
    }
    const std::optional<QString> chosen = prompts_->pickFolder(
        this, tableText(Text::SelectDrive, state_.languageIndex), qs(state_.lastFolder));
    if (!chosen) {
        if (before == player::Running) {
            play();
        }
        return;
    }
    folderChosen(*chosen, before);
}

void CKivoViewerDlg::loadFolder(const QString& folder) {
    state_.wheelTarget = WheelTarget::None;
    const std::optional<player::PlayerState> before = mainPlayer_.state();
    if (before == player::Running) {
        pause();
    }
    folderChosen(folder, before);
}

void CKivoViewerDlg::folderChosen(const QString& folder,
                                  std::optional<player::PlayerState> before) {
    const std::string chosen = withTrailingSeparator(folder.toStdString());
    state_.lastFolder = chosen;
    state_.recordFolder = chosen;
    (void)writeRecordFolder(*ini_, chosen); // a read-only settings file keeps the old folder
    if (before == player::Running || before == player::Paused) {
        stop();
    }
    setControlState(kNoFolder);
    catalogue::CLoadRecDlg box(this, *recList_, state_.recordFolder, state_.languageIndex);
    if (box.exec() == QDialog::Accepted) {
        setControlState(kFolderLoaded);
        maps_->rules().resetForNewFolder();
    }
}

// ---- rows ----

void CKivoViewerDlg::selectRow(int row) {
    state_.selectedRow = row;
    recList_->setSelection(row);
}

void CKivoViewerDlg::playRow(int row) {
    if (row == state_.currentRow) {
        return;
    }
    const std::vector<int>& order = recordings_.view().playOrder;
    if (row < 0 || row >= static_cast<int>(order.size())) {
        return;
    }
    setControlState(kFolderLoaded);
    recList_->setEnabled(false);
    recList_->markRow(state_.currentRow, catalogue::kRowNormal);
    recList_->markRow(row, catalogue::kRowPlaying);
    state_.currentRow = row;
    state_.currentEntry = order[static_cast<std::size_t>(row)];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = openCurrentEntry();
    if (opened) {
        readDriveDataAndAnnotations();
        prepareDisplay();
    }
    QApplication::restoreOverrideCursor();
    recList_->setEnabled(true);
    if (opened) {
        emit recordingStarted(state_.currentEntry);
        return;
    }
    if (recordFolderGone(state_.recordFolder)) {
        recordings_.setTable({});
        recordings_.build();
        recList_->showEmptied();
        prompts_->warn(this, tableText(Text::DiskRemoved, state_.languageIndex),
                       state_.languageIndex);
    } else {
        prompts_->warn(this, tableText(Text::FileNotAvailable, state_.languageIndex),
                       state_.languageIndex);
    }
}

bool CKivoViewerDlg::openCurrentEntry() {
    const auto& table = recordings_.table();
    if (state_.currentEntry < 0 || state_.currentEntry >= static_cast<int>(table.size())) {
        return false;
    }
    const catalogue::RecordingEntry& entry = table[static_cast<std::size_t>(state_.currentEntry)];
    const std::string path = catalogue::recordingPath(state_.recordFolder, entry);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    // Other cameras keep the rear camera in a file of its own, played with the front as one.
    const player::RecordingFiles files{path,
                                       catalogue::rearRecordingPath(state_.recordFolder, entry),
                                       catalogue::rearLateByNameMs(entry) * player::kUsPerMs};
    mainPlayer_.setParseModeFlag(0);
    if (!mainPlayer_.open(files)) {
        return false;
    }
    state_.durationSeconds = static_cast<int>(mainPlayer_.durationMs() / kMsPerSecond);
    showPlayTime(0);
    fileName_->setText(qs(entry.baseName + "." + entry.extension));
    if (state_.rateIndex == kNormalRateIndex && !muted()) {
        setMuted(false);
    }
    mainPlayer_.setRateAndResume(kRates[static_cast<std::size_t>(state_.rateIndex)]);
    fullScreen_->hide();
    fullScreenPlayer_.close();
    // The full-screen player opens the recording when full screen is entered: a recording is
    // decoded twice only while both players are in use.
    openFiles_ = files;
    applyBrightness();
    applyMirror(1);
    video1_->show();
    if (mainPlayer_.videoStreamCount() > 1) {
        applyMirror(2);
        timer(kShowVideo2)->start();
    }
    play();
    return true;
}

void CKivoViewerDlg::readDriveDataAndAnnotations() {
    player::ParseFilterControl* parse =
        mainPlayer_.player() != nullptr ? mainPlayer_.player()->parseFilter() : nullptr;
    // Another camera's layout when the file has one, else the records through the parse filter.
    const std::int64_t rearStartMs =
        mainPlayer_.player() != nullptr ? mainPlayer_.player()->channelStart(1) / k100nsPerMs : 0;
    driveData_ =
        player::loadRecordingDriveData(openFiles_, state_.durationSeconds, parse, rearStartMs).data;
    const catalogue::RecordingEntry& entry =
        recordings_.table()[static_cast<std::size_t>(state_.currentEntry)];
    const std::string folder = state_.recordFolder + entry.subFolder;
    // A database that cannot be read leaves the recording without memo and bookmarks.
    (void)annotations_.load(folder, entry.recId, state_.durationSeconds);
    memo_->setText(qs(annotations_.memo()));
    maps_->setRecording(state_.durationSeconds, driveData_.fixes);
}

void CKivoViewerDlg::prepareDisplay() {
    showTotals();
    if (driveData_.hasTables() || annotations_.hasBookmarkFlags()) {
        GraphTables tables;
        tables.ticks = &annotations_.sliderTicks();
        if (driveData_.hasTables()) {
            tables.gMagnitude = &driveData_.gMagnitude;
            tables.speedKmh = &driveData_.speedKmh;
        }
        if (annotations_.hasBookmarkFlags()) {
            tables.bookmarkFlags = &annotations_.bookmarkFlags();
        }
        graph_->setUp(state_.languageIndex, state_.layoutTier, state_.durationSeconds, tables,
                      fonts_.normal);
        graph_->show();
    }
    timer(kDisplayTick)->start();
    maps_->startFollow([this] { return state_.currentSecond; });
    maps_->rules().showCurrent(geometry().topLeft());
    setControlState(mode_); // the bookmark buttons follow the flags just read
}

// ---- graph strip ----

bool CKivoViewerDlg::jumpToMarker(int second) {
    const bool wasRunning = mainPlayer_.state() == player::Running;
    goToSecond(second);
    maps_->rules().followSecond(second, state_.durationSeconds, driveData_.fixes);
    pause();
    return wasRunning;
}

void CKivoViewerDlg::resumeAfterMarker() {
    play();
}

bool CKivoViewerDlg::askAboveMarker(const QString& question, QPoint pointer) {
    return prompts_->askYesNoAbove(this, question, state_.languageIndex, pointer);
}

bool CKivoViewerDlg::changeBookmark(int second, bool set) {
    const bool done = set ? annotations_.addBookmark(second) : annotations_.removeBookmark(second);
    if (done) {
        position_->update(); // the slider draws the bookmarks
    }
    return done;
}

// ---- transport ----

void CKivoViewerDlg::play() {
    state_.wheelTarget = WheelTarget::None;
    if (fullScreenVisible()) {
        if (auto* p = mainPlayer_.player()) {
            p->pause();
        }
        if (auto* p = fullScreenPlayer_.player()) {
            (void)p->play();
        }
    } else {
        if (auto* p = fullScreenPlayer_.player()) {
            p->pause();
        }
        if (auto* p = mainPlayer_.player()) {
            (void)p->play();
        }
    }
    setControlState(kPlaying);
    timer(kDisplayTick)->start();
    maps_->startFollow([this] { return state_.currentSecond; });
    button(ids::kPause)->show();
    button(ids::kPlay)->hide();
}

void CKivoViewerDlg::pause() {
    state_.wheelTarget = WheelTarget::None;
    for (player::PlayerHost* host : {&mainPlayer_, &fullScreenPlayer_}) {
        if (auto* p = host->player()) {
            p->pause();
        }
    }
    setControlState(kPaused);
    timer(kDisplayTick)->stop();
    maps_->stopFollow();
    button(ids::kPlay)->show();
    button(ids::kPause)->hide();
}

void CKivoViewerDlg::pauseOrPlay() {
    if (!playerActive()) {
        return; // with nothing open, Space must not put the transport into a playing mode
    }
    if (button(ids::kPause)->isVisibleTo(this)) {
        pause();
    } else {
        play();
    }
}

void CKivoViewerDlg::stop() {
    pause();
    if (auto* p = mainPlayer_.player()) {
        (void)p->stop();
    }
    mainPlayer_.close();
    fullScreen_->hide();
    if (auto* p = fullScreenPlayer_.player()) {
        (void)p->stop();
    }
    fullScreenPlayer_.close();
    showPlayTime(0);
    speed_->setText(qs(drivedata::speedText(0, state_.useMiles)));
    showNeedle(0);
    position_->setValue(0);
    state_.currentSecond = 0;
}

int CKivoViewerDlg::playerSecond() {
    player::PlayerHost& host = fullScreenVisible() ? fullScreenPlayer_ : mainPlayer_;
    const std::int64_t ms = host.player() != nullptr ? host.player()->position() / k100nsPerMs : 0;
    return static_cast<int>(ms / kMsPerSecond);
}

void CKivoViewerDlg::goToSecond(int target) {
    mainPlayer_.seekMs(static_cast<std::int64_t>(target) * kMsPerSecond);
    fullScreenPlayer_.seekMs(static_cast<std::int64_t>(target) * kMsPerSecond);
    state_.currentSecond = target;
    position_->setValue(sliderValueOf(annotations_.sliderTicks(), target));
    timer(kRepaintSliders)->start();
    showPlayTime(target);
}

void CKivoViewerDlg::stepCommand(bool forward) {
    const int c = playerSecond();
    goToSecond(forward ? stepForwardTarget(c, state_.durationSeconds) : stepBackTarget(c));
}

void CKivoViewerDlg::bookmarkCommand(bool next) {
    if (!annotations_.hasBookmarkFlags()) {
        return;
    }
    const int c = playerSecond();
    const auto& flags = annotations_.bookmarkFlags();
    const std::optional<int> target =
        next ? nextBookmark(flags, c, state_.durationSeconds) : previousBookmark(flags, c);
    if (target) {
        goToSecond(*target);
    }
}

void CKivoViewerDlg::fileCommand(bool next) {
    for (int i = 0; i < 2; ++i) {
        if (auto* p = mainPlayer_.player()) {
            (void)p->stop();
        }
    }
    mainPlayer_.close();
    fullScreen_->hide();
    fullScreenPlayer_.close();
    const int count = static_cast<int>(recordings_.view().playOrder.size());
    const int target = next ? state_.currentRow + 1 : state_.currentRow - 1;
    const bool reachable =
        next ? state_.currentRow >= 0 && count > 0 && target < count : count > 0 && target >= 0;
    if (reachable) {
        selectRow(target);
        playRow(target);
        return;
    }
    setControlState(kFolderLoaded);
    recList_->clearSelection();
    if (count > 0) {
        recList_->markRow(state_.currentRow, catalogue::kRowNormal);
    }
    state_.currentRow = -1;
}

// ---- rate and sound ----

void CKivoViewerDlg::rateCommand(int id) {
    const int before = state_.rateIndex;
    if (id == ids::kSlower) {
        state_.rateIndex = slowerRateIndex(before);
    } else if (id == ids::kFaster) {
        state_.rateIndex = fasterRateIndex(before);
    } else {
        state_.rateIndex = kNormalRateIndex;
        setMuted(false);
    }
    if (state_.rateIndex != before) {
        applyVolume();
    }
    applyRate();
    showRateControls();
}

void CKivoViewerDlg::applyRate() {
    const float rate = kRates[static_cast<std::size_t>(state_.rateIndex)];
    mainPlayer_.setRateAndResume(rate);
    fullScreenPlayer_.setRateAndResume(rate);
}

void CKivoViewerDlg::setMuted(bool muted) {
    button(ids::kNoSound)->setVisible(muted);
    button(ids::kSound)->setVisible(!muted);
    applyVolume();
}

void CKivoViewerDlg::applyVolume() {
    player::ChannelPlayer::setOutputVolume(outputVolume(state_.volume, muted(), state_.rateIndex));
}

void CKivoViewerDlg::applyBrightness() {
    const int value = state_.brightness * kBrightnessScale - kBrightnessOffset;
    for (player::PlayerHost* host : {&mainPlayer_, &fullScreenPlayer_}) {
        host->setBrightness(1, value);
        if (host->videoStreamCount() > 1) {
            host->setBrightness(2, value);
        }
    }
}

void CKivoViewerDlg::applyMirror(int camera) {
    const bool on = camera == 1 ? state_.mirrorCam1 : state_.mirrorCam2;
    for (player::PlayerHost* host : {&mainPlayer_, &fullScreenPlayer_}) {
        if (host->player() == nullptr) {
            continue;
        }
        if (player::DecoderParams* decoder = host->player()->decoderOfChannel(camera)) {
            decoder->PutDecoderParam(player::kParamMirrorOn, 1);
            decoder->PutDecoderParam(player::kParamMirror, on ? 1 : 0);
        }
    }
}

void CKivoViewerDlg::mirrorToggle(int camera) {
    state_.wheelTarget = WheelTarget::None;
    if (fullScreenVisible()) {
        return;
    }
    const int lang = state_.languageIndex;
    if (camera == 1) {
        state_.mirrorCam1 = !state_.mirrorCam1;
        button(ids::kCamera1Title)
            ->setText(qs(cameraTitle(i18n::text(Text::Camera1, lang), state_.mirrorCam1)));
    } else {
        if (mainPlayer_.videoStreamCount() < 2) {
            return;
        }
        state_.mirrorCam2 = !state_.mirrorCam2;
        video2_->setTitle(qs(cameraTitle(i18n::text(Text::Camera2, lang), state_.mirrorCam2)));
    }
    applyMirror(camera);
}

// ---- full screen ----

void CKivoViewerDlg::fullScreenToggle() {
    state_.wheelTarget = WheelTarget::None;
    if (mainPlayer_.player() == nullptr) {
        return;
    }
    if (fullScreenVisible()) {
        if (auto* p = fullScreenPlayer_.player()) {
            mainPlayer_.seekMs(p->position() / k100nsPerMs);
        }
        video1_->show();
        if (mainPlayer_.videoStreamCount() > 1) {
            video2_->placeAndShow();
        }
        fullScreen_->hide();
    } else {
        if (fullScreenPlayer_.player() == nullptr || !fullScreenPlayer_.player()->hasGraph()) {
            fullScreenPlayer_.setParseModeFlag(0);
            if (!fullScreenPlayer_.open(openFiles_)) {
                return;
            }
            fullScreenPlayer_.setRateAndResume(kRates[static_cast<std::size_t>(state_.rateIndex)]);
            applyBrightness();
            applyMirror(1);
            applyMirror(2);
        }
        fullScreenPlayer_.seekMs(mainPlayer_.player()->position() / k100nsPerMs);
        video1_->hide();
        video2_->hide();
        fullScreen_->area(0)->show();
        fullScreen_->area(1)->hide();
        fullScreen_->setTexts(tableText(Text::Camera1, state_.languageIndex),
                              tableText(Text::FullScreenKeyHelp, state_.languageIndex),
                              fonts_.largeBold);
        if (const QScreen* shownOn = screen()) {
            fullScreen_->cover(shownOn->geometry());
        }
        fullScreen_->show();
        fullScreen_->raise();
    }
    play();
}

void CKivoViewerDlg::switchFullScreenCamera() {
    if (fullScreenPlayer_.videoStreamCount() < 2) {
        return;
    }
    const bool first = fullScreen_->area(0)->isVisible();
    fullScreen_->area(0)->setVisible(!first);
    fullScreen_->area(1)->setVisible(first);
    fullScreen_->setTexts(tableText(first ? Text::Camera2 : Text::Camera1, state_.languageIndex),
                          tableText(Text::FullScreenKeyHelp, state_.languageIndex),
                          fonts_.largeBold);
}

void CKivoViewerDlg::enterOnPlayingRow() {
    if (fullScreenVisible()) {
        switchFullScreenCamera();
        return;
    }
    fullScreenToggle();
}

bool CKivoViewerDlg::handleFullScreenKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (fullScreenPlayer_.state() == player::Running) {
            switchFullScreenCamera();
        }
        return true;
    case Qt::Key_Escape:
        leaveFullScreenIfShown();
        return true;
    case Qt::Key_Space:
        pauseOrPlay();
        return true;
    case Qt::Key_1:
    case Qt::Key_2:
        mirrorToggle(key == Qt::Key_1 ? 1 : 2); // nothing changes while full screen shows
        return true;
    default:
        return false;
    }
}

void CKivoViewerDlg::escapeFullScreen() {
    leaveFullScreenIfShown();
}

// ---- list switches ----

void CKivoViewerDlg::kindCommand(int id) {
    for (const KindPair& k : kKindPairs) {
        if (id == k.on) {
            if (!recordings_.setKindShown(k.kind, false)) {
                return; // the last kind shown stays on
            }
            button(k.on)->hide();
            button(k.off)->show();
        } else if (id == k.off) {
            (void)recordings_.setKindShown(k.kind, true);
            button(k.off)->hide();
            button(k.on)->show();
        } else {
            continue;
        }
        state_.currentRow = -1;
        rebuildList();
        return;
    }
}

void CKivoViewerDlg::sortCommand(int id) {
    const bool ascending = id == ids::kDescending;
    button(ids::kAscending)->setVisible(ascending);
    button(ids::kDescending)->setVisible(!ascending);
    recordings_.setAscending(ascending);
    if (recordings_.view().playOrder.size() >= 2) {
        rebuildList();
    }
}

void CKivoViewerDlg::rebuildList() {
    recordings_.setCurrentEntry(state_.currentEntry);
    recordings_.setCurrentRow(state_.currentRow);
    recList_->buildList();
    state_.currentRow = recordings_.currentRow();
}

// ---- windows ----

void CKivoViewerDlg::mapToggle() {
    setFocus();
    maps_->toggleMap();
}

void CKivoViewerDlg::setupCommand() {
    if (state_.commandLock) {
        return;
    }
    leaveFullScreenIfShown();
    pauseAround([this] {
        devicesetup::CConfigExDlg setup(this, state_.languageIndex, fonts_.normal,
                                        state_.setupFolder, state_.lastFolder, ini_.get());
        setup.exec();
    });
}

void CKivoViewerDlg::aboutCommand() {
    if (state_.commandLock) {
        return;
    }
    leaveFullScreenIfShown();
    pauseAround([this] {
        skin::CAboutDlg box(this, qs(state_.productName), qs(state_.version), qs(state_.homePage));
        box.exec();
    });
}

void CKivoViewerDlg::memoCommand() {
    pauseAround([this] {
        maps_->rules().modalOpened();
        annotations::CMemoDlg memo(this, annotations_, memo_->text(), state_.languageIndex,
                                   // Placed on the main window as every box is; the memo
                                   // window is modal under it all the same.
                                   [this](QWidget*, const QString& message) {
                                       prompts_->warn(this, message, state_.languageIndex);
                                   });
        memo.exec();
        maps_->rules().modalClosed();
    });
    memo_->setText(qs(annotations_.memo()));
    maps_->setRecording(state_.durationSeconds, driveData_.fixes);
}

void CKivoViewerDlg::minimiseCommand() {
    if (state_.commandLock) {
        return;
    }
    leaveFullScreenIfShown();
    showMinimized();
}

void CKivoViewerDlg::closeCommand() {
    if (state_.commandLock) {
        return;
    }
    leaveFullScreenIfShown();
    const bool wasRunning = mainPlayer_.state() == player::Running;
    if (wasRunning) {
        pause();
    }
    if (prompts_->askYesNo(this, tableText(Text::CloseProgramQuestion, state_.languageIndex),
                           state_.languageIndex)) {
        shutdown();
        return;
    }
    if (wasRunning) {
        play();
    }
}

void CKivoViewerDlg::shutdown() {
    shuttingDown_ = true;
    (void)writePlaybackSettings(*ini_, settingsOf(state_)); // a read-only file keeps the old
    for (player::PlayerHost* host : {&mainPlayer_, &fullScreenPlayer_}) {
        if (auto* p = host->player()) {
            (void)p->stop();
        }
        host->close();
    }
    timer(kDisplayTick)->stop();
    maps_->stopFollow();
    recList_->hide();
    video2_->hide();
    fullScreen_->hide();
    recordings_.setTable({});
    driveData_ = {};
    annotations_.close();
    std::error_code error;
    std::filesystem::remove_all(state_.driveRoot, error);
    done(QDialog::Accepted);
}

void CKivoViewerDlg::closeEvent(QCloseEvent* event) {
    // A close from the system ends the window at once: no question, no settings written.
    event->accept();
    if (!shuttingDown_) {
        shuttingDown_ = true;
        done(QDialog::Rejected);
    }
}

void CKivoViewerDlg::reject() {
    // Escape never closes the main window; only the close command or the system does.
}

} // namespace kivo::app
