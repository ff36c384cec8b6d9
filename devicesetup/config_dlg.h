#pragma once

#include "devicesetup/setup_controller.h"
#include "devicesetup/setup_sliders.h"
#include "skin/owned_dialog.h"

#include <QFont>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kivo::skin {
class CxSkinButton;
class CMySliderCtrl;
class CSkinEdit;
class CSkinStatic;
} // namespace kivo::skin

namespace kivo::devicesetup {

// What the setup window asks and tells through the skinned message box and the folder picker.
// The window is disabled while a box is up; the box sits where every box of the viewer does,
// at the centre of the main window's layout.
class SkinnedSetupPrompts : public SetupPrompts {
public:
    SkinnedSetupPrompts(QWidget* window, QWidget* mainWindow, int languageIndex)
        : window_(window), mainWindow_(mainWindow), languageIndex_(languageIndex) {}
    void warn(i18n::Text message, const std::string& detail) override;
    void inform(i18n::Text message) override;
    bool ask(i18n::Text question) override;
    std::optional<std::string> pickFolder(const std::string& startFolder) override;

private:
    int show(int kind, i18n::Text message, const std::string& detail);

    QPointer<QWidget> window_;
    QPointer<QWidget> mainWindow_;
    int languageIndex_;
};

// The camera's setup window: pages chosen from a menu, every click or slider move a held value
// at once; loading, saving and the folder go through the SetupController.
class CConfigExDlg : public skin::COwnedDialog {
    Q_OBJECT
public:
    static constexpr int kSaveId = 1088;
    static constexpr int kDefaultId = 1089;
    static constexpr int kPathId = 1090;
    static constexpr int kCancelId = 1064;
    static constexpr int kZoneSelectId = 1114;
    static constexpr int kLanguageSelectId = 1115;
    static constexpr int kFirstMenuId = 1156;
    static constexpr int kPageCount = 6;
    static constexpr int kLcdPage = 3;
    // Boxes the window names itself.
    static constexpr int kPathBoxId = 1300;
    static constexpr int kDateBoxId = 1301;
    static constexpr int kTimeBoxId = 1302;
    static constexpr int kZoneBoxId = 1303;
    static constexpr int kLanguageBoxId = 1304;
    static constexpr int kVersionId = 1305;
    // A slider's value box is its id plus this.
    static constexpr int kValueBoxOffset = 1000;

    // setupFolder and lastPicked belong to the main window and outlive this one; prompts answer
    // for the user (the skinned boxes when none are given).
    CConfigExDlg(QWidget* owner, int languageIndex, const QFont& font, std::string& setupFolder,
                 std::string& lastPicked, const app::CIniFile* settings,
                 SetupPrompts* prompts = nullptr);
    ~CConfigExDlg() override;

    // Lays out the defaults and loads the folder's files; false when no folder could be had.
    bool start();
    // start(), then the window until it closes.
    int exec() override;

    SetupRecord& record() { return controller_.record(); }
    int currentPage() const { return page_; }
    void showPage(int page);
    // Puts every held value into its controls.
    void refresh();
    // The clock the Time page and the clock file take; the computer's unless a test sets one.
    void setClock(std::function<LocalDateTime()> clock) { clock_ = std::move(clock); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct PageItem {
        QWidget* widget;
        int page;
        Setting availability;
    };
    struct Option {
        skin::CxSkinButton* button;
        Setting setting;
        std::string value;
    };
    struct Switch {
        skin::CxSkinButton* off;
        skin::CxSkinButton* on;
        Setting setting;
        int page;
        bool onLook = false;
    };
    struct SliderUi {
        const SliderRule* rule;
        skin::CMySliderCtrl* slider;
        skin::CSkinEdit* valueBox;
        std::vector<skin::CSkinStatic*> labels;
    };

    // Layout, one row at a time.
    void layOutFrame();
    void layOutPages();
    skin::CSkinStatic* rowLabel(int page, int y, i18n::Text text, Setting setting);
    void optionRow(int page, int& y, i18n::Text label, Setting setting,
                   std::initializer_list<std::tuple<int, i18n::Text, const char*>> choices);
    void sliderRow(int page, int& y, int id, bool withLabel, i18n::Text label);
    Switch& switchAt(int page, int x, int y, int offId, int onId, Setting setting);
    skin::CSkinEdit* box(int id, const QRect& place, int page, Setting availability);
    skin::CxSkinButton* button(int id, const QString& caption, const QRect& place);
    void add(QWidget* widget, int page, Setting availability);

    // Reactions.
    void chooseOption(const Option& option);
    void showOptionGroup(Setting setting);
    void sliderMoved(int id);
    void showSlider(SliderUi& ui);
    void showVoltageLabels();
    void showSwitch(Switch& s, bool onLook);
    void switchClicked(Switch& s, bool turnOn);
    void systemTime(bool on);
    void gmt(bool on);
    void enableZoneArea(bool enabled);
    void enableDateAndTime(bool enabled);
    void pickZone();
    void pickLanguage();
    void showVersion();
    bool load();
    Switch& switchOf(Setting setting);

    int languageIndex_;
    QFont font_;
    std::unique_ptr<SkinnedSetupPrompts> ownPrompts_;
    SetupController controller_;
    std::function<LocalDateTime()> clock_;
    int page_ = 0;
    bool zoneSelectHidden_ = false;
    QPoint dragOffset_;

    std::array<skin::CxSkinButton*, kPageCount> menu_{};
    std::vector<PageItem> items_;
    std::vector<Option> options_;
    std::vector<std::unique_ptr<Switch>> switches_;
    std::vector<SliderUi> sliders_;
    skin::CSkinEdit* pathBox_ = nullptr;
    skin::CSkinEdit* dateBox_ = nullptr;
    skin::CSkinEdit* timeBox_ = nullptr;
    skin::CSkinEdit* zoneBox_ = nullptr;
    skin::CSkinEdit* languageBox_ = nullptr;
    skin::CSkinStatic* version_ = nullptr;
    skin::CxSkinButton* zoneSelect_ = nullptr;
};

} // namespace kivo::devicesetup
