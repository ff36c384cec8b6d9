#include "devicesetup/setup_xml.h"

#include "i18n/code_page.h"
#include "i18n/file_bytes.h"
#include "i18n/number_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <rapidxml/rapidxml.hpp>
#include <vector>

namespace kivo::devicesetup {
namespace {

// How the reader takes the value of a key.
enum class Read {
    Text,         // unchanged
    Integer,      // "%d" of its integer
    VideoQuality, // the file counts from 0, the editor from 1
    Switch,       // "1" for exactly "true"
    FormatEnable, // anything but "true" turns the card-format alarm off
    Ignore,       // recognised, never stored
};

// How the writer forms the value of a key.
enum class Write {
    Never,
    Text,         // the held text
    Integer,      // "%d" of the held integer
    VideoQuality, // the held integer minus 1
    Switch,       // "true" for a held "1"
    Gmt,          // "%+d" of the zone plus the summer-time hour
    Decimal,      // "%2.1f" of the held number
    LcdOffTime,   // 0 while the screen auto-off is off, else the held seconds
};

// Which way the setting's availability flag counts.
enum class Flag {
    None,
    OnWrite, // written only while available
    Both,    // read and written only while available
};

struct ItemRule {
    std::string_view key;
    Setting setting;
    Read read;
    Write write;
    Flag flag;
};

// One row per key: the written ones in the file's order, then those only ever read.
constexpr ItemRule kItems[] = {
    {"productName", Setting::productName, Read::Text, Write::Text, Flag::None},
    {"modelName", Setting::modelName, Read::Text, Write::Text, Flag::None},
    {"swVersion", Setting::swVersion, Read::Text, Write::Text, Flag::None},
    {"hwVersion", Setting::hwVersion, Read::Text, Write::Text, Flag::None},
    {"videoQuality", Setting::videoQuality, Read::VideoQuality, Write::VideoQuality, Flag::None},
    {"audioInEnable", Setting::audioInEnable, Read::Switch, Write::Switch, Flag::None},
    {"audioOutVolume", Setting::audioOutVolume, Read::Text, Write::Integer, Flag::None},
    {"eventSoundEnable", Setting::eventSoundEnable, Read::Switch, Write::Switch, Flag::OnWrite},
    {"gmt", Setting::gmt, Read::Text, Write::Gmt, Flag::None},
    {"nmImpactSensi", Setting::nmImpactSensi, Read::Integer, Write::Integer, Flag::None},
    {"pmAutoEnterEnable", Setting::pmAutoEnterEnable, Read::Switch, Write::Switch, Flag::None},
    {"pmAutoEnterTime", Setting::pmAutoEnterTime, Read::Text, Write::Integer, Flag::None},
    {"pmImpactSensi", Setting::pmImpactSensi, Read::Integer, Write::Integer, Flag::None},
    {"pmMdEnable", Setting::pmMdEnable, Read::Switch, Write::Switch, Flag::None},
    {"pmMdSensi", Setting::pmMdSensi, Read::Integer, Write::Integer, Flag::None},
    {"pmMdSensi2", Setting::pmMdSensi2, Read::Integer, Write::Integer, Flag::None},
    {"sgBatVoltage", Setting::sgBatVoltage, Read::Text, Write::Integer, Flag::None},
    {"sgBatSafeEnable", Setting::sgBatSafeEnable, Read::Switch, Write::Switch, Flag::None},
    {"sgBatSafeVoltage", Setting::sgBatSafeVoltage, Read::Text, Write::Decimal, Flag::None},
    {"sgBatStartVoltage", Setting::sgBatStartVoltage, Read::Text, Write::Decimal, Flag::None},
    {"sgBatPmEnable", Setting::sgBatPmEnable, Read::Switch, Write::Switch, Flag::None},
    {"sgBatPmVoltage", Setting::sgBatPmVoltage, Read::Text, Write::Decimal, Flag::None},
    {"sgTempSafeEnable", Setting::sgTempSafeEnable, Read::Switch, Write::Switch, Flag::None},
    {"sgTempSafeValue", Setting::sgTempSafeValue, Read::Text, Write::Integer, Flag::None},
    {"sgTempStableValue", Setting::sgTempStableValue, Read::Text, Write::Integer, Flag::None},
    {"sgLcdSafeEnable", Setting::sgLcdSafeEnable, Read::Switch, Write::Switch, Flag::Both},
    {"sgLcdSafeValue", Setting::sgLcdSafeValue, Read::Text, Write::Integer, Flag::Both},
    {"sgLcdStableValue", Setting::sgLcdStableValue, Read::Text, Write::Integer, Flag::Both},
    {"psLcdOffTime", Setting::psLcdOffTime, Read::Text, Write::LcdOffTime, Flag::Both},
    {"seEnable", Setting::seEnable, Read::Switch, Write::Switch, Flag::None},
    {"sePeriod", Setting::sePeriod, Read::Text, Write::Integer, Flag::OnWrite},
    {"seMdWarning", Setting::seMdWarning, Read::Switch, Write::Switch, Flag::None},
    {"saPmReportEnable", Setting::saPmReportEnable, Read::Switch, Write::Switch, Flag::Both},
    {"language", Setting::language, Read::Text, Write::Text, Flag::None},
    {"factoryReset", Setting::factoryReset, Read::Switch, Write::Switch, Flag::None},
    {"seMdOperating", Setting::seMdOperating, Read::Text, Write::Never, Flag::None},
    {"saFormatEnable", Setting::saFormatPeriod, Read::FormatEnable, Write::Never, Flag::None},
    {"saFormatPeriod", Setting::saFormatPeriod, Read::Text, Write::Never, Flag::None},
    {"saFormatDays", Setting::saFormatPeriod, Read::Ignore, Write::Never, Flag::None},
    {"saLastDays", Setting::saFormatPeriod, Read::Ignore, Write::Never, Flag::None},
    {"saRealUseDays", Setting::saFormatPeriod, Read::Ignore, Write::Never, Flag::None},
};

const ItemRule* ruleOf(std::string_view key) {
    for (const ItemRule& rule : kItems) {
        if (rule.key == key) {
            return &rule;
        }
    }
    return nullptr;
}

// ---- numbers ----

// The integer of a text moved by a number of steps, kept within int: a value at the end of the
// range stays there instead of wrapping to the other end.
std::string shiftedInteger(std::string_view text, long long steps) {
    const long long shifted = static_cast<long long>(i18n::leadingInt(text)) + steps;
    return std::to_string(std::clamp<long long>(shifted, INT_MIN, INT_MAX));
}

// ---- reading ----

// Whether the rule takes the attribute after the key as its value.
bool takesValue(const ItemRule* rule, const SetupRecord& record) {
    if (rule == nullptr || rule->read == Read::Ignore) {
        return false;
    }
    return rule->flag != Flag::Both || record.available(rule->setting);
}

void store(const ItemRule& rule, const std::string& value, SetupRecord& record) {
    switch (rule.read) {
    case Read::Text:
        record.set(rule.setting, value);
        break;
    case Read::Integer:
        record.set(rule.setting, shiftedInteger(value, 0));
        break;
    case Read::VideoQuality:
        record.set(rule.setting, shiftedInteger(value, 1));
        break;
    case Read::Switch:
        record.set(rule.setting, value == "true" ? "1" : "0");
        break;
    case Read::FormatEnable:
        if (value != "true") {
            record.set(rule.setting, "0");
        }
        break;
    case Read::Ignore:
        break;
    }
}

// A value's text as UTF-8: UTF-8 as it is, else the camera's code page, else byte by byte.
// Decided per value, so one stray byte elsewhere in the file (a comment, another value) does
// not turn the Korean values into Latin-1 that a save would then write back as "?".
std::string decodedValue(std::string_view raw) {
    if (i18n::isValidUtf8(raw)) {
        return std::string(raw);
    }
    if (auto decoded = i18n::decodeCodePage(raw, i18n::kKoreanCodePage)) {
        return *decoded;
    }
    return i18n::decodeCodePage(raw, "ISO-8859-1").value_or(std::string(raw));
}

// One element: its attribute values alternate key, value; an unknown key steps one attribute.
void readItem(const rapidxml::xml_node<char>& item, SetupRecord& record) {
    for (auto* attr = item.first_attribute(); attr != nullptr; attr = attr->next_attribute()) {
        const std::string_view key(attr->value(), attr->value_size());
        const ItemRule* rule = ruleOf(key);
        if (!takesValue(rule, record) || attr->next_attribute() == nullptr) {
            continue; // a key with nothing after it stores nothing
        }
        attr = attr->next_attribute();
        store(*rule, decodedValue(std::string_view(attr->value(), attr->value_size())), record);
    }
}

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The bytes the parser reads: without a byte-order mark, CR LF pairs as line feeds (the file is
// read in text mode). Markup is ASCII and no byte of a code page 949 character is an ASCII
// markup character, so the parser works on the bytes and values are decoded one by one.
std::string parserBytes(std::string_view bytes) {
    if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    }
    std::string lf;
    lf.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            lf += bytes[i];
        }
    }
    return lf;
}

// ---- writing ----

std::string writtenValue(const ItemRule& rule, const SetupRecord& r) {
    const std::string& held = r.get(rule.setting);
    switch (rule.write) {
    case Write::Text:
        return rule.setting == Setting::productName && held.empty()
                   ? std::string(kDefaultProductName)
                   : held;
    case Write::Integer:
        return shiftedInteger(held, 0);
    case Write::VideoQuality:
        return shiftedInteger(held, -1);
    case Write::Switch:
        return r.isOn(rule.setting) ? "true" : "false";
    case Write::Gmt: {
        const std::string hours =
            shiftedInteger(held, i18n::leadingInt(r.get(Setting::summerTimeEnable)));
        return (hours.front() == '-' ? "" : "+") + hours;
    }
    case Write::Decimal:
        return i18n::fixedText(i18n::leadingDouble(held), 1);
    case Write::LcdOffTime:
        return r.get(Setting::psLcdOffTimeOn) == "0" ? "0" : shiftedInteger(held, 0);
    case Write::Never:
        break;
    }
    return {};
}

bool isWritten(const ItemRule& rule, const SetupRecord& r) {
    return rule.write != Write::Never && (rule.flag == Flag::None || r.available(rule.setting));
}

// An attribute as the XML printer writes it: double quotes unless the value holds one.
// Control characters go as character references: written raw, a NUL or a stray line end would
// not read back as the same value, or at all.
std::string attribute(std::string_view name, std::string_view value) {
    const bool hasDoubleQuote = value.find('"') != std::string_view::npos;
    const char quote = hasDoubleQuote ? '\'' : '"';
    std::string out = " " + std::string(name) + "=" + quote;
    for (const char c : value) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += hasDoubleQuote ? "&apos;" : "'";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "&#" + std::to_string(static_cast<int>(c)) + ";";
            } else {
                out += c;
            }
        }
    }
    return out + quote;
}

constexpr std::string_view kRightsNotice = "Copyright (C) KivoViewer. All rights reserved.";

} // namespace

SetupReadResult parseSetupXml(std::string_view bytes, SetupRecord& record) {
    if (bytes.empty()) {
        return {SetupReadResult::Empty, {}};
    }
    std::vector<char> buffer;
    {
        const std::string text = parserBytes(bytes);
        buffer.assign(text.begin(), text.end());
        buffer.push_back('\0');
    }
    rapidxml::xml_document<char> document;
    try {
        document.parse<rapidxml::parse_default>(buffer.data());
    } catch (const rapidxml::parse_error& error) {
        const auto offset = error.where<char>() - buffer.data();
        return {SetupReadResult::Malformed, std::string("not well-formed XML: ") + error.what() +
                                                " at byte " + std::to_string(offset)};
    }
    const rapidxml::xml_node<char>* root = document.first_node();
    if (root == nullptr) {
        return {SetupReadResult::Malformed, "the file holds no element"};
    }
    for (auto* item = root->first_node(); item != nullptr; item = item->next_sibling()) {
        if (item->type() == rapidxml::node_element) {
            readItem(*item, record);
        }
    }
    return {};
}

SetupReadResult readSetupFile(const std::string& path, SetupRecord& record) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    const auto bytes = i18n::readFileBytes(path);
    if (!bytes) {
        return {SetupReadResult::Unreadable,
                std::string("cannot read ") + path + ": " + std::strerror(errno)};
    }
    return parseSetupXml(*bytes, record);
}

std::string formatSetupXml(const SetupRecord& record) {
    std::string text = "<?xml" + attribute("version", "1.0") + attribute("encoding", "UTF-8") +
                       "?>\n<!-- " + std::string(kRightsNotice) + " -->\n<setup>\n";
    for (const ItemRule& rule : kItems) {
        if (isWritten(rule, record)) {
            text += "\t<item" + attribute("name", rule.key) +
                    attribute("value", writtenValue(rule, record)) + "/>\n";
        }
    }
    text += "</setup>\n\n";
    const auto encoded = i18n::encodeCodePage(text, i18n::kKoreanCodePage);
    std::string crlf;
    for (const char c : encoded ? encoded->bytes : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

i18n::FileWriteResult writeSetupFile(const std::string& path, const SetupRecord& record) {
    return i18n::replaceFileBytes(path, formatSetupXml(record));
}

} // namespace kivo::devicesetup
