#include "catalogue/camera_schemes.h"

#include "i18n/text_codec.h"

#include <array>
#include <chrono>

namespace kivo::catalogue {
namespace {

// Where a date and time sit in a text: the shape ('d' a digit, anything else itself) and where
// each field starts. A two-digit year is of this century.
struct DateLayout {
    std::string_view shape;
    std::size_t year, yearDigits, month, day, hour, minute, second;
};

constexpr DateLayout kLongDate{"dddddddd_dddddd", 0, 4, 4, 6, 9, 11, 13};    // 20190101_120000
constexpr DateLayout kSplitDate{"dddd_dddd_dddddd", 0, 4, 5, 7, 10, 12, 14}; // 2019_0101_120000
constexpr DateLayout kShortDate{"dddddd_dddddd", 0, 2, 2, 4, 7, 9, 11};      // 190101_120000
// Longer shapes first: a short date also matches inside a long one.
constexpr std::array kDateLayouts{kSplitDate, kLongDate, kShortDate};

struct DateTime {
    int year, month, day, hour, minute, second;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool matches(std::string_view text, std::string_view shape) {
    if (text.size() < shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd' ? !isDigit(text[i]) : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

int number(std::string_view text, std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The date and time at the start of text, when it has the layout's shape and is a real time.
std::optional<DateTime> readDate(std::string_view text, const DateLayout& layout) {
    constexpr int kCentury = 2000;
    if (!matches(text, layout.shape)) {
        return std::nullopt;
    }
    DateTime t{number(text, layout.year, layout.yearDigits),
               number(text, layout.month, 2),
               number(text, layout.day, 2),
               number(text, layout.hour, 2),
               number(text, layout.minute, 2),
               number(text, layout.second, 2)};
    if (layout.yearDigits == 2) {
        t.year += kCentury;
    }
    const std::chrono::year_month_day date{std::chrono::year{t.year},
                                           std::chrono::month{static_cast<unsigned>(t.month)},
                                           std::chrono::day{static_cast<unsigned>(t.day)}};
    if (!date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) {
        return std::nullopt;
    }
    return t;
}

std::int64_t secondsOf(const DateTime& t) {
    using namespace std::chrono;
    const sys_days day{year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                      std::chrono::day{static_cast<unsigned>(t.day)}}};
    return day.time_since_epoch().count() * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

// YYMMDDhhmmss as a number, as the camera's own names give it.
RecId recIdOf(const DateTime& t) {
    constexpr int kYearsPerCentury = 100;
    const std::int64_t digits =
        ((((static_cast<std::int64_t>(t.year % kYearsPerCentury) * 100 + t.month) * 100 + t.day) *
              100 +
          t.hour) *
             100 +
         t.minute) *
            100 +
        t.second;
    return static_cast<RecId>(digits);
}

std::optional<Channel> channelOf(char letter, bool interiorToo) {
    switch (letter) {
    case 'F':
        return Channel::Front;
    case 'R':
        return Channel::Rear;
    case 'I':
        return interiorToo ? std::optional(Channel::Interior) : std::nullopt;
    default:
        return std::nullopt;
    }
}

bool isRecordingExtension(std::string_view extension) {
    return extension == "mp4" || extension == "MP4";
}

// The blackvue mode letters that mean an event: E, manual M, and the event sub-kinds. Where the
// long form reads a letter itself (I normal, E event, P and M parking), its reading holds.
bool isEventSubKind(char16_t mode) {
    return std::u16string_view(u"OATBRXGD").find(mode) != std::u16string_view::npos;
}

// Where a date and time of one of the layouts starts in a stem, not inside a longer number.
std::optional<DateTime> findDate(std::string_view stem) {
    for (std::size_t at = 0; at < stem.size(); ++at) {
        if (at > 0 && isDigit(stem[at - 1])) {
            continue;
        }
        for (const DateLayout& layout : kDateLayouts) {
            const std::string_view rest = stem.substr(at);
            const std::size_t end = layout.shape.size();
            if (rest.size() > end && isDigit(rest[end])) {
                continue;
            }
            if (auto date = readDate(rest, layout)) {
                return date;
            }
        }
    }
    return std::nullopt;
}

struct OtherName {
    std::string_view scheme;
    DateTime date;
    Channel channel;
};

std::optional<OtherName> readStem(std::string_view stem) {
    // nextbase: YYMMDD_hhmmss_NNN_ + channel + quality
    if (stem.size() == 20 && matches(stem, "dddddd_dddddd_ddd_") &&
        (stem[19] == 'H' || stem[19] == 'L')) {
        const auto date = readDate(stem, kShortDate);
        const auto channel = channelOf(stem[18], false);
        if (date && channel) {
            return OtherName{kNextbaseScheme, *date, *channel};
        }
    }
    // viofo: YYYY_MMDD_HHMMSS_NNNN + channel
    if (stem.size() == 22 && matches(stem, "dddd_dddd_dddddd_dddd")) {
        const auto date = readDate(stem, kSplitDate);
        const auto channel = channelOf(stem[21], false);
        if (date && channel) {
            return OtherName{kViofoScheme, *date, *channel};
        }
    }
    if (stem.empty()) {
        return std::nullopt;
    }
    const auto channel = channelOf(stem.back(), false);
    const auto date = channel ? findDate(stem.substr(0, stem.size() - 1)) : std::nullopt;
    if (date) {
        return OtherName{kDatedScheme, *date, *channel};
    }
    return std::nullopt;
}

} // namespace

void addLongFormChannel(std::u16string_view name, RecordingName& recording) {
    constexpr std::size_t kLongNameLength = 22;
    constexpr std::size_t kModeAt = 16;
    constexpr std::size_t kChannelAt = 17;
    if (recording.form != NameForm::Long || name.size() != kLongNameLength ||
        !(name.ends_with(u".mp4") || name.ends_with(u".MP4")) || name[kModeAt] > 0x7f ||
        name[kChannelAt] > 0x7f) {
        return;
    }
    const auto channel = channelOf(static_cast<char>(name[kChannelAt]), true);
    const std::string ascii = i18n::utf16ToUtf8(name.substr(0, kLongDate.shape.size()));
    const auto date = channel ? readDate(ascii, kLongDate) : std::nullopt;
    if (!date) {
        return;
    }
    const char mode = static_cast<char>(name[kModeAt]);
    if (isEventSubKind(name[kModeAt])) {
        recording.kind = kEvent;
    }
    recording.segment =
        SegmentName{std::string(kBlackVueScheme), *channel, secondsOf(*date), mode, true};
}

std::optional<RecordingName> parseOtherCameraName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || !isRecordingExtension(fileName.substr(dot + 1))) {
        return std::nullopt;
    }
    const std::string_view stem = fileName.substr(0, dot);
    const auto read = readStem(stem);
    if (!read) {
        return std::nullopt;
    }
    return RecordingName{
        NameForm::Other,
        std::string(stem),
        std::string(fileName.substr(dot + 1)),
        recIdOf(read->date),
        kNormal,
        SegmentName{std::string(read->scheme), read->channel, secondsOf(read->date), '\0', false}};
}

std::optional<RecordingKind> kindOfFolderName(std::string_view folderName) {
    for (const std::string_view event :
         {"Event", "EVENT", "RO", "evt_rec", "Emergency", "Protected"}) {
        if (folderName == event) {
            return kEvent;
        }
    }
    for (const std::string_view parking : {"Parking", "PARK", "parking_rec"}) {
        if (folderName == parking) {
            return kParking;
        }
    }
    return std::nullopt;
}

RecordingKind kindOfFolderPath(std::string_view path) {
    while (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);
    }
    while (!path.empty()) {
        const std::size_t slash = path.rfind('/');
        const std::string_view name =
            slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (const auto kind = kindOfFolderName(name)) {
            return *kind;
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    }
    return kNormal;
}

} // namespace kivo::catalogue
