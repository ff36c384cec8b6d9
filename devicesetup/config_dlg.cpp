#include "devicesetup/config_dlg.h"

#include "devicesetup/clock_file.h"
#include "devicesetup/language_dlg.h"
#include "devicesetup/time_zone_dlg.h"
#include "i18n/number_text.h"
#include "resources/bitmap_ids.h"
#include "resources/skin_palette.h"
#include "resources/skin_resources.h"
#include "skin/message_box.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"
#include "skin/skin_slider.h"
#include "skin/skin_static.h"
#include "skin/table_text.h"
#include "skin/text_fit.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <cstdio>

namespace kivo::devicesetup {
namespace {

using i18n::Text;
using resources::palette::kGreyText;
using resources::palette::kHighlight;
using S = Setting;

using resources::Bitmap;
using resources::id;

constexpr int kBackgroundBitmap = id(Bitmap::SetupBackground);
// Buttons: the box buttons for commands, options and switches (a switch's on look pressed in
// every state), the picker buttons for the menu, the small ring for PATH; normal, pressed,
// hover, disabled.
constexpr std::array<int, 4> kCommandSkin = {
    id(Bitmap::BoxButtonNormal), id(Bitmap::BoxButtonPressed), id(Bitmap::BoxButtonHover),
    id(Bitmap::BoxButtonNormal)};
constexpr std::array<int, 4> kSwitchOnSkin = {
    id(Bitmap::BoxButtonPressed), id(Bitmap::BoxButtonPressed), id(Bitmap::BoxButtonPressed),
    id(Bitmap::BoxButtonPressed)};
constexpr std::array<int, 4> kMenuSkin = {id(Bitmap::PickerNormal), id(Bitmap::PickerPressed),
                                          id(Bitmap::PickerHover), id(Bitmap::PickerHover)};
constexpr std::array<int, 4> kPathSkin = {id(Bitmap::ReopenNormal), id(Bitmap::ReopenPressed),
                                          id(Bitmap::ReopenHover), id(Bitmap::ReopenNormal)};
constexpr int kSliderTrack = id(Bitmap::LevelTrack);
constexpr int kSliderThumb = id(Bitmap::SliderThumbs);

// Places (pixels in the 760 x 520 window).
constexpr int kMenuX = 20;
constexpr int kMenuFirstY = 77;
constexpr int kMenuStep = 42;
constexpr QSize kMenuSize(260, 20); // the picture's own size
constexpr int kLabelX = 300;
constexpr QSize kLabelSize(180, 22);
constexpr int kControlX = 485;
constexpr int kFirstRowY = 77;
constexpr int kRowHeight = 30;
constexpr int kSliderRowHeight = 42;
constexpr QSize kButtonSize(60, 22);
constexpr int kSliderWidth = 200;
constexpr int kSliderHeight = 14;
constexpr int kThumbWidth = 8;
constexpr int kValueBoxX = 695;
constexpr QSize kValueBoxSize(45, 22);
constexpr int kBoxHeight = 22;
constexpr int kBoxTextPixels = 13;
constexpr int kSliderLabelHeight = 14;
constexpr int kSmallPixels = 11;

const QColor kEnabledBoxText(128, 128, 128);
const QColor kDisabledBoxText(25, 25, 25);

// Keys that reach the controls; every other one (Enter included) is swallowed.
bool passes(int key) {
    return key == Qt::Key_Backspace || key == Qt::Key_Escape || key == Qt::Key_Left ||
           key == Qt::Key_Right || key == Qt::Key_Delete || (key >= Qt::Key_0 && key <= Qt::Key_9);
}

QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

// End labels of a slider: text and the position it names, each for 12 V and 24 V (the same for
// every slider but the voltages).
struct EndLabel {
    Text volts12;
    Text volts24;
    int position;
};
std::vector<EndLabel> endLabels(int id) {
    switch (id) {
    case 1091:
        return {{Text::SliderImpactOff0, Text::SliderImpactOff0, 0},
                {Text::SliderLow1, Text::SliderLow1, 1},
                {Text::SliderHigh10, Text::SliderHigh10, 10}};
    case 1092:
    case 1093:
    case 1094:
        return {{Text::SliderLow1, Text::SliderLow1, 0}, {Text::SliderHigh3, Text::SliderHigh3, 2}};
    case 1102:
        return {{Text::SliderMinutes5, Text::SliderMinutes5, 0},
                {Text::SliderMinutes20, Text::SliderMinutes20, 3}};
    case 1111:
        return {{Text::SliderMute0, Text::SliderMute0, 0},
                {Text::SliderQuiet1, Text::SliderQuiet1, 1},
                {Text::SliderLoud5, Text::SliderLoud5, 5}};
    case 1190:
        return {{Text::SliderTempLow70, Text::SliderTempLow70, 0},
                {Text::SliderTempHigh100, Text::SliderTempHigh100, 6}};
    case 1191:
        return {{Text::SliderTempLow20, Text::SliderTempLow20, 0},
                {Text::SliderTempHigh60, Text::SliderTempHigh60, 8}};
    case 1198:
        return {{Text::SliderVoltLow118, Text::SliderVoltLow238, 0},
                {Text::SliderVoltHigh128, Text::SliderVoltHigh248, 10}};
    case 1199:
        return {{Text::SliderVoltLow120, Text::SliderVoltLow240, 0},
                {Text::SliderVoltHigh130, Text::SliderVoltHigh250, 10}};
    default:
        return {};
    }
}

const SliderRule* sliderRuleOf(int id) {
    for (const SliderRule& rule : kSliderRules) {
        if (rule.controlId == id) {
            return &rule;
        }
    }
    return nullptr;
}

} // namespace

// ---- prompts ----

int SkinnedSetupPrompts::show(int kind, Text message, const std::string& detail) {
    using skin::CMsgBoxDlg;
    CMsgBoxDlg box(window_, static_cast<CMsgBoxDlg::Kind>(kind),
                   skin::tableText(message, languageIndex_), languageIndex_);
    box.setDetail(fromStd(detail));
    if (mainWindow_) {
        const QSize size(CMsgBoxDlg::kWidth, CMsgBoxDlg::kHeight);
        box.setPlace(QRect(skin::boxPlace(mainWindow_, size.width(), size.height()), size));
    }
    return box.exec();
}

void SkinnedSetupPrompts::warn(Text message, const std::string& detail) {
    show(skin::CMsgBoxDlg::Warning, message, detail);
}

void SkinnedSetupPrompts::inform(Text message) {
    show(skin::CMsgBoxDlg::Information, message, {});
}

bool SkinnedSetupPrompts::ask(Text question) {
    return show(skin::CMsgBoxDlg::Question, question, {}) == 1;
}

std::optional<std::string> SkinnedSetupPrompts::pickFolder(const std::string& startFolder) {
    const QString folder =
        QFileDialog::getExistingDirectory(window_, QString(), fromStd(startFolder));
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder.toStdString();
}

// ---- window ----

CConfigExDlg::CConfigExDlg(QWidget* owner, int languageIndex, const QFont& font,
                           std::string& setupFolder, std::string& lastPicked,
                           const app::CIniFile* settings, SetupPrompts* prompts)
    : COwnedDialog(owner), languageIndex_(languageIndex), font_(font),
      ownPrompts_(prompts == nullptr
                      ? std::make_unique<SkinnedSetupPrompts>(this, owner, languageIndex)
                      : nullptr),
      controller_(setupFolder, lastPicked, settings, prompts != nullptr ? *prompts : *ownPrompts_),
      clock_(localNow) {
    setFixedSize(resources::findResource(resources::ResourceKind::Bitmap, kBackgroundBitmap)->size);
    layOutFrame();
    layOutPages();
}

CConfigExDlg::~CConfigExDlg() = default;

skin::CxSkinButton* CConfigExDlg::button(int id, const QString& caption, const QRect& place) {
    auto* b = new skin::CxSkinButton(id, skin::CxSkinButton::Push, this);
    b->setObjectName(QString::number(id));
    b->setSkin(kCommandSkin[0], kCommandSkin[1], kCommandSkin[2], kCommandSkin[3]);
    b->setGeometry(place);
    b->setFont(font_);
    b->setText(caption);
    b->setTextColor(kGreyText);
    b->setActiveTextColor(resources::palette::kActiveCaption);
    return b;
}

skin::CSkinEdit* CConfigExDlg::box(int id, const QRect& place, int page, Setting availability) {
    auto* e = new skin::CSkinEdit(id, this);
    e->setObjectName(QString::number(id));
    e->setGeometry(place);
    e->setReadOnly(true);
    e->setBackgroundColor(resources::palette::kWindow);
    e->setTextColor(kEnabledBoxText);
    e->setFrameColors(resources::palette::kEdge, resources::palette::kEdge);
    e->setFrameWidth(1);
    QFont boxFont = font_;
    boxFont.setPixelSize(kBoxTextPixels);
    e->inner()->setFont(boxFont);
    e->inner()->document()->setDocumentMargin(1);
    e->inner()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->inner()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->inner()->setLineWrapMode(QPlainTextEdit::NoWrap);
    e->inner()->setFocusPolicy(Qt::NoFocus);
    if (page >= 0) {
        add(e, page, availability);
    }
    return e;
}

void CConfigExDlg::add(QWidget* widget, int page, Setting availability) {
    items_.push_back({widget, page, availability});
}

void CConfigExDlg::layOutFrame() {
    auto* title = new skin::CSkinStatic(-1, this);
    title->setGeometry(12, 4, 300, 20);
    QFont bold = font_;
    bold.setBold(true);
    title->setFontObject(bold);
    title->setTransparent(true);
    title->setTextColor(resources::palette::kMessage);
    title->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
    title->setText(skin::tableText(Text::SetupTitle, languageIndex_));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(
        button(kDefaultId, skin::tableText(Text::SetupDefault, languageIndex_), {690, 2, 60, 22}),
        &QAbstractButton::clicked, this, [this] {
            if (controller_.resetToDefaults(clock_())) {
                refresh();
            }
        });
    auto* pathLabel = new skin::CSkinStatic(-1, this);
    pathLabel->setGeometry(kMenuX, 36, 100, 22);
    pathLabel->setFontObject(font_);
    pathLabel->setTransparent(true);
    pathLabel->setTextColor(kGreyText);
    pathLabel->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
    pathLabel->setText(skin::tableText(Text::SetupSettingFile, languageIndex_));
    pathBox_ = box(kPathBoxId, {125, 36, 585, kBoxHeight}, -1, S::productName);
    auto* path = button(kPathId, QString(), {720, 39, 24, 16});
    path->setSkin(kPathSkin[0], kPathSkin[1], kPathSkin[2], kPathSkin[3]);
    connect(path, &QAbstractButton::clicked, this, [this] {
        if (controller_.pickFolder()) {
            (void)load();
        }
    });

    for (int page = 0; page < kPageCount; ++page) {
        static constexpr Text kMenuTexts[kPageCount] = {
            Text::MenuSystem,           Text::MenuTime,    Text::MenuSensor, Text::MenuLcd,
            Text::MenuSystemProtection, Text::MenuSecurity};
        const int slot = page > kLcdPage ? page - 1 : page; // the LCD page has no place
        auto* m = button(kFirstMenuId + page, skin::tableText(kMenuTexts[page], languageIndex_),
                         QRect(QPoint(kMenuX, kMenuFirstY + slot * kMenuStep), kMenuSize));
        m->setSkin(kMenuSkin[0], kMenuSkin[1], kMenuSkin[2], kMenuSkin[3]);
        m->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
        m->setGreyWhenDisabled(true);
        m->setDisabledTextColor(Qt::black);
        m->setVisible(page != kLcdPage);
        connect(m, &QAbstractButton::clicked, this, [this, page] { showPage(page); });
        menu_[static_cast<std::size_t>(page)] = m;
    }

    auto* versionLabel = new skin::CSkinStatic(-1, this);
    versionLabel->setGeometry(kMenuX, 440, 100, 20);
    versionLabel->setFontObject(font_);
    versionLabel->setTransparent(true);
    versionLabel->setTextColor(kGreyText);
    versionLabel->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
    versionLabel->setText(skin::tableText(Text::SetupVersionInfo, languageIndex_));
    version_ = new skin::CSkinStatic(kVersionId, this);
    version_->setObjectName(QString::number(kVersionId));
    version_->setGeometry(125, 440, 600, 20);
    version_->setFontObject(font_);
    version_->setTransparent(true);
    version_->setTextColor(kGreyText);
    version_->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);

    connect(button(kSaveId, skin::tableText(Text::SetupSave, languageIndex_), {310, 480, 60, 22}),
            &QAbstractButton::clicked, this, [this] {
                if (controller_.save(clock_()) == SetupController::SaveOutcome::Saved) {
                    accept();
                }
            });
    connect(
        button(kCancelId, skin::tableText(Text::SetupCancel, languageIndex_), {390, 480, 60, 22}),
        &QAbstractButton::clicked, this, &QDialog::reject);
}

skin::CSkinStatic* CConfigExDlg::rowLabel(int page, int y, Text text, Setting setting) {
    auto* l = new skin::CSkinStatic(-1, this);
    l->setGeometry(QRect(QPoint(kLabelX, y), kLabelSize));
    const QString caption = skin::tableText(text, languageIndex_);
    l->setFontObject(skin::fittedFont(font_, {caption}, kLabelSize)); // long labels, whole
    l->setTransparent(true);
    l->setTextColor(kGreyText);
    l->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
    l->setText(caption);
    add(l, page, setting);
    return l;
}

void CConfigExDlg::optionRow(int page, int& y, Text label, Setting setting,
                             std::initializer_list<std::tuple<int, Text, const char*>> choices) {
    rowLabel(page, y, label, setting);
    int x = kControlX;
    for (const auto& [id, caption, value] : choices) {
        auto* b =
            button(id, skin::tableText(caption, languageIndex_), QRect(QPoint(x, y), kButtonSize));
        b->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
        b->setGreyWhenDisabled(true);
        b->setDisabledTextColor(kHighlight);
        add(b, page, setting);
        options_.push_back({b, setting, value});
        const std::size_t index = options_.size() - 1;
        connect(b, &QAbstractButton::clicked, this,
                [this, index] { chooseOption(options_[index]); });
        x += kButtonSize.width() + 5;
    }
    y += kRowHeight;
}

void CConfigExDlg::sliderRow(int page, int& y, int id, bool withLabel, Text label) {
    const SliderRule* rule = sliderRuleOf(id);
    if (withLabel) {
        rowLabel(page, y, label, rule->setting);
    }
    auto* slider = new skin::CMySliderCtrl(id, this);
    slider->setObjectName(QString::number(id));
    slider->setSkin(kSliderTrack, kSliderThumb, kSliderWidth, kSliderHeight, kThumbWidth,
                    kSliderHeight);
    slider->move(kControlX, y + 4);
    slider->setRange(rule->maxPosition);
    add(slider, page, rule->setting);
    connect(slider, &skin::CMySliderCtrl::pressed, this, &CConfigExDlg::sliderMoved);
    connect(slider, &skin::CMySliderCtrl::dragged, this, &CConfigExDlg::sliderMoved);
    auto* valueBox =
        box(id + kValueBoxOffset, QRect(QPoint(kValueBoxX, y), kValueBoxSize), page, rule->setting);
    valueBox->setAlignment(1);
    SliderUi ui{rule, slider, valueBox, {}};
    QFont small = font_;
    small.setPixelSize(kSmallPixels);
    // First label at the left end, last at the right end, any other in the middle: the labels
    // of neighbouring positions would run into each other at their own places.
    const auto ends = endLabels(id);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const EndLabel& end = ends[i];
        auto* l = new skin::CSkinStatic(-1, this);
        constexpr int kThird = kSliderWidth / 3;
        const bool first = i == 0;
        const bool last = i + 1 == ends.size();
        const int x = first  ? kControlX
                      : last ? kControlX + kSliderWidth - kThird
                             : kControlX + kThird;
        l->setGeometry(x, y + 4 + kSliderHeight, kThird, kSliderLabelHeight);
        l->setFontObject(small);
        l->setTransparent(true);
        l->setTextColor(kGreyText);
        l->setTextFormat(first  ? Qt::AlignLeft | Qt::AlignVCenter
                         : last ? Qt::AlignRight | Qt::AlignVCenter
                                : Qt::AlignCenter);
        l->setText(skin::tableText(end.volts12, languageIndex_));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        add(l, page, rule->setting);
        ui.labels.push_back(l);
    }
    sliders_.push_back(ui);
    y += kSliderRowHeight;
}

CConfigExDlg::Switch& CConfigExDlg::switchAt(int page, int x, int y, int offId, int onId,
                                             Setting setting) {
    auto s = std::make_unique<Switch>();
    s->off = button(offId, skin::tableText(Text::OptionOff, languageIndex_), {x, y, 60, 22});
    s->on = button(onId, skin::tableText(Text::OptionOn, languageIndex_), {x, y, 60, 22});
    s->on->setSkin(kSwitchOnSkin[0], kSwitchOnSkin[1], kSwitchOnSkin[2], kSwitchOnSkin[3]);
    s->on->setTextColor(kHighlight);
    for (auto* b : {s->off, s->on}) {
        b->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
    }
    s->setting = setting;
    s->page = page;
    Switch& ref = *s;
    connect(s->off, &QAbstractButton::clicked, this, [this, &ref] { switchClicked(ref, true); });
    connect(s->on, &QAbstractButton::clicked, this, [this, &ref] { switchClicked(ref, false); });
    switches_.push_back(std::move(s));
    return ref;
}

void CConfigExDlg::layOutPages() {
    // System.
    int y = kFirstRowY;
    optionRow(0, y, Text::LabelRecordingQuality, S::videoQuality,
              {{1150, Text::OptionQualityHigh, "3"},
               {1151, Text::OptionQualityMiddle, "2"},
               {1152, Text::OptionQualityLow, "1"}});
    optionRow(0, y, Text::LabelVoiceRecording, S::audioInEnable,
              {{1095, Text::OptionVoiceOff, "0"}, {1096, Text::OptionVoiceOn, "1"}});
    optionRow(0, y, Text::LabelSoundEffect, S::eventSoundEnable,
              {{1097, Text::OptionOff, "0"}, {1098, Text::OptionOn, "1"}});
    sliderRow(0, y, 1111, true, Text::LabelSpeakerVolume);
    rowLabel(0, y, Text::LabelSelectLanguage, S::language);
    languageBox_ = box(kLanguageBoxId, {kControlX, y, 60, kBoxHeight}, 0, S::language);
    auto* languageSelect =
        button(kLanguageSelectId, skin::tableText(Text::SetupSelect, languageIndex_),
               QRect(QPoint(kControlX + 65, y), kButtonSize));
    add(languageSelect, 0, S::language);
    connect(languageSelect, &QAbstractButton::clicked, this, &CConfigExDlg::pickLanguage);
    y += kRowHeight;
    optionRow(0, y, Text::LabelFactoryReset, S::factoryReset,
              {{1116, Text::OptionResetOff, "0"}, {1117, Text::OptionResetOn, "1"}});

    // Time.
    y = kFirstRowY;
    rowLabel(1, y, Text::LabelSystemTime, S::sysTimeEnable);
    dateBox_ = box(kDateBoxId, {kControlX, y, 100, kBoxHeight}, 1, S::sysTimeEnable);
    timeBox_ = box(kTimeBoxId, {kControlX + 105, y, 80, kBoxHeight}, 1, S::sysTimeEnable);
    timeBox_->inner()->installEventFilter(this);
    connect(timeBox_, &skin::CSkinEdit::textEdited, this,
            [this] { record().set(S::sysTime, timeBox_->text().toStdString()); });
    switchAt(1, kControlX + 190, y, 1113, 1112, S::sysTimeEnable);
    y += kRowHeight;
    rowLabel(1, y, Text::LabelTimeZone, S::gmt);
    zoneBox_ = box(kZoneBoxId, {kControlX, y, 255, kBoxHeight}, 1, S::gmt);
    y += 26;
    zoneSelect_ = button(kZoneSelectId, skin::tableText(Text::SetupSelect, languageIndex_),
                         QRect(QPoint(kControlX, y), kButtonSize));
    add(zoneSelect_, 1, S::gmt);
    connect(zoneSelect_, &QAbstractButton::clicked, this, &CConfigExDlg::pickZone);
    switchAt(1, kControlX + 65, y, 1173, 1174, S::gmtSetEnable);
    y += kRowHeight;
    rowLabel(1, y, Text::LabelSummerTime, S::summerTimeEnable);
    switchAt(1, kControlX, y, 1175, 1176, S::summerTimeEnable);

    // Sensors.
    y = kFirstRowY;
    sliderRow(2, y, 1091, true, Text::LabelDrivingImpact);
    sliderRow(2, y, 1092, true, Text::LabelParkingImpact);
    rowLabel(2, y, Text::LabelMotionSensor, S::pmMdEnable);
    switchAt(2, kControlX, y, 1169, 1172, S::pmMdEnable);
    y += kRowHeight;
    sliderRow(2, y, 1093, false, Text::LabelMotionSensor);
    sliderRow(2, y, 1094, false, Text::LabelMotionSensor);
    rowLabel(2, y, Text::LabelParkingEntry, S::pmAutoEnterEnable);
    switchAt(2, kControlX, y, 1171, 1170, S::pmAutoEnterEnable);
    y += kRowHeight;
    sliderRow(2, y, 1102, false, Text::LabelParkingEntry);

    // System protection.
    y = kFirstRowY;
    optionRow(4, y, Text::LabelTempProtectionMode, S::sgTempSafeEnable,
              {{1188, Text::OptionOff, "0"}, {1189, Text::OptionOn, "1"}});
    sliderRow(4, y, 1190, true, Text::LabelTempProtection);
    sliderRow(4, y, 1191, true, Text::LabelTempRestart);
    optionRow(4, y, Text::LabelBatteryVoltage, S::sgBatVoltage,
              {{1192, Text::OptionBattery12V, "0"}, {1193, Text::OptionBattery24V, "1"}});
    optionRow(4, y, Text::LabelBatteryProtectionMode, S::sgBatSafeEnable,
              {{1194, Text::OptionOff, "0"}, {1195, Text::OptionOn, "1"}});
    sliderRow(4, y, 1198, true, Text::LabelBatteryProtection);
    sliderRow(4, y, 1199, true, Text::LabelBatteryRestart);

    // Security.
    y = kFirstRowY;
    optionRow(5, y, Text::LabelSecurityLed, S::seEnable,
              {{1103, Text::OptionOff, "0"}, {1104, Text::OptionOn, "1"}});
    optionRow(5, y, Text::LabelSecurityMotion, S::seMdWarning,
              {{1109, Text::OptionMotionOff, "0"}, {1110, Text::OptionMotionOn, "1"}});
}

// ---- open, load, refresh ----

bool CConfigExDlg::start() {
    controller_.prepare(clock_());
    showPage(0);
    return load();
}

bool CConfigExDlg::load() {
    // Without a folder the controller asks for one first; none picked closes the window.
    if (controller_.load(clock_()) == SetupController::LoadOutcome::NoFolder) {
        return false;
    }
    pathBox_->setText(fromStd(controller_.setupFilePath()));
    refresh();
    return true;
}

int CConfigExDlg::exec() {
    disableOwner();
    if (!start()) {
        done(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void CConfigExDlg::showEvent(QShowEvent* event) {
    if (owner() != nullptr) {
        const QRect main = owner()->window()->frameGeometry();
        move(main.left() + (main.width() - width()) / 2,
             main.top() + (main.height() - height()) / 2);
    }
    QDialog::showEvent(event);
}

void CConfigExDlg::refresh() {
    showVersion();
    for (SliderUi& ui : sliders_) {
        showSlider(ui);
    }
    for (Setting s : {S::videoQuality, S::audioInEnable, S::eventSoundEnable, S::factoryReset,
                      S::sgTempSafeEnable, S::sgBatSafeEnable, S::seEnable, S::seMdWarning}) {
        showOptionGroup(s);
    }
    showSwitch(switchOf(S::pmMdEnable), record().isOn(S::pmMdEnable));
    showSwitch(switchOf(S::pmAutoEnterEnable), record().isOn(S::pmAutoEnterEnable));
    dateBox_->setText(fromStd(record().get(S::sysDate)));
    timeBox_->setText(fromStd(record().get(S::sysTime)));
    for (Setting s : {S::sysTimeEnable, S::gmtSetEnable, S::summerTimeEnable}) {
        showSwitch(switchOf(s), false);
    }
    zoneBox_->setText(fromStd(zoneBoxText(i18n::leadingInt(record().get(S::gmt)), languageIndex_)));
    // Both switches are off after every load and Default: date, time and zone are free again.
    enableZoneArea(true);
    enableDateAndTime(true);
    languageBox_->setText(fromStd(record().get(S::language)));
    for (const Option& o : options_) {
        if (o.setting == S::sgBatVoltage &&
            (o.value == "0") == (record().get(S::sgBatVoltage) == "0")) {
            chooseOption(o); // rescales the voltages into the held system's range
            break;
        }
    }
    showPage(page_);
}

void CConfigExDlg::showVersion() {
    const auto orDashes = [](const std::string& s) { return s.empty() ? std::string("-----") : s; };
    char line[256];
    std::snprintf(line, sizeof line, "● HW : %s                 ● SW : %s",
                  orDashes(record().get(S::hwVersion)).c_str(),
                  orDashes(record().get(S::swVersion)).c_str());
    version_->setText(QString::fromUtf8(line));
}

// ---- pages ----

void CConfigExDlg::showPage(int page) {
    page_ = page;
    for (int i = 0; i < kPageCount; ++i) {
        menu_[static_cast<std::size_t>(i)]->setEnabled(i != page);
    }
    for (const PageItem& item : items_) {
        item.widget->setVisible(item.page == page && record().available(item.availability));
    }
    if (page == 1) {
        zoneSelect_->setVisible(!zoneSelectHidden_ && record().available(S::gmt));
        for (Setting s : {S::sysTimeEnable, S::gmtSetEnable, S::summerTimeEnable}) {
            showSwitch(switchOf(s), false);
        }
    }
    for (auto& s : switches_) {
        const bool shown = s->page == page && record().available(s->setting);
        if (page == 2 && shown) {
            s->onLook = record().isOn(s->setting);
        }
        s->off->setVisible(shown && !s->onLook);
        s->on->setVisible(shown && s->onLook);
    }
}

CConfigExDlg::Switch& CConfigExDlg::switchOf(Setting setting) {
    for (auto& s : switches_) {
        if (s->setting == setting) {
            return *s;
        }
    }
    return *switches_.front();
}

// ---- options and sliders ----

void CConfigExDlg::chooseOption(const Option& option) {
    record().set(option.setting, option.value);
    if (option.setting == S::sgBatVoltage) {
        (void)record().changeBatterySystem(option.value == "0" ? BatterySystem::Volts12
                                                               : BatterySystem::Volts24);
        for (SliderUi& ui : sliders_) {
            showSlider(ui);
        }
        showVoltageLabels();
    }
    showOptionGroup(option.setting);
}

void CConfigExDlg::showOptionGroup(Setting setting) {
    for (const Option& o : options_) {
        if (o.setting == setting) {
            // The chosen option is disabled, its caption in the highlight colour.
            o.button->setEnabled(record().get(setting) != o.value);
        }
    }
}

void CConfigExDlg::sliderMoved(int id) {
    for (SliderUi& ui : sliders_) {
        if (ui.rule->controlId == id) {
            record().set(ui.rule->setting, sliderValueText(*ui.rule, ui.slider->value(), record()));
            ui.valueBox->setText(fromStd(record().get(ui.rule->setting)));
        }
    }
}

void CConfigExDlg::showSlider(SliderUi& ui) {
    ui.slider->setValue(sliderPosition(*ui.rule, record()));
    ui.valueBox->setText(fromStd(record().get(ui.rule->setting)));
}

void CConfigExDlg::showVoltageLabels() {
    const bool volts12 = record().heldBatterySystem() == BatterySystem::Volts12;
    for (SliderUi& ui : sliders_) {
        const auto ends = endLabels(ui.rule->controlId);
        for (std::size_t i = 0; i < ends.size() && i < ui.labels.size(); ++i) {
            ui.labels[i]->setText(
                skin::tableText(volts12 ? ends[i].volts12 : ends[i].volts24, languageIndex_));
        }
    }
}

// ---- switches ----

void CConfigExDlg::showSwitch(Switch& s, bool onLook) {
    s.onLook = onLook;
    const bool shown = s.page == page_ && record().available(s.setting);
    s.off->setVisible(shown && !onLook);
    s.on->setVisible(shown && onLook);
}

void CConfigExDlg::switchClicked(Switch& s, bool turnOn) {
    if (s.setting == S::sysTimeEnable) {
        systemTime(turnOn);
    } else if (s.setting == S::gmtSetEnable) {
        gmt(turnOn);
    } else {
        record().set(s.setting, turnOn ? "1" : "0");
        showSwitch(s, turnOn);
    }
}

// System Time and GMT are never on together: turning one on turns the other off.
void CConfigExDlg::systemTime(bool on) {
    record().set(S::sysTimeEnable, on ? "1" : "0");
    showSwitch(switchOf(S::sysTimeEnable), on);
    if (!on) {
        enableZoneArea(true);
        return;
    }
    const LocalDateTime now = clock_();
    record().set(S::sysDate, formatSysDate(now));
    record().set(S::sysTime, formatSysTime(now));
    dateBox_->setText(fromStd(record().get(S::sysDate)));
    timeBox_->setText(fromStd(record().get(S::sysTime)));
    enableDateAndTime(true);
    record().set(S::gmtSetEnable, "0");
    showSwitch(switchOf(S::gmtSetEnable), false);
    enableZoneArea(false);
}

void CConfigExDlg::gmt(bool on) {
    record().set(S::gmtSetEnable, on ? "1" : "0");
    showSwitch(switchOf(S::gmtSetEnable), on);
    if (!on) {
        enableDateAndTime(true);
        return;
    }
    enableZoneArea(true);
    record().set(S::sysTimeEnable, "0");
    showSwitch(switchOf(S::sysTimeEnable), false);
    enableDateAndTime(false);
}

void CConfigExDlg::enableZoneArea(bool enabled) {
    zoneBox_->setTextColor(enabled ? kEnabledBoxText : kDisabledBoxText);
    zoneBox_->setEnabled(enabled);
    zoneSelectHidden_ = !enabled;
    zoneSelect_->setEnabled(enabled);
    zoneSelect_->setVisible(enabled && page_ == 1 && record().available(S::gmt));
    const Switch& summer = switchOf(S::summerTimeEnable);
    summer.off->setEnabled(enabled);
    summer.on->setEnabled(enabled);
}

void CConfigExDlg::enableDateAndTime(bool enabled) {
    for (skin::CSkinEdit* e : {dateBox_, timeBox_}) {
        e->setTextColor(enabled ? kEnabledBoxText : kDisabledBoxText);
        e->setEnabled(enabled);
    }
    // The time is typed only while System Time is on.
    const bool typing = enabled && record().isOn(S::sysTimeEnable);
    timeBox_->setReadOnly(!typing);
    timeBox_->inner()->setFocusPolicy(typing ? Qt::ClickFocus : Qt::NoFocus);
}

// ---- pickers ----

void CConfigExDlg::pickZone() {
    const int current = i18n::leadingInt(record().get(S::gmt));
    const int picked = CTimeZoneExDlg::pickZone(this, languageIndex_, font_, current);
    if (picked == current) {
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%+03d", picked);
    record().set(S::gmt, text);
    zoneBox_->setText(fromStd(zoneBoxText(picked, languageIndex_)));
    showSwitch(switchOf(S::sysTimeEnable), false);
    switchOf(S::gmtSetEnable).off->click();
}

void CConfigExDlg::pickLanguage() {
    const std::string current = record().get(S::language);
    CLanguageDlg picker(this, font_, languageIndex_, current);
    const std::string chosen = picker.pickLanguage();
    if (current.find(chosen) == std::string::npos) {
        record().set(S::language, chosen);
        languageBox_->setText(fromStd(chosen));
    }
}

// ---- keys, dragging, painting ----

void CConfigExDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (passes(event->key())) {
        QDialog::keyPressEvent(event);
    }
}

bool CConfigExDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == timeBox_->inner() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        return !passes(key->key());
    }
    return QDialog::eventFilter(watched, event);
}

void CConfigExDlg::mousePressEvent(QMouseEvent* event) {
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CConfigExDlg::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        move(event->globalPosition().toPoint() - dragOffset_);
    }
}

void CConfigExDlg::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, resources::bitmap(kBackgroundBitmap));
}

} // namespace kivo::devicesetup
