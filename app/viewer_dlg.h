#pragma once

#include "annotations/annotation_store.h"
#include "app/graph_dlg.h"
#include "app/ini_file.h"
#include "app/main_window_state.h"
#include "app/viewer_prompts.h"
#include "catalogue/rec_list_dlg.h"
#include "catalogue/recording_list.h"
#include "drivedata/drive_data.h"
#include "player/player_host.h"

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QTimer>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kivo::map {
class CMapWindows;
}
namespace kivo::player {
class CTesVideoView;
}
namespace kivo::report {
class CPrintDlg;
}
namespace kivo::skin {
class CxSkinButton;
class CMySliderCtrl;
class CSkinStatic;
class CSkinEdit;
class CColorToolTip;
} // namespace kivo::skin

namespace kivo::app {

class CVideo2Dlg;
class CFullScreenDlg;

// The fonts of the language, by their roles.
struct ViewerFonts {
    QFont normal;
    QFont bold;
    QFont largeBold;
    QFont smallBold;
    QFont small;
};
ViewerFonts fontsFor(int languageIndex);

// What a start of the main window may be given besides the system's choices.
struct ViewerOptions {
    ViewerPrompts* prompts = nullptr;       // the boxes when null
    std::string settingsFile;               // beside the program, or the user's config, when empty
    std::optional<LanguageChoice> language; // from the locale when empty
    std::string captureFolder;              // beside the program or in the pictures when empty
    std::string mapProviderScript;          // replaces the page's map library adapters when set
};

// The main window: the 1024 x 600 borderless window with the pictures, the list, the transport
// and the drive data, and every command, key and timer that drives them.
class CKivoViewerDlg : public QDialog, public catalogue::RecListOwner, public GraphOwner {
    Q_OBJECT
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 600;

    explicit CKivoViewerDlg(const ViewerOptions& options = {});
    ~CKivoViewerDlg() override;

    MainWindowState& state() { return state_; }
    const MainWindowState& state() const { return state_; }
    int controlMode() const { return mode_; }
    player::PlayerHost& mainPlayer() { return mainPlayer_; }
    player::PlayerHost& fullScreenPlayer() { return fullScreenPlayer_; }
    const drivedata::DriveData& driveData() const { return driveData_; }
    map::CMapWindows& mapWindows() const { return *maps_; }
    // The report's print window, made by the first print.
    report::CPrintDlg* printWindow() const { return print_; }
    // The private temp folder of the map and report pages, ending in "/".
    QString pageFolder() const;
    annotations::AnnotationStore& annotations() { return annotations_; }
    catalogue::RecordingListModel& recordings() { return recordings_; }
    catalogue::CRecListDlg* recordingList() const { return recList_; }
    const ViewerFonts& fonts() const { return fonts_; }
    QTimer* timer(int number);
    int shownNeedle() const { return shownNeedle_; }
    bool muted() const;

    // Routes a command by its control id.
    void command(int id);
    void setControlState(int mode);
    // Loads a folder as if the user had picked it (the command line and drops).
    void loadFolder(const QString& folder);
    // The current second the steps and jumps start from.
    int playerSecond();

    // The list window's requests.
    void selectRow(int row) override;
    void playRow(int row) override;
    int currentRow() const override { return state_.currentRow; }
    void pauseOrPlay() override;
    void mirrorToggle(int camera) override;
    void enterOnPlayingRow() override;
    void escapeFullScreen() override;

    // The graph strip's requests.
    bool jumpToMarker(int second) override;
    void resumeAfterMarker() override;
    bool askAboveMarker(const QString& question, QPoint pointer) override;
    bool changeBookmark(int second, bool set) override;

signals:
    // A recording was opened and its drive data and annotations read.
    void recordingStarted(int entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void initialisePaths(const ViewerOptions& options);
    void chooseLanguageAndTier(const ViewerOptions& options);
    void buildControls();
    void buildButtons();
    void buildTexts();
    void buildSliders();
    void buildChildWindows();
    void buildMapWindows();
    void startTimers();
    skin::CxSkinButton* button(int id) const;
    skin::CSkinStatic* makeStatic(int id, const char* name, const QRect& place, const QFont& font,
                                  const QColor& colour, int alignment);

    // commands
    void folderCommand();
    void folderChosen(const QString& folder, std::optional<player::PlayerState> before);
    void play();
    void pause();
    void stop();
    bool openCurrentEntry();
    void readDriveDataAndAnnotations();
    void prepareDisplay();
    void goToSecond(int target);
    void stepCommand(bool forward);
    void bookmarkCommand(bool next);
    void fileCommand(bool next);
    void rateCommand(int id);
    void applyRate();
    void showRateControls();
    void setMuted(bool muted);
    void applyVolume();
    void applyBrightness();
    void applyMirror(int camera);
    void fullScreenToggle();
    void kindCommand(int id);
    void sortCommand(int id);
    void mapToggle();
    void setupCommand();
    void aboutCommand();
    void memoCommand();
    void captureCommand();
    void printCommand();
    void printPictureStep();
    void printPageStep();
    void minimiseCommand();
    void closeCommand();
    void shutdown();
    void rebuildList();
    void resetListSwitches();
    template <typename Run> void pauseAround(Run run);
    bool playerActive();
    bool fullScreenVisible() const;
    void leaveFullScreenIfShown();
    void switchFullScreenCamera();
    bool handleFullScreenKey(int key);

    // display
    void displayTick();
    void showNeedle(int position);
    void showZeroValues();
    void showTotals();
    void showSpeedOf(int second);
    void unitToggle();
    void showPlayTime(int second);

    // sliders, keys, wheel
    void positionHover();
    void positionPressed();
    void positionDragged();
    void positionReleased();
    void levelSlider(int id);
    bool handleKey(QWidget* target, int key);
    bool handleWheel(int delta);
    void showSliderTip(skin::CColorToolTip* tip, const QString& text);

    MainWindowState state_;
    int mode_ = kNoFolder;
    std::unique_ptr<BoxPrompts> ownPrompts_;
    ViewerPrompts* prompts_ = nullptr;
    std::unique_ptr<CIniFile> ini_;
    ViewerFonts fonts_;
    QPixmap background_;
    QPixmap logo_;

    player::PlayerHost mainPlayer_;
    player::PlayerHost fullScreenPlayer_;
    annotations::AnnotationStore annotations_;
    catalogue::RecordingListModel recordings_;
    drivedata::DriveData driveData_;

    std::map<int, skin::CxSkinButton*> buttons_;
    std::vector<skin::CxSkinButton*> needles_;
    int shownNeedle_ = 0;
    skin::CMySliderCtrl* position_ = nullptr;
    skin::CMySliderCtrl* volume_ = nullptr;
    skin::CMySliderCtrl* brightness_ = nullptr;
    skin::CColorToolTip* positionTip_ = nullptr;
    skin::CColorToolTip* volumeTip_ = nullptr;
    skin::CColorToolTip* brightnessTip_ = nullptr;
    skin::CSkinStatic* playTime_ = nullptr;
    skin::CSkinStatic* fileName_ = nullptr;
    skin::CSkinStatic* speed_ = nullptr;
    skin::CSkinStatic* distance_ = nullptr;
    skin::CSkinStatic* averageMax_ = nullptr;
    skin::CSkinEdit* memo_ = nullptr;
    int pressX_ = 0;
    player::RecordingFiles openFiles_; // the recording open in the main player
    QString captureFolder_;

    player::CTesVideoView* video1_ = nullptr;
    catalogue::CRecListDlg* recList_ = nullptr;
    CGraphDlg* graph_ = nullptr;
    map::CMapWindows* maps_ = nullptr;
    std::string mapProviderScript_;
    std::filesystem::path mapFolder_; // the map page files' private temp folder
    report::CPrintDlg* print_ = nullptr;
    int reportPosition_ = 0; // the second the report shows
    CVideo2Dlg* video2_ = nullptr;
    CFullScreenDlg* fullScreen_ = nullptr;

    std::map<int, QTimer*> timers_;
    bool shuttingDown_ = false;
};

} // namespace kivo::app
