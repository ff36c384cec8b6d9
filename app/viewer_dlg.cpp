/*
 * The main viewer window: a frameless, fixed-size dialog that builds its skinned buttons, labels,
 * sliders, timers and child windows, then turns user input into changes on the shared playback
 * state in state_. The constructor runs in a set order. Paths and the settings file come first,
 * then language, fonts and layout tier, then the stored settings, and only after all of these
 * buildControls, which reads fonts_ and state_. setControlState sets which controls are enabled
 * and shown for the modes kNoFolder, kFolderLoaded, kPlaying and kPaused, and a one-second tick
 * moves the needle, speed, play time and position slider during playback. An application-wide
 * event filter takes keys, wheel turns and mouse events meant for this window, the detached second
 * video window and the full-screen window. The destructor stops the timers, closes both players
 * and deletes the temporary map and report files.
 */
#include "app/viewer_dlg.h"

#include "app/child_windows.h"
#include "app/control_ids.h"
#include "app/main_buttons.h"
#include "app/settings.h"
#include "app/viewer_shared.h"
#include "drivedata/distance.h"
#include "map/map_page.h"
#include "map/map_windows.h"
#include "player/video_view.h"
#include "report/report_page.h"
#include "report/still_capture.h"
#include "resources/skin_palette.h"
#include "resources/skin_resources.h"
#include "skin/color_tooltip.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"
#include "skin/skin_slider.h"
#include "skin/skin_static.h"
#include "skin/table_text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

namespace kivo::app {

using namespace viewer;

namespace {

using i18n::Text;
using skin::tableText;
namespace pal = resources::palette;

// Resource number of the background bitmap, which paintEvent draws first at the window's origin.
constexpr int kBackground = 2001;
// Resource number of the PNG logo, which paintEvent draws over the background at kLogoPlace.
constexpr int kLogo = 213;
constexpr QPoint kLogoPlace(46, 12);
// Geometry of the first video view inside the fixed-size window; the view stays hidden until
// something shows it.
constexpr QRect kVideo1(10, 42, 800, 450);
constexpr QRect kRecList(819, 73, 198, 234);
// The range matches the width, so one slider unit is one pixel. This lets positionPressed pass the
// pixel x of the press and positionDragged pass the slider value to the same pressSecond call.
constexpr int kPositionRange = 720; // the slider's width in pixels
// Needle i takes control id kFirstNeedle + 2 * i and uses id + 1 as its second skin picture, so
// the ids step by two; for example, needle 3 uses kFirstNeedle + 6 and kFirstNeedle + 7.
constexpr int kNeedleCount = 88;
// Every needle button sits on this same rectangle, and showNeedle keeps just one of them visible
// at a time.
constexpr QRect kNeedlePlace(851, 418, 135, 112);

// Timer periods.
constexpr int kRepaintMs = 100;
// Period of the repeating display tick; it is the only timer made here that is not single-shot.
constexpr int kTickMs = 1000;
// Delay before the second video window may appear, after the kShowVideo2 timer is started.
constexpr int kVideo2DelayMs = 200;
constexpr int kPrintPicturesMs = 1000; // the map page and the players draw meanwhile
// Single-shot period of the step that prints the page.
constexpr int kPrintPageMs = 100;

// One row for each skinned push button: control id, geometry, the glyph that buttonPictures draws,
// an optional tooltip text and the Qt object name. Some pairs share the same rectangle exactly
// (play/pause, sound/noSound, ascending/descending and each kind's on/off). The code keeps one
// button of each pair shown and the other hidden, so the pair behaves as a toggle.
struct ButtonPlace {
    int id;
    QRect place;
    Glyph glyph;
    std::optional<Text> tip;
    const char* name;
};

// buildButtons makes one button per row, and button(id) looks it up in buttons_. Any id that the
// rest of the dialog looks up must therefore appear in this table.
const ButtonPlace kButtonPlaces[] = {
    {ids::kFolder, {565, 6, 52, 25}, Glyph::Folder, Text::TipSelectFolder, "folder"},
    {ids::kMap, {622, 6, 52, 25}, Glyph::Map, Text::TipMapToggle, "map"},
    {ids::kCapture, {679, 6, 52, 25}, Glyph::Capture, Text::TipCapture, "capture"},
    {ids::kPrint, {736, 6, 52, 25}, Glyph::Print, Text::TipPrint, "print"},
    {ids::kFullScreen, {793, 6, 52, 25}, Glyph::FullScreen, Text::TipFullScreen, "fullScreen"},
    {ids::kSetup, {850, 6, 52, 25}, Glyph::Setup, Text::TipConfiguration, "setup"},
    {ids::kAbout, {907, 6, 52, 25}, Glyph::About, std::nullopt, "about"},
    {ids::kMinimise, {961, 10, 24, 16}, Glyph::Minimise, Text::TipMinimise, "minimise"},
    {ids::kClose, {986, 10, 24, 16}, Glyph::Close, Text::TipTerminate, "close"},
    {ids::kCamera1Title, {298, 17, 228, 22}, Glyph::None, std::nullopt, "camera1Title"},
    {ids::kNormalOn, {820, 40, 54, 23}, Glyph::KindOn, Text::TipKindNormal, "normalOn"},
    {ids::kNormalOff, {820, 40, 54, 23}, Glyph::KindOff, Text::TipKindNormal, "normalOff"},
    {ids::kEventOn, {876, 40, 54, 23}, Glyph::KindOn, Text::TipKindEvent, "eventOn"},
    {ids::kEventOff, {876, 40, 54, 23}, Glyph::KindOff, Text::TipKindEvent, "eventOff"},
    {ids::kParkingOn, {932, 40, 54, 23}, Glyph::KindOn, Text::TipKindParking, "parkingOn"},
    {ids::kParkingOff, {932, 40, 54, 23}, Glyph::KindOff, Text::TipKindParking, "parkingOff"},
    {ids::kAscending, {985, 41, 24, 22}, Glyph::Ascending, Text::TipSortAscending, "ascending"},
    {ids::kDescending, {985, 41, 24, 22}, Glyph::Descending, Text::TipSortDescending, "descending"},
    {ids::kSlower, {10, 496, 23, 16}, Glyph::Slower, Text::TipSlower, "slower"},
    {ids::kRateLabel, {34, 496, 30, 16}, Glyph::None, Text::TipNormalRate, "rateLabel"},
    {ids::kFaster, {65, 496, 23, 16}, Glyph::Faster, Text::TipFaster, "faster"},
    {ids::kPreviousFile,
     {11, 573, 23, 16},
     Glyph::PreviousFile,
     Text::TipPreviousFile,
     "previousFile"},
    {ids::kPreviousBookmark,
     {37, 573, 23, 16},
     Glyph::PreviousBookmark,
     Text::TipPreviousBookmark,
     "previousBookmark"},
    {ids::kBack5, {63, 573, 23, 16}, Glyph::Back5, Text::TipBack5, "back5"},
    {ids::kPlay, {89, 573, 23, 16}, Glyph::Play, Text::TipPlay, "play"},
    {ids::kPause, {89, 573, 23, 16}, Glyph::Pause, Text::TipPause, "pause"},
    {ids::kForward5, {115, 573, 23, 16}, Glyph::Forward5, Text::TipForward5, "forward5"},
    {ids::kNextBookmark,
     {141, 573, 23, 16},
     Glyph::NextBookmark,
     Text::TipNextBookmark,
     "nextBookmark"},
    {ids::kNextFile, {167, 573, 23, 16}, Glyph::NextFile, Text::TipNextFile, "nextFile"},
    {ids::kSound, {688, 574, 23, 16}, Glyph::Sound, Text::TipMuteOn, "sound"},
    {ids::kNoSound, {688, 574, 23, 16}, Glyph::NoSound, Text::TipMuteOff, "noSound"},
    {ids::kMemo, {990, 317, 24, 22}, Glyph::Memo, Text::TipMemo, "memo"},
};

// Maps Qt's language onto the three languages the viewer tells apart; every other language becomes
// Other, and chooseLanguage then decides what Other means.
LocaleLanguage localeLanguage(QLocale::Language language) {
    switch (language) {
    case QLocale::English:
        return LocaleLanguage::English;
    case QLocale::Korean:
        return LocaleLanguage::Korean;
    case QLocale::Russian:
        return LocaleLanguage::Russian;
    default:
        return LocaleLanguage::Other;
    }
}

// Turns a cell height into a pixel size by taking seven eighths with integer division. For
// example, a cell of 15 gives 105 / 8 = 13 px, a cell of 11 gives 9 px and a cell of 17 gives 14
// px.
QFont makeFont(const QStringList& families, int cellHeight, bool bold) {
    QFont font;
    font.setFamilies(families);
    // A cell height holds the em and the internal leading; the em is about seven eighths.
    font.setPixelSize(cellHeight * 7 / 8);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

// Returns the five fonts of ViewerFonts for a language. Chinese puts the traditional-Chinese face
// first and uses fixed cells of 11 and 13. Every other language puts the skin's Latin face first,
// uses cells of 12 to 17, and Russian takes one pixel off each cell.
ViewerFonts fontsFor(int languageIndex) {
    const QString latin = resources::skinFontFamily();
    if (languageIndex == i18n::kChinese) {
        const QStringList families{QStringLiteral("Noto Sans CJK TC"), latin};
        return {makeFont(families, 11, false), makeFont(families, 11, true),
                makeFont(families, 13, true), makeFont(families, 11, true),
                makeFont(families, 11, false)};
    }
    // Latin letters from the Arial twin, Hangul from the Korean face beside it.
    const QStringList families{latin, QStringLiteral("Noto Sans CJK KR")};
    // Russian text is set one cell pixel smaller. For example, the 15 cell becomes 14, which gives
    // 14 * 7 / 8 = 12 px instead of 13.
    const int delta = languageIndex == i18n::kRussian ? 1 : 0;
    return {makeFont(families, 15 - delta, false), makeFont(families, 15 - delta, true),
            makeFont(families, 17 - delta, true), makeFont(families, 13 - delta, true),
            makeFont(families, 12 - delta, false)};
}

// The constructor's steps depend on each other in order: initialisePaths makes ini_ before
// readSettings uses it, and chooseLanguageAndTier sets fonts_ and languageIndex before
// buildControls uses them.
CKivoViewerDlg::CKivoViewerDlg(const ViewerOptions& options) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("KivoViewer"));
    // The window is frameless, so moving it is handled by mousePressEvent and by clicks on the
    // static labels, which start a system move.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // With no prompts supplied, the dialog makes and owns a BoxPrompts. With prompts supplied, it
    // keeps only the pointer, and the caller keeps ownership.
    if (options.prompts == nullptr) {
        ownPrompts_ = std::make_unique<BoxPrompts>();
        prompts_ = ownPrompts_.get();
    } else {
        prompts_ = options.prompts;
    }
    initialisePaths(options);
    setWindowIcon(
        QIcon(QPixmap::fromImage(resources::paintResource(resources::ResourceKind::Icon, 205))));
    chooseLanguageAndTier(options);
    // The window is pinned to kWidth by kHeight at the origin; the layout tier chosen above is
    // based on the screen, not on this size.
    setGeometry(0, 0, kWidth, kHeight);
    setFixedSize(kWidth, kHeight);
    // The home page is replaced only for Russian; every other language keeps the value already in
    // state_.
    if (state_.languageIndex == i18n::kRussian) {
        state_.homePage = std::string(kDistributorHomePage);
    }
    background_ = resources::bitmap(kBackground);
    logo_ = QPixmap::fromImage(
        resources::paintResource(resources::ResourceKind::Png, kLogo, devicePixelRatioF()));

    // Settings are read and applied to state_ before the controls are built, because the sliders
    // take their start values from state_.volume and state_.brightness, and the camera titles take
    // their mirror flags from state_.
    ViewerSettings settings;
    readSettings(*ini_, settings);
    applySettings(settings, state_);
    // Hardware decoding is set on the player class, not on one player, before the two players are
    // made in buildChildWindows.
    player::ChannelPlayer::setHardwareDecoding(settings.hardwareDecoding);

    buildControls();
    // eventFilter dereferences position_, recList_, video2_ and fullScreen_, so the filter is
    // installed only after buildControls has made them.
    qApp->installEventFilter(this);
    // Starts in the no-folder mode, which hides the first video view and the recording list and
    // resets the kind and sort switches.
    setControlState(kNoFolder);
    // Sets the sound buttons to the unmuted state; muted() reads its answer from which of the two
    // buttons is visible.
    setMuted(false);
}

// Removes the event filter first, so no event reaches members that are being torn down, then stops
// every timer so none expires during destruction.
CKivoViewerDlg::~CKivoViewerDlg() {
    qApp->removeEventFilter(this);
    for (auto& [number, t] : timers_) {
        t->stop();
    }
    mainPlayer_.close();
    fullScreenPlayer_.close();
    // An empty mapFolder_ means no temporary folder was made, so there are no page files to
    // delete; the report files are deleted under the same condition.
    if (!mapFolder_.empty()) {
        map::deleteMapPageFiles(mapFolder_);
        report::deleteReportFiles(pageFolder());
    }
}

// Works out the folders and files the viewer uses. programFolder always ends in a slash, so
// settingsFilePath can append to it.
void CKivoViewerDlg::initialisePaths(const ViewerOptions& options) {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    state_.programFolder = (program.absolutePath() + QLatin1Char('/')).toStdString();
    state_.programName = program.completeBaseName().toStdString();
    // Some platforms report no runtime location; the temp location is used instead, and
    // kivoviewer/ is added under whichever one is found.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    }
    state_.driveRoot = (runtime + QStringLiteral("/kivoviewer/")).toStdString();
    // A capture folder given in the options wins; otherwise report::captureFolder chooses from the
    // program folder and the user's pictures location.
    captureFolder_ = options.captureFolder.empty()
                         ? report::captureFolder(
                               program.absolutePath(),
                               QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
                         : QString::fromStdString(options.captureFolder);
    mapProviderScript_ = options.mapProviderScript;
    // ini_ has to exist before the constructor reads settings and before buildMapWindows reads the
    // map settings.
    ini_ = std::make_unique<CIniFile>(
        options.settingsFile.empty() ? settingsFilePath(state_.programFolder, state_.programName)
                                     : options.settingsFile);
}

// A language given in the options wins. Otherwise the user language (the first UI language, or
// none if the list is empty) and the system language (from the LANG environment variable) both go
// to chooseLanguage.
void CKivoViewerDlg::chooseLanguageAndTier(const ViewerOptions& options) {
    LanguageChoice choice;
    if (options.language) {
        choice = *options.language;
    } else {
        const QStringList ui = QLocale::system().uiLanguages();
        const LocaleLanguage user =
            localeLanguage(QLocale(ui.isEmpty() ? QString() : ui.front()).language());
        const LocaleLanguage system =
            localeLanguage(QLocale(QString::fromLocal8Bit(qgetenv("LANG"))).language());
        choice = chooseLanguage(user, system);
    }
    state_.languageIndex = choice.languageIndex;
    state_.useMiles = choice.useMiles;
    // Missing translations leave Qt's own dialogs in English, nothing worse.
    (void)installQtTranslations(state_.languageIndex);
    // With no primary screen, the window's own size is used to pick the layout tier.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->size() : QSize(kWidth, kHeight);
    state_.layoutTier = layoutTierFor(size.width(), size.height());
    fonts_ = fontsFor(state_.languageIndex);
}

// Returns null for a number that startTimers never registered; every call in this document asks
// for a registered number.
QTimer* CKivoViewerDlg::timer(int number) {
    const auto it = timers_.find(number);
    return it == timers_.end() ? nullptr : it->second;
}

// Only ids from kButtonPlaces are present in buttons_; the needle buttons live in needles_
// instead.
skin::CxSkinButton* CKivoViewerDlg::button(int id) const {
    return buttons_.at(id);
}

// Mute is not stored as a flag; it is whether the noSound button is shown. isVisibleTo(this) keeps
// the answer correct while the dialog itself is hidden or minimised.
bool CKivoViewerDlg::muted() const {
    return button(ids::kNoSound)->isVisibleTo(this);
}

// ---- building ----

void CKivoViewerDlg::buildControls() {
    // buildChildWindows must run before startTimers, because startTimers calls
    // maps_->startStartupTimers and the timer callbacks use video2_ and the players.
    buildButtons();
    buildTexts();
    buildSliders();
    buildChildWindows();
    startTimers();
}

// Each table button is skinned, placed and connected so that a click calls command with its id.
// The kind buttons, camera title and rate label then get their own text and fonts, and finally the
// needle buttons are made.
void CKivoViewerDlg::buildButtons() {
    const int lang = state_.languageIndex;
    for (const ButtonPlace& b : kButtonPlaces) {
        auto* button = new skin::CxSkinButton(b.id, skin::CxSkinButton::Push, this);
        button->setObjectName(QString::fromLatin1(b.name));
        // buttonPictures draws the glyph at the button's own size, and the four pictures go into
        // setPictures in the order returned.
        const ButtonPictures pictures = buttonPictures(b.glyph, b.place.size());
        button->setPictures(pictures[0], pictures[1], pictures[2], pictures[3]);
        button->setGeometry(b.place);
        button->setFont(fonts_.small);
        button->setTextColor(QColor(205, 205, 205));
        button->setActiveTextColor(pal::kHighlight);
        button->setDisabledTextColor(QColor(95, 95, 95));
        // Buttons never take the keyboard focus, so key presses stay with the window and reach
        // handleKey through the event filter.
        button->setFocusPolicy(Qt::NoFocus);
        if (b.tip) {
            button->setToolTip(tableText(*b.tip, lang));
        }
        connect(button, &QAbstractButton::clicked, this, [this, id = b.id] { command(id); });
        buttons_[b.id] = button;
    }
    // Both buttons of each kind pair get the same caption and bold font, so swapping which one is
    // shown changes only the skin.
    for (const KindPair& k : kKindPairs) {
        for (int id : {k.on, k.off}) {
            button(id)->setText(tableText(k.caption, lang));
            button(id)->setFont(fonts_.smallBold);
            // The hand over the kind buttons says they switch something.
            connect(button(id), &skin::CxSkinButton::drawnActive, this,
                    [this, id] { button(id)->setCursor(Qt::PointingHandCursor); });
            connect(button(id), &skin::CxSkinButton::drawnIdle, this,
                    [this, id] { button(id)->setCursor(Qt::ArrowCursor); });
        }
    }
    button(ids::kCamera1Title)->setFont(fonts_.bold);
    button(ids::kCamera1Title)
        ->setText(qs(cameraTitle(i18n::text(Text::Camera1, lang), state_.mirrorCam1)));
    button(ids::kRateLabel)->setFont(fonts_.smallBold);
    button(ids::kRateLabel)->setGreyWhenDisabled(true);
    // 88 disabled buttons are stacked on one rectangle and are transparent to the mouse, so clicks
    // fall through to the window below. Each holds one needle picture, and showNeedle keeps one of
    // them visible.
    for (int i = 0; i < kNeedleCount; ++i) {
        const int id = ids::kFirstNeedle + 2 * i;
        auto* needle = new skin::CxSkinButton(id, skin::CxSkinButton::Push, this);
        needle->setObjectName(QStringLiteral("needle%1").arg(i));
        needle->setSkin(id, id + 1, id, id);
        needle->setGeometry(kNeedlePlace);
        needle->setAttribute(Qt::WA_TransparentForMouseEvents);
        needle->hide();
        needle->setEnabled(false);
        needles_.push_back(needle);
    }
    // showNeedle hides whichever needle shownNeedle_ names, so the needle visible at start must be
    // the one it names.
    needles_[0]->show();
}

// Every static text made here is transparent and forwards clicks. A click on the speed digits
// switches between kilometres and miles, and a click on any other static starts a system move, so
// the labels drag the frameless window like the background does.
skin::CSkinStatic* CKivoViewerDlg::makeStatic(int id, const char* name, const QRect& place,
                                              const QFont& font, const QColor& colour,
                                              int alignment) {
    auto* text = new skin::CSkinStatic(id, this);
    text->setObjectName(QString::fromLatin1(name));
    text->setGeometry(place);
    text->setTransparent(true);
    text->setFontObject(font);
    text->setTextColor(colour);
    text->setTextFormat(alignment);
    connect(text, &skin::CSkinStatic::clicked, this, [this](int controlId) {
        if (controlId == ids::kSpeedDigits) {
            unitToggle();
        } else if (windowHandle() != nullptr) {
            windowHandle()->startSystemMove();
        }
    });
    return text;
}

void CKivoViewerDlg::buildTexts() {
    const int lang = state_.languageIndex;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    playTime_ =
        makeStatic(28001, "playTime", {202, 571, 90, 20}, fonts_.bold, Qt::white, Qt::AlignCenter);
    playTime_->setToolTip(tableText(Text::TipPlayTime, lang));
    fileName_ =
        makeStatic(28002, "fileName", {294, 571, 250, 20}, fonts_.normal, pal::kGreyText, left);
    fileName_->setToolTip(tableText(Text::TipVideoFile, lang));
    makeStatic(28003, "impactLabel", {8, 524, 51, 18}, fonts_.small, pal::kGreyText, left)
        ->setText(tableText(Text::Impact, lang));
    makeStatic(28004, "speedLabel", {8, 544, 51, 18}, fonts_.small, pal::kGreyText, left)
        ->setText(tableText(Text::Speed, lang));
    makeStatic(28005, "memoTitle", {834, 315, 156, 26}, fonts_.bold, pal::kGreyText, left)
        ->setText(tableText(Text::Memo, lang));
    // The speed digits are the one clickable static, which is why they get the hand cursor.
    speed_ = makeStatic(ids::kSpeedDigits, "speedDigits", {887, 526, 63, 15}, fonts_.smallBold,
                        pal::kHighlight, Qt::AlignCenter);
    speed_->setCursor(Qt::PointingHandCursor);
    makeStatic(28006, "distanceLabel", {826, 548, 94, 20}, fonts_.small, pal::kGreyText, left)
        ->setText(tableText(Text::TotalMileage, lang));
    distance_ =
        makeStatic(28007, "distanceValue", {916, 548, 97, 20}, fonts_.smallBold, Qt::white, right);
    makeStatic(28008, "averageMaxLabel", {826, 569, 94, 20}, fonts_.small, pal::kGreyText, left)
        ->setText(tableText(Text::AverageMaxSpeed, lang));
    averageMax_ = makeStatic(28009, "averageMaxValue", {916, 569, 97, 20}, fonts_.smallBold,
                             Qt::white, right);
    // The memo box is read-only and only shows text; setControlState clears it and disables the
    // memo button when no file is open.
    memo_ = new skin::CSkinEdit(ids::kMemoText, this);
    memo_->setObjectName(QStringLiteral("memoText"));
    memo_->setGeometry(824, 343, 188, 47);
    memo_->setReadOnly(true);
    memo_->setFontHeight(13, false);
    memo_->setTextColor(QColor(220, 220, 220));
    memo_->setBackgroundColor(pal::kWindow);
}

// The make lambda skins, sizes, ranges, places and labels a slider. The position slider uses its
// own width as its range, while the volume and brightness sliders both use kLevelRange.
void CKivoViewerDlg::buildSliders() {
    const auto make = [this](int id, const char* name, int track, QPoint at, int width, int range,
                             Text tip) {
        auto* slider = new skin::CMySliderCtrl(id, this);
        slider->setObjectName(QString::fromLatin1(name));
        slider->setSkin(track, 2003, width, 14, 8, 14);
        slider->setRange(range);
        slider->move(at);
        slider->setToolTip(tableText(tip, state_.languageIndex));
        return slider;
    };
    position_ = make(ids::kPositionSlider, "position", 2004, {90, 497}, kPositionRange,
                     kPositionRange, Text::TipPlayTime);
    // The position slider drops the fixed tooltip given by make, because positionTip_ shows the
    // second under the cursor instead.
    position_->setToolTip(QString());
    brightness_ = make(ids::kBrightnessSlider, "brightness", 2005, {580, 575}, 100, kLevelRange,
                       Text::TipBrightness);
    // The stored level may be above the slider's range, so it is clamped for display;
    // state_.brightness itself keeps its value.
    brightness_->setValue(std::min(state_.brightness, kLevelRange));
    volume_ =
        make(ids::kVolumeSlider, "volume", 2005, {712, 575}, 100, kLevelRange, Text::TipVolume);
    volume_->setValue(std::min(state_.volume, kLevelRange));

    // Each slider's value tip is a small coloured window sized to its longest text, which
    // showSliderTip moves to the cursor.
    const auto tip = [this](const char* name, QSize size) {
        auto* t = new skin::CColorToolTip(size, this);
        t->setObjectName(QString::fromLatin1(name));
        t->setTextColor(Qt::white);
        t->setBackgroundColor(pal::kRaised);
        t->setTipFont(fonts_.normal);
        return t;
    };
    positionTip_ = tip("positionTip", {46, 20});
    volumeTip_ = tip("volumeTip", {20, 20});
    brightnessTip_ = tip("brightnessTip", {30, 20});

    // The position slider's four signals drive hovering, pressing, dragging and releasing, which
    // together make up the seek.
    connect(position_, &skin::CMySliderCtrl::hovered, this, [this] { positionHover(); });
    connect(position_, &skin::CMySliderCtrl::pressed, this, [this] { positionPressed(); });
    connect(position_, &skin::CMySliderCtrl::dragged, this, [this] { positionDragged(); });
    connect(position_, &skin::CMySliderCtrl::released, this, [this] { positionReleased(); });
    // Volume and brightness share one handler for press, drag and release; the slot tells the two
    // sliders apart by the id it receives.
    for (skin::CMySliderCtrl* level : {volume_, brightness_}) {
        for (auto signal : {&skin::CMySliderCtrl::pressed, &skin::CMySliderCtrl::dragged,
                            &skin::CMySliderCtrl::released}) {
            connect(level, signal, this, [this](int id) { levelSlider(id); });
        }
    }
}

// The recording list stays hidden until a folder is loaded. The second video window is raised so
// it sits above the first view. The main player draws into the first view and the second window's
// area, and the full-screen player draws into the two areas of the full-screen window.
void CKivoViewerDlg::buildChildWindows() {
    recList_ = new catalogue::CRecListDlg(*this, recordings_, state_.languageIndex, this);
    recList_->setGeometry(kRecList);
    recList_->hide();
    graph_ = new CGraphDlg(this, this);
    buildMapWindows();
    video1_ = new player::CTesVideoView(QStringLiteral("Video window 1"), this);
    video1_->setObjectName(QStringLiteral("videoWindow1"));
    video1_->setGeometry(kVideo1);
    video1_->hide();
    // The second window's callback mirrors camera 2, as the key 2 does in handleKey.
    video2_ = new CVideo2Dlg(this, [this] { mirrorToggle(2); });
    video2_->setTitleFont(fonts_.smallBold);
    video2_->setTitle(
        qs(cameraTitle(i18n::text(Text::Camera2, state_.languageIndex), state_.mirrorCam2)));
    video2_->findChild<QWidget*>(QStringLiteral("video2Zoom"))
        ->setToolTip(tableText(Text::TipZoomToggle, state_.languageIndex));
    video2_->raise();
    fullScreen_ = new CFullScreenDlg(this);
    mainPlayer_.initialise(video1_, video2_->videoArea());
    fullScreenPlayer_.initialise(fullScreen_->area(0), fullScreen_->area(1));
}

// A provider script given in the options replaces the one from the map settings. The page files
// are written into a private temporary folder that the destructor later deletes.
void CKivoViewerDlg::buildMapWindows() {
    MapSettings settings;
    readMapSettings(*ini_, settings);
    map::MapPageOptions page = map::mapPageOptions(settings, state_.languageIndex);
    if (!mapProviderScript_.empty()) {
        page.providerScript = mapProviderScript_;
    }
    mapFolder_ = map::privateTempFolder();
    // Without a temp folder the windows still exist; their page never loads and they stay empty.
    if (!mapFolder_.empty()) {
        (void)map::writeMapPageFiles(mapFolder_, page);
    }
    maps_ = new map::CMapWindows(this, state_.map, mapFolder_);
    // Keys pressed in the map windows are passed on with the dialog itself as the target. The
    // dialog is not inside the recording list, so such keys skip the list and go straight to the
    // shared key switch.
    connect(maps_, &map::CMapWindows::keyCommand, this, [this](int key) { handleKey(this, key); });
}

// Each timer is registered in timers_ under its number for timer(). Single-shot timers run their
// callback once per start() call.
void CKivoViewerDlg::startTimers() {
    const auto make = [this](int number, int periodMs, bool oneShot, auto onExpiry) {
        auto* t = new QTimer(this);
        t->setObjectName(QStringLiteral("timer%1").arg(number));
        t->setInterval(periodMs);
        t->setSingleShot(oneShot);
        connect(t, &QTimer::timeout, this, onExpiry);
        timers_[number] = t;
        return t;
    };
    // Each slider change restarts this single-shot timer. 100 ms later it redraws the position
    // slider and resets the volume and brightness sliders from state_.
    make(kRepaintSliders, kRepaintMs, true, [this] {
        position_->update();
        volume_->setValue(std::min(state_.volume, kLevelRange));
        brightness_->setValue(std::min(state_.brightness, kLevelRange));
    });
    make(kDisplayTick, kTickMs, false, [this] { displayTick(); });
    // The second video window appears only if full screen is not showing and the open file has
    // more than one video stream.
    make(kShowVideo2, kVideo2DelayMs, true, [this] {
        if (!fullScreenVisible() && mainPlayer_.videoStreamCount() > 1) {
            video2_->placeAndShow();
        }
    });
    // Timers 4, 5 and 6 are the map windows' own.
    maps_->startStartupTimers();
    make(kPrintPictures, kPrintPicturesMs, true, [this] { printPictureStep(); });
    make(kPrintPage, kPrintPageMs, true, [this] { printPageStep(); });
    // A zero-interval single-shot timer: once started, it clears commandLock on the next pass of
    // the event loop.
    make(kCommandLock, 0, true, [this] { state_.commandLock = false; });
}

// ---- control state ----

void CKivoViewerDlg::setControlState(int mode) {
    mode_ = mode;
    // Both no-folder and folder-loaded mean no file is open. A durationSeconds of -1 marks this,
    // and positionPressed, positionReleased and unitToggle check for it.
    if (mode == kNoFolder || mode == kFolderLoaded) {
        timer(kDisplayTick)->stop();
        maps_->stopFollow();
        state_.durationSeconds = -1;
        state_.currentEntry = -1;
        position_->setValue(0);
        timer(kRepaintSliders)->start();
        video2_->hide();
        graph_->hide();
        button(ids::kMemo)->setEnabled(false);
        memo_->setText(QString());
        playTime_->setText(QString());
        fileName_->setText(QString());
        driveData_ = {};
        showZeroValues();
        // With nothing playing, the pause button is the one shown over the shared play/pause
        // place.
        button(ids::kPause)->show();
        button(ids::kPlay)->hide();
        showNeedle(0);
    }
    // Only the no-folder mode also closes the annotations, resets the row and play rate, hides the
    // view, list and map rules, and restores the list switches to their defaults.
    if (mode == kNoFolder) {
        annotations_.close();
        state_.currentRow = -1;
        state_.rateIndex = kNormalRateIndex;
        video1_->hide();
        recList_->hide();
        maps_->rules().hideAll();
        resetListSwitches();
    }
    if (mode == kFolderLoaded) {
        recList_->show();
        recList_->setEnabled(true);
        button(ids::kMap)->setEnabled(true);
    }
    // controlEnables decides from the mode, whether full screen is showing and whether the
    // annotations hold bookmark flags; the bookmark buttons depend on that last input.
    const ControlEnables e =
        controlEnables(mode, fullScreenVisible(), annotations_.hasBookmarkFlags());
    button(ids::kCapture)->setEnabled(e.captureAndPrint);
    button(ids::kPrint)->setEnabled(e.captureAndPrint);
    button(ids::kFullScreen)->setEnabled(e.fullScreen);
    for (const KindPair& k : kKindPairs) {
        button(k.on)->setEnabled(e.kindAndSort);
        button(k.off)->setEnabled(e.kindAndSort);
    }
    button(ids::kAscending)->setEnabled(e.kindAndSort);
    button(ids::kDescending)->setEnabled(e.kindAndSort);
    for (int id : {ids::kPreviousFile, ids::kBack5, ids::kPause, ids::kPlay, ids::kForward5,
                   ids::kNextFile}) {
        button(id)->setEnabled(e.transport);
    }
    button(ids::kPreviousBookmark)->setEnabled(e.bookmarks);
    button(ids::kNextBookmark)->setEnabled(e.bookmarks);
    button(ids::kMemo)->setEnabled(e.memo);
    showRateControls();
}

// Shows every recording kind and sorts ascending, showing the matching on and ascending buttons
// and hiding their partners.
void CKivoViewerDlg::resetListSwitches() {
    for (const KindPair& k : kKindPairs) {
        (void)recordings_.setKindShown(k.kind, true);
        button(k.on)->show();
        button(k.off)->hide();
    }
    recordings_.setAscending(true);
    button(ids::kAscending)->show();
    button(ids::kDescending)->hide();
}

// The rate label is enabled only when a folder exists and rateControls allows it. Slower and
// faster also need an open file, which means playing or paused.
void CKivoViewerDlg::showRateControls() {
    const RateControls r = rateControls(state_.rateIndex);
    const bool open = mode_ == kPlaying || mode_ == kPaused;
    button(ids::kRateLabel)->setText(qs(i18n::kRateLabels[state_.rateIndex]));
    button(ids::kRateLabel)->setEnabled(r.labelEnabled && mode_ != kNoFolder);
    button(ids::kSlower)->setEnabled(open && r.slowerEnabled);
    button(ids::kFaster)->setEnabled(open && r.fasterEnabled);
}

// ---- display ----

void CKivoViewerDlg::showPlayTime(int second) {
    // With no open file, durationSeconds is -1, and it is passed as 0 so the text never shows a
    // negative total.
    playTime_->setText(qs(drivedata::playTimeText(second, std::max(state_.durationSeconds, 0))));
}

void CKivoViewerDlg::showNeedle(int position) {
    // Out-of-range positions snap to the ends: 100 becomes 87 and -3 becomes 0.
    position = std::clamp(position, 0, kNeedleCount - 1);
    if (position != shownNeedle_) {
        // The new needle is shown before the old one is hidden, and nothing changes when the
        // position is the same.
        needles_[static_cast<std::size_t>(position)]->show();
        needles_[static_cast<std::size_t>(shownNeedle_)]->hide();
        shownNeedle_ = position;
    }
}

// Shows zero speed, distance and average/maximum in the current unit; this is used when no file is
// open.
void CKivoViewerDlg::showZeroValues() {
    speed_->setText(qs(drivedata::speedText(0, state_.useMiles)));
    distance_->setText(qs(drivedata::distanceText(0, state_.useMiles)));
    averageMax_->setText(qs(drivedata::averageMaxText(0, 0, state_.useMiles)));
}

// Shows the totals of the loaded drive data in the current unit.
void CKivoViewerDlg::showTotals() {
    distance_->setText(qs(drivedata::distanceText(driveData_.totalDistance, state_.useMiles)));
    averageMax_->setText(qs(
        drivedata::averageMaxText(driveData_.averageSpeed, driveData_.maxSpeed, state_.useMiles)));
}

void CKivoViewerDlg::showSpeedOf(int second) {
    const SecondDisplay d =
        secondDisplay(driveData_, second, state_.durationSeconds, state_.useMiles);
    speed_->setText(qs(d.speed));
}

// Runs once a second during playback and reads the player's current second. Once that reaches the
// duration, fileCommand(true) takes over and this tick updates nothing more.
void CKivoViewerDlg::displayTick() {
    state_.currentSecond = playerSecond();
    if (state_.currentSecond >= state_.durationSeconds) {
        fileCommand(true);
        return;
    }
    const SecondDisplay d =
        secondDisplay(driveData_, state_.currentSecond, state_.durationSeconds, state_.useMiles);
    showNeedle(d.needle);
    playTime_->setText(qs(d.playTime));
    speed_->setText(qs(d.speed));
    // While the user drags the position slider, the tick leaves it alone, so the thumb does not
    // jump back under the mouse.
    if (!state_.positionDragging) {
        position_->setValue(sliderValueOf(annotations_.sliderTicks(), state_.currentSecond));
    }
}

// Flips the unit. A durationSeconds of zero or more means a file is open, so its totals and the
// speed at the current second are redrawn; otherwise the zeros are redrawn in the new unit.
void CKivoViewerDlg::unitToggle() {
    state_.useMiles = !state_.useMiles;
    if (state_.durationSeconds >= 0) {
        showTotals();
        showSpeedOf(state_.currentSecond);
    } else {
        showZeroValues();
    }
}

// ---- sliders ----

void CKivoViewerDlg::showSliderTip(skin::CColorToolTip* tip, const QString& text) {
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    if (rect().contains(cursor)) {
        tip->showAt(text, cursor.x(), cursor.y());
    } else {
        tip->hideTip();
    }
}

// Converts the cursor's x on the slider into a second with hoverSecond; with no open file, the tip
// shows second zero.
void CKivoViewerDlg::positionHover() {
    const int x = position_->mapFromGlobal(QCursor::pos()).x();
    const int second = hoverSecond(annotations_.sliderTicks(), state_.durationSeconds, x);
    showSliderTip(positionTip_, qs(minutesSeconds(state_.durationSeconds < 0 ? 0 : second)));
}

// Starts a seek using the pixel x saved by eventFilter on the mouse press. That pixel can be used
// as a slider value because the range equals the width.
void CKivoViewerDlg::positionPressed() {
    if (state_.durationSeconds < 0) {
        return;
    }
    state_.positionDragging = true;
    state_.seekSecond = pressSecond(annotations_.sliderTicks(), annotations_.pixelsPerSecond(),
                                    state_.durationSeconds, pressX_);
    position_->setValue(sliderValueOf(annotations_.sliderTicks(), state_.seekSecond));
    timer(kRepaintSliders)->start();
    showSliderTip(positionTip_, qs(minutesSeconds(state_.seekSecond)));
}

// While dragging, the seek second follows the slider's value; the players are not moved until the
// release.
void CKivoViewerDlg::positionDragged() {
    if (state_.durationSeconds < 0) {
        return;
    }
    state_.seekSecond = pressSecond(annotations_.sliderTicks(), annotations_.pixelsPerSecond(),
                                    state_.durationSeconds, position_->value());
    showSliderTip(positionTip_, qs(minutesSeconds(state_.seekSecond)));
}

// Ends the drag. With no open file, the slider goes back to zero. Otherwise the seek second is
// limited to the duration, both players seek to it in milliseconds, and the needle, speed, play
// time and map follow it right away without waiting for the next tick.
void CKivoViewerDlg::positionReleased() {
    state_.positionDragging = false;
    if (state_.durationSeconds < 0) {
        position_->setValue(0);
        return;
    }
    state_.seekSecond = std::min(state_.seekSecond, state_.durationSeconds);
    position_->setValue(sliderValueOf(annotations_.sliderTicks(), state_.seekSecond));
    timer(kRepaintSliders)->start();
    if (playerActive()) {
        mainPlayer_.seekMs(static_cast<std::int64_t>(state_.seekSecond) * kMsPerSecond);
        fullScreenPlayer_.seekMs(static_cast<std::int64_t>(state_.seekSecond) * kMsPerSecond);
    }
    const SecondDisplay d =
        secondDisplay(driveData_, state_.seekSecond, state_.durationSeconds, state_.useMiles);
    showNeedle(d.needle);
    speed_->setText(qs(d.speed));
    state_.currentSecond = state_.seekSecond;
    showPlayTime(state_.currentSecond);
    maps_->rules().followSecond(state_.currentSecond, state_.durationSeconds, driveData_.fixes);
}

// Also sets the wheel target, so later wheel turns adjust the same slider. Moving the volume
// always unmutes. The brightness tip shows the value scaled and offset, not the raw slider value.
void CKivoViewerDlg::levelSlider(int id) {
    if (id == ids::kVolumeSlider) {
        state_.wheelTarget = WheelTarget::Volume;
        state_.volume = volume_->value();
        setMuted(false);
        showSliderTip(volumeTip_, QString::number(state_.volume));
    } else {
        state_.wheelTarget = WheelTarget::Brightness;
        state_.brightness = brightness_->value();
        applyBrightness();
        showSliderTip(brightnessTip_,
                      QString::number(state_.brightness * kBrightnessScale - kBrightnessOffset));
    }
}

// ---- keys, wheel, mouse ----

bool CKivoViewerDlg::handleKey(QWidget* target, int key) {
    state_.wheelTarget = WheelTarget::None;
    if (recList_->isAncestorOf(target) && recList_->handleKey(key)) {
        return true;
    }
    switch (key) {
    case Qt::Key_Space:
        if (playerActive()) {
            pauseOrPlay();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (playerActive()) {
            enterOnPlayingRow();
        }
        return true;
    case Qt::Key_Escape:
        if (playerActive()) {
            leaveFullScreenIfShown();
        }
        return true;
    case Qt::Key_1:
    case Qt::Key_2:
        mirrorToggle(key == Qt::Key_1 ? 1 : 2);
        return true;
    default:
        return false;
    }
}

// delta is the wheel's vertical angle delta. Without a target, the turn is left unhandled and
// reaches the widget under the cursor.
bool CKivoViewerDlg::handleWheel(int delta) {
    switch (state_.wheelTarget) {
    case WheelTarget::Volume:
        state_.volume = wheelStep(state_.volume, delta);
        volume_->setValue(std::min(state_.volume, kLevelRange));
        setMuted(false);
        return true;
    case WheelTarget::Brightness:
        state_.brightness = wheelStep(state_.brightness, delta);
        brightness_->setValue(std::min(state_.brightness, kLevelRange));
        applyBrightness();
        return true;
    case WheelTarget::None:
        break;
    }
    return false;
}

bool CKivoViewerDlg::eventFilter(QObject* watched, QEvent* event) {
    // Every object of the application passes here, the browser engine's internal ones too, whose
    // types are not all known to this program: look at the input events only.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // After shutdown has begun, input passes through untouched.
    if (widget == nullptr || shuttingDown_) {
        return false;
    }
    // The full-screen window takes keys only: a key press resets the wheel target, a click or
    // wheel turn is swallowed, and mouse moves and releases pass through.
    if (widget->window() == fullScreen_) {
        // The full-screen window takes keys only: clicks and wheel turns on it do nothing.
        switch (event->type()) {
        case QEvent::KeyPress:
            state_.wheelTarget = WheelTarget::None;
            return handleFullScreenKey(static_cast<QKeyEvent*>(event)->key());
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
    // A detached second video window is a window of its own; its keys are the main window's.
    if (widget->window() != this && widget->window() != video2_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(widget, static_cast<QKeyEvent*>(event)->key());
    case QEvent::Wheel:
        // The wheel is consumed only when a volume or brightness target is set.
        return handleWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
    case QEvent::MouseButtonPress:
        // Saves the press x in slider pixels for positionPressed; the event itself still reaches
        // the slider.
        if (widget == position_) {
            pressX_ = static_cast<int>(static_cast<QMouseEvent*>(event)->position().x());
        }
        break;
    case QEvent::MouseButtonRelease:
        if (widget == position_) {
            // A press that ends where it began moves nothing: the drag is over all the same.
            QTimer::singleShot(0, this, [this] {
                if (state_.positionDragging && !position_->pressing()) {
                    state_.positionDragging = false;
                }
            });
        }
        break;
    case QEvent::MouseMove:
        // Moving over the bare background clears the wheel target; moving over the position slider
        // while it is not being dragged updates the hover tip.
        if (widget == this) {
            state_.wheelTarget = WheelTarget::None; // over the bare background
        } else if (widget == position_ && !position_->dragging()) {
            positionHover();
        }
        break;
    default:
        break;
    }
    // Every mouse event handled here still goes on to its widget; only some key presses and wheel
    // turns are consumed.
    return false;
}

// A left press anywhere on the background drags the frameless window by handing the move to the
// system.
void CKivoViewerDlg::mousePressEvent(QMouseEvent* event) {
    state_.wheelTarget = WheelTarget::None;
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr) {
        windowHandle()->startSystemMove();
    }
}

void CKivoViewerDlg::changeEvent(QEvent* event) {
    // An activated window takes the focus, unless the click that activated it already gave it
    // to a child (on X11 the activation can arrive after that click).
    if (event->type() == QEvent::ActivationChange && isActiveWindow() &&
        (focusWidget() == nullptr || focusWidget() == this)) {
        setFocus();
    }
    QDialog::changeEvent(event);
}

// The drag is accepted only when it carries exactly one local path and folderToLoad finds a folder
// for it.
void CKivoViewerDlg::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile() &&
        folderToLoad(urls.front().toLocalFile().toStdString())) {
        event->acceptProposedAction();
    }
}

// Only the first URL is used, and it loads only if folderToLoad finds a folder for it.
void CKivoViewerDlg::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) {
        return;
    }
    if (const auto folder = folderToLoad(urls.front().toLocalFile().toStdString())) {
        event->acceptProposedAction();
        // The loading box runs its own loop: leave the drop first.
        QTimer::singleShot(0, this, [this, f = QString::fromStdString(*folder)] { loadFolder(f); });
    }
}

// Draws the background bitmap at the origin and the logo at its fixed place; a resource that
// failed to load is skipped.
void CKivoViewerDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!background_.isNull()) {
        painter.drawPixmap(0, 0, background_);
    }
    if (!logo_.isNull()) {
        painter.drawPixmap(kLogoPlace, logo_);
    }
}

} // namespace kivo::app
