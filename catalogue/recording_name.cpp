#include "catalogue/recording_name.h"

#include "annotations/annotation_sql.h"
#include "catalogue/camera_schemes.h"
#include "i18n/number_text.h"
#include "i18n/text_codec.h"
#include "i18n/text_table.h"

#include <array>
#include <cmath>
#include <vector>

namespace kivo::catalogue {
namespace {

constexpr std::size_t kShortNameLength = 20;
constexpr std::size_t kLongNameLength = 22;
// Base names are the file names less ".ext".
constexpr std::size_t kShortBaseLength = 16;
constexpr std::size_t kLongBaseLength = 18;

bool contains(std::u16string_view name, std::u16string_view part) {
    return name.find(part) != std::u16string_view::npos;
}

bool hasMp4(std::u16string_view name) {
    return contains(name, u".mp4") || contains(name, u".MP4");
}

std::optional<NameForm> formOf(std::u16string_view name) {
    if (name.size() == kShortNameLength && hasMp4(name)) {
        return name[0] == u'H' ? NameForm::Prefixed : NameForm::Short;
    }
    if (name.size() == kLongNameLength &&
        (hasMp4(name) || contains(name, u".avi") || contains(name, u".AVI"))) {
        return NameForm::Long;
    }
    return std::nullopt;
}

// Where the date, the time and the kind letter start in each form.
struct FieldPositions {
    std::size_t date;
    std::size_t time;
    std::size_t kind;
};

FieldPositions positionsOf(NameForm form) {
    switch (form) {
    case NameForm::Short:
        return {0, 7, 14};
    case NameForm::Prefixed:
        return {1, 8, 15};
    case NameForm::Long:
    case NameForm::Other: // not read by positions
        break;
    }
    return {2, 9, 16};
}

RecordingKind kindOfLetter(char16_t letter) {
    switch (letter) {
    case u'E':
        return kEvent;
    case u'P':
    case u'M':
        return kParking;
    default:
        return kNormal;
    }
}

RecordingKind kindOfPrefixedLetter(char16_t letter) {
    switch (letter) {
    case u'E':
        return kEvent;
    case u'P':
        return kParking;
    default:
        return kNormal; // "N" and anything else
    }
}

// An AVI name is searched whole for I, then E, P, M; ".AVI" thus always finds its own "I".
RecordingKind kindOfAviName(std::u16string_view name) {
    for (const char16_t letter : {u'I', u'E', u'P', u'M'}) {
        if (contains(name, std::u16string_view(&letter, 1))) {
            return kindOfLetter(letter);
        }
    }
    return kNormal;
}

RecordingKind kindOf(std::u16string_view name, NameForm form, std::size_t kindPos) {
    if (form == NameForm::Prefixed) {
        return kindOfPrefixedLetter(name[kindPos]);
    }
    if (form == NameForm::Long && !hasMp4(name)) {
        return kindOfAviName(name);
    }
    return kindOfLetter(name[kindPos]);
}

} // namespace

std::optional<RecordingName> parseRecordingName(std::string_view fileName) {
    const std::u16string name = i18n::utf8ToUtf16(fileName);
    const auto form = formOf(name);
    if (!form) {
        return parseOtherCameraName(fileName);
    }
    const FieldPositions at = positionsOf(*form);
    const std::u16string digits = name.substr(at.date, 6) + name.substr(at.time, 6);
    RecId recId = i18n::leadingDouble(i18n::utf16ToUtf8(digits));
    if (!std::isfinite(recId)) {
        recId = 0; // "nan" or "inf" in the date field: no time to order by
    }
    // The parts are cut from the original bytes: a byte that is not UTF-8 must reach the
    // player and the database as it is on disk, not as U+FFFD.
    const std::vector<std::size_t> offsets = i18n::utf16UnitOffsets(fileName);
    RecordingName recording{*form,
                            std::string(fileName.substr(0, offsets[name.size() - 4])),
                            std::string(fileName.substr(offsets[name.size() - 3])),
                            recId,
                            kindOf(name, *form, at.kind),
                            std::nullopt};
    addLongFormChannel(name, recording);
    return recording;
}

std::optional<RecordingName> SameRecordingRule::accept(std::string_view fileName) {
    auto recording = parseRecordingName(fileName);
    if (!recording || (!lastBase_.empty() && recording->baseName == lastBase_)) {
        return std::nullopt;
    }
    lastBase_ = fileName.front() == 'H' ? std::string() : recording->baseName;
    return recording;
}

std::string displayText(std::string_view baseName, RecordingKind kind, int languageIndex) {
    const std::u16string base = i18n::utf8ToUtf16(baseName);
    std::size_t first = 0; // where YY starts
    if (base.size() == kLongBaseLength) {
        first = 2;
    } else if (base.size() == kShortBaseLength && base[0] == u'H') {
        first = 1;
    } else if (base.size() != kShortBaseLength) {
        return std::to_string(kind); // not a recording's base name: no fields to show
    }
    const auto piece = [&](std::size_t offset) {
        return i18n::utf16ToUtf8(std::u16string_view(base).substr(first + offset, 2));
    };
    using i18n::Text;
    return std::to_string(kind) + piece(0) + "." + piece(2) + "." + piece(4) + " - " + piece(7) +
           std::string(i18n::text(Text::HourUnit, languageIndex)) + piece(9) +
           std::string(i18n::text(Text::MinuteUnit, languageIndex)) + piece(11) +
           std::string(i18n::text(Text::SecondUnit, languageIndex));
}

std::string displayText(const RecordingEntry& entry, int languageIndex) {
    if (entry.scheme.empty()) {
        return displayText(entry.baseName, entry.kind, languageIndex);
    }
    // The twelve digits in the short form's places: "YYMMDD_hhmmss_".
    const std::string digits = annotations::formatRecId(entry.recId);
    const std::string base = digits.substr(0, 6) + "_" + digits.substr(6) + "___";
    return displayText(base, entry.kind, languageIndex);
}

std::string recordingPath(std::string_view recordFolder, const RecordingEntry& entry) {
    return std::string(recordFolder) + entry.subFolder + entry.baseName + "." + entry.extension;
}

std::string rearRelativePath(const RecordingEntry& entry) {
    return entry.hasRear() ? entry.rearSubFolder + entry.rearBaseName + "." + entry.rearExtension
                           : std::string();
}

std::string rearRecordingPath(std::string_view recordFolder, const RecordingEntry& entry) {
    return entry.hasRear() ? std::string(recordFolder) + rearRelativePath(entry) : std::string();
}

} // namespace kivo::catalogue
