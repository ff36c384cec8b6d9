#pragma once

#include "app/settings.h"
#include "drivedata/drive_data.h"
#include "map/map_view_state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::app {

// Which slider the mouse wheel turns: the one touched last, until any other action.
enum class WheelTarget { None, Volume, Brightness };

// The four modes of the main window's controls.
enum ControlMode : int {
    kNoFolder = 0,
    kPlaying = 3,
    kPaused = 4,
    kFolderLoaded = 5,
};

inline constexpr std::string_view kProductName = "VANTA QX Viewer";
inline constexpr std::string_view kVersion = "1.2.1";
inline constexpr std::string_view kHomePage = "https://www.kivoviewer.example/";
inline constexpr std::string_view kDistributorHomePage = "https://ru.kivoviewer.example/";

// The state every window of the viewer reads and changes, under the names the others use.
struct MainWindowState {
    std::string recordFolder; // ends in "/"
    std::string lastFolder;
    std::string setupFolder;
    std::string programFolder; // ends in "/"
    std::string programName;
    std::string driveRoot; // the private folder temporary files go in, ending in "/"
    int languageIndex = 1;
    int layoutTier = 1;
    bool useMiles = false;
    int volume = 50;     // 0..100
    int brightness = 50; // 0..100; the decoder gets brightness * 3 - 150
    bool mirrorCam1 = false;
    bool mirrorCam2 = false;
    int rateIndex = 3;
    int durationSeconds = -1; // -1 while nothing is open
    int currentSecond = 0;
    int seekSecond = 0;
    int currentRow = -1;
    int currentEntry = -1;
    int selectedRow = -1;
    bool positionDragging = false;
    WheelTarget wheelTarget = WheelTarget::None;
    bool commandLock = false;
    map::MapSharedState map; // the map windows' view, mapVisible and mapPagesLoaded
    std::string productName{kProductName};
    std::string version{kVersion};
    std::string homePage{kHomePage};
};

// The settings file's values in the state at start, and back out of it at shutdown.
void applySettings(const ViewerSettings& settings, MainWindowState& state);
ViewerSettings settingsOf(const MainWindowState& state);

// ---- start-up choices ----

// The languages the start-up rule tells apart.
enum class LocaleLanguage { English, Korean, Russian, Other };

struct LanguageChoice {
    int languageIndex = 1;
    bool useMiles = false;
};
// The user's interface language decides; when it is none of the three, the system's does,
// and miles go only with an English user interface.
LanguageChoice chooseLanguage(LocaleLanguage user, LocaleLanguage system);

// 0 for screens up to 800 x 480, 1 up to 1024 x 600, 2 above.
int layoutTierFor(int screenWidth, int screenHeight);

// ---- playback rate ----

inline constexpr int kNormalRateIndex = 3;
inline constexpr int kSlowestRateIndex = 1; // the commands reach 1..5 only
inline constexpr int kFastestRateIndex = 5;
inline constexpr std::array<float, 7> kRates = {0.125f, 0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 4.0f};

int slowerRateIndex(int index);
int fasterRateIndex(int index);

struct RateControls {
    bool labelEnabled = false;
    bool slowerEnabled = false;
    bool fasterEnabled = false;
};
RateControls rateControls(int index);

// The program's sound volume, 0..1, for a volume of 0..100; sound plays only at 1x.
double outputVolume(int volume, bool muted, int rateIndex);

// ---- controls per mode ----

struct ControlEnables {
    bool captureAndPrint = false;
    bool fullScreen = false;
    bool kindAndSort = false;
    bool transport = false; // slower, faster, previous and next file, steps, pause
    bool bookmarks = false;
    bool memo = false;
};
ControlEnables controlEnables(int mode, bool fullScreenVisible, bool hasBookmarkFlags);

// ---- seconds ----

int stepBackTarget(int currentSecond);
int stepForwardTarget(int currentSecond, int durationSeconds);
// The bookmark jumps skip the second just after or before the current one, as a jump lands a
// moment before its mark.
std::optional<int> previousBookmark(const std::vector<std::uint8_t>& flags, int currentSecond);
std::optional<int> nextBookmark(const std::vector<std::uint8_t>& flags, int currentSecond,
                                int durationSeconds);

// The position slider's second under pixel x when hovering (shown in its tool-tip).
int hoverSecond(const std::vector<int>& sliderTicks, int durationSeconds, int x);
// The second a press or drag at pixel x chooses.
int pressSecond(const std::vector<int>& sliderTicks, float pixelsPerSecond, int durationSeconds,
                int x);
int sliderValueOf(const std::vector<int>& sliderTicks, int second);

// One wheel notch on a 0..100 value: +120 raises by one, any other delta lowers by one.
inline constexpr int kWheelNotch = 120;
int wheelStep(int value, int delta);

// "%02d:%02d" of a second.
std::string minutesSeconds(int second);

// ---- display of one second ----

struct SecondDisplay {
    int needle = 0;
    std::string speed;    // "62 km/h"
    std::string playTime; // "01:05 / 02:00"
};
SecondDisplay secondDisplay(const drivedata::DriveData& data, int second, int durationSeconds,
                            bool miles);

// ---- texts and paths ----

// A camera title, marked when its picture is mirrored.
std::string cameraTitle(std::string_view name, bool mirrored);

// The folder to load for a dropped or given path, made absolute: a folder itself, a file its
// folder; nothing for a path that does not exist.
std::optional<std::string> folderToLoad(const std::string& path);

// The card (or its mount) is gone: the loaded folder no longer exists.
bool recordFolderGone(const std::string& recordFolder);

} // namespace kivo::app
