#pragma once

#include <array>
#include <string_view>

namespace kivo::i18n {

// Interface language columns; the start-up rule only ever picks Korean, English or Russian,
// but every row carries all six.
enum LanguageIndex : int {
    kKorean = 0,
    kEnglish = 1,
    kEnglishShort = 2,
    kChinese = 3,
    kRussian = 4,
    kSpare = 5,
};
inline constexpr int kLanguageCount = 6;

// One text in every interface language, UTF-8.
using TextRow = std::array<std::string_view, kLanguageCount>;

// Rows in table order, named after their English text.
enum class Text : int {
    SelectDrive,
    Memo,
    TotalMileage,
    AverageMaxSpeed,
    KindNormal,
    KindEvent,
    KindParking,
    Ok,
    Cancel,
    Yes,
    No,
    HourUnit,
    MinuteUnit,
    SecondUnit,
    Speed,
    Impact,
    Open,
    Close,
    Camera1,
    Camera2,
    LoadingFile,
    NoRecordings,
    LoadingCount,
    CloseProgramQuestion,
    CreateBookmarkQuestion,
    RemoveBookmarkQuestion,
    CharacterLimited,
    CaptureComplete,
    CaptureFailed,
    PreparingPrint,
    SaveAsPdf,
    PdfNotSaved,
    FileNotAvailable,
    PlaybackFailed,
    DiskRemoved,
    FullScreenKeyHelp,
    TipSelectFolder,
    TipMapToggle,
    TipCapture,
    TipPrint,
    TipFullScreen,
    TipConfiguration,
    TipMinimise,
    TipTerminate,
    TipSortDescending,
    TipSortAscending,
    TipMemo,
    TipSlower,
    TipNormalRate,
    TipFaster,
    TipPreviousFile,
    TipPreviousBookmark,
    TipBack5,
    TipPause,
    TipPlay,
    TipForward5,
    TipNextBookmark,
    TipNextFile,
    TipMuteOn,
    TipMuteOff,
    TipVolume,
    TipZoomToggle,
    TipKindNormal,
    TipKindEvent,
    TipKindParking,
    TipBrightness,
    TipVideoFile,
    TipPlayTime,
    // Setup window messages
    SetupDefaultQuestion,
    SetupChooseFolder,
    SetupCreateFileQuestion,
    SetupNotAvailable,
    SetupSaved,
    // Setup window captions and labels
    SetupTitle,
    SetupDefault,
    SetupSettingFile,
    SetupVersionInfo,
    SetupSave,
    SetupCancel,
    SetupSelect,
    MenuSystem,
    MenuTime,
    MenuSensor,
    MenuLcd,
    MenuSystemProtection,
    MenuSecurity,
    LabelRecordingQuality,
    LabelVoiceRecording,
    LabelSoundEffect,
    LabelSpeakerVolume,
    LabelFactoryReset,
    LabelSystemTime,
    LabelTimeZone,
    LabelSummerTime,
    LabelDrivingImpact,
    LabelParkingImpact,
    LabelMotionSensor,
    LabelParkingEntry,
    LabelTempProtectionMode,
    LabelTempProtection,
    LabelTempRestart,
    LabelBatteryVoltage,
    LabelBatteryProtectionMode,
    LabelBatteryProtection,
    LabelBatteryRestart,
    LabelSecurityLed,
    LabelSecurityMotion,
    LabelSelectLanguage,
    OptionOff,
    OptionOn,
    OptionVoiceOff,
    OptionVoiceOn,
    OptionMotionOff,
    OptionMotionOn,
    OptionResetOff,
    OptionResetOn,
    OptionQualityHigh,
    OptionQualityMiddle,
    OptionQualityLow,
    OptionBattery12V,
    OptionBattery24V,
    SliderImpactOff0,
    SliderLow1,
    SliderHigh10,
    SliderHigh3,
    SliderMinutes5,
    SliderMinutes20,
    SliderMute0,
    SliderQuiet1,
    SliderLoud5,
    SliderTempLow70,
    SliderTempHigh100,
    SliderTempLow20,
    SliderTempHigh60,
    SliderVoltLow118,
    SliderVoltHigh128,
    SliderVoltLow238,
    SliderVoltHigh248,
    SliderVoltLow120,
    SliderVoltHigh130,
    SliderVoltLow240,
    SliderVoltHigh250,
    Count
};

inline constexpr int kTextRowCount = static_cast<int>(Text::Count);

// The row of a text; every row has all six columns.
const TextRow& textRow(Text row);

// The text shown for a row in a language; an index outside 0..5 reads no column and gives "".
std::string_view text(Text row, int languageIndex);

// Time zone labels for offsets -12..+13 whole hours.
inline constexpr int kMinZoneOffset = -12;
inline constexpr int kMaxZoneOffset = 13;
inline constexpr int kZoneCount = kMaxZoneOffset - kMinZoneOffset + 1;
const TextRow& zoneRow(int offsetHours); // offset must lie in -12..+13
// The label of a zone, or "" for an offset outside the table (such a file was written elsewhere).
std::string_view zoneLabel(int offsetHours, int languageIndex);

// Camera language picker: six codes and their captions by interface language.
inline constexpr int kPickerLanguageCount = 6;
struct PickerLanguage {
    int controlId;
    std::string_view code;
    TextRow caption;
};
const std::array<PickerLanguage, kPickerLanguageCount>& pickerLanguages();

// Playback rate labels, shared by every language and indexed by the rate index.
inline constexpr std::array<std::string_view, 7> kRateLabels = {"1/8x", "1/4x", "1/2x", "1x",
                                                                "2x",   "4x",   "8x"};

} // namespace kivo::i18n
