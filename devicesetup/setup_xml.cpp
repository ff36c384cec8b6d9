#include "devicesetup/setup_xml.h"

#include "i18n/code_page.h"
#include "i18n/file_bytes.h"
#include "i18n/number_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    FlagSwitch,   // a switch, only while the setting is available
    FlagText,     // text, only while the setting is available
    FormatEnable, // anything but "true" turns the card-format alarm off
    FormatPeriod, // days of the card-format alarm
    Ignore,       // recognised, never stored
};

struct ReadRule {
    std::string_view key;
    Read how;
    Setting setting;
};

constexpr ReadRule kReadRules[] = {
    {"productName", Read::Text, Setting::productName},
    {"modelName", Read::Text, Setting::modelName},
    {"swVersion", Read::Text, Setting::swVersion},
    {"hwVersion", Read::Text, Setting::hwVersion},
    {"audioOutVolume", Read::Text, Setting::audioOutVolume},
    {"gmt", Read::Text, Setting::gmt},
    {"pmAutoEnterTime", Read::Text, Setting::pmAutoEnterTime},
    {"sgBatVoltage", Read::Text, Setting::sgBatVoltage},
    {"sgBatSafeVoltage", Read::Text, Setting::sgBatSafeVoltage},
    {"sgBatStartVoltage", Read::Text, Setting::sgBatStartVoltage},
    {"sgBatPmVoltage", Read::Text, Setting::sgBatPmVoltage},
    {"sgTempSafeValue", Read::Text, Setting::sgTempSafeValue},
    {"sgTempStableValue", Read::Text, Setting::sgTempStableValue},
    {"sePeriod", Read::Text, Setting::sePeriod},
    {"seMdOperating", Read::Text, Setting::seMdOperating},
    {"language", Read::Text, Setting::language},
    {"videoQuality", Read::VideoQuality, Setting::videoQuality},
    {"nmImpactSensi", Read::Integer, Setting::nmImpactSensi},
    {"pmImpactSensi", Read::Integer, Setting::pmImpactSensi},
    {"pmMdSensi", Read::Integer, Setting::pmMdSensi},
    {"pmMdSensi2", Read::Integer, Setting::pmMdSensi2},
    {"audioInEnable", Read::Switch, Setting::audioInEnable},
    {"eventSoundEnable", Read::Switch, Setting::eventSoundEnable},
    {"pmAutoEnterEnable", Read::Switch, Setting::pmAutoEnterEnable},
    {"pmMdEnable", Read::Switch, Setting::pmMdEnable},
    {"sgBatSafeEnable", Read::Switch, Setting::sgBatSafeEnable},
    {"sgBatPmEnable", Read::Switch, Setting::sgBatPmEnable},
    {"sgTempSafeEnable", Read::Switch, Setting::sgTempSafeEnable},
    {"seEnable", Read::Switch, Setting::seEnable},
    {"seMdWarning", Read::Switch, Setting::seMdWarning},
    {"factoryReset", Read::Switch, Setting::factoryReset},
    {"sgLcdSafeEnable", Read::FlagSwitch, Setting::sgLcdSafeEnable},
    {"saPmReportEnable", Read::FlagSwitch, Setting::saPmReportEnable},
    {"sgLcdSafeValue", Read::FlagText, Setting::sgLcdSafeValue},
    {"sgLcdStableValue", Read::FlagText, Setting::sgLcdStableValue},
    {"psLcdOffTime", Read::FlagText, Setting::psLcdOffTime},
    {"saFormatEnable", Read::FormatEnable, Setting::saFormatPeriod},
    {"saFormatPeriod", Read::FormatPeriod, Setting::saFormatPeriod},
    {"saFormatDays", Read::Ignore, Setting::saFormatPeriod},
    {"saLastDays", Read::Ignore, Setting::saFormatPeriod},
    {"saRealUseDays", Read::Ignore, Setting::saFormatPeriod},
};

const ReadRule* ruleOf(std::string_view key) {
    for (const ReadRule& rule : kReadRules) {
        if (rule.key == key) {
            return &rule;
        }
    }
    return nullptr;
}

// Whether the rule takes the attribute after the key as its value.
bool takesValue(const ReadRule* rule, const SetupRecord& record) {
    if (rule == nullptr || rule->how == Read::Ignore) {
        return false;
    }
    if (rule->how == Read::FlagSwitch || rule->how == Read::FlagText) {
        return record.available(rule->setting);
    }
    return true;
}

// An integer text moved by some steps, held within int: a file may say 2147483647.
std::string shiftedInteger(std::string_view text, long long steps) {
    const long long shifted = static_cast<long long>(i18n::leadingInt(text)) + steps;
    return std::to_string(std::clamp<long long>(shifted, INT_MIN, INT_MAX));
}

std::string switchText(std::string_view value) {
    return value == "true" ? "1" : "0";
}

void store(const ReadRule& rule, std::string_view value, SetupRecord& record) {
    switch (rule.how) {
    case Read::Text:
    case Read::FlagText:
    case Read::FormatPeriod:
        record.set(rule.setting, std::string(value));
        break;
    case Read::Integer:
        record.set(rule.setting, std::to_string(i18n::leadingInt(value)));
        break;
    case Read::VideoQuality:
        record.set(rule.setting, shiftedInteger(value, 1));
        break;
    case Read::Switch:
    case Read::FlagSwitch:
        record.set(rule.setting, switchText(value));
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

// One element: its attribute values alternate key, value; an unknown key steps one attribute.
void readItem(const rapidxml::xml_node<char>& item, SetupRecord& record) {
    for (auto* attr = item.first_attribute(); attr != nullptr; attr = attr->next_attribute()) {
        const std::string_view key(attr->value(), attr->value_size());
        const ReadRule* rule = ruleOf(key);
        if (!takesValue(rule, record) || attr->next_attribute() == nullptr) {
            continue; // a key with nothing after it stores nothing
        }
        attr = attr->next_attribute();
        store(*rule, std::string_view(attr->value(), attr->value_size()), record);
    }
}

// The file's text as UTF-8: UTF-8 as it is, else the camera's code page, else byte by byte.
std::string textOf(std::string_view bytes) {
    std::string lf;
    lf.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            lf += bytes[i];
        }
    }
    if (i18n::isValidUtf8(lf)) {
        return lf;
    }
    if (auto decoded = i18n::decodeCodePage(lf, i18n::kKoreanCodePage)) {
        return *decoded;
    }
    return i18n::decodeCodePage(lf, "ISO-8859-1").value_or(lf);
}

// ---- writing ----

std::string integerText(const std::string& held) {
    return std::to_string(i18n::leadingInt(held));
}

std::string decimalText(const std::string& held) {
    return i18n::fixedText(i18n::leadingDouble(held), 1);
}

std::string switchValue(const SetupRecord& record, Setting setting) {
    return record.isOn(setting) ? "true" : "false";
}

std::string gmtText(const SetupRecord& record) {
    const std::string hours = shiftedInteger(
        record.get(Setting::gmt), i18n::leadingInt(record.get(Setting::summerTimeEnable)));
    return (hours.front() == '-' ? "" : "+") + hours;
}

// The items of the file in their order, each present only when its condition holds.
std::vector<std::pair<Setting, std::string>> writtenItems(const SetupRecord& r) {
    using S = Setting;
    std::vector<std::pair<Setting, std::string>> items;
    const auto add = [&](Setting s, std::string value) { items.emplace_back(s, std::move(value)); };
    const auto flagged = [&](Setting s, std::string value) {
        if (r.available(s)) {
            add(s, std::move(value));
        }
    };
    for (Setting s : {S::productName, S::modelName, S::swVersion, S::hwVersion}) {
        add(s, r.get(s));
    }
    add(S::videoQuality, shiftedInteger(r.get(S::videoQuality), -1));
    add(S::audioInEnable, switchValue(r, S::audioInEnable));
    add(S::audioOutVolume, integerText(r.get(S::audioOutVolume)));
    flagged(S::eventSoundEnable, switchValue(r, S::eventSoundEnable));
    add(S::gmt, gmtText(r));
    add(S::nmImpactSensi, integerText(r.get(S::nmImpactSensi)));
    add(S::pmAutoEnterEnable, switchValue(r, S::pmAutoEnterEnable));
    add(S::pmAutoEnterTime, integerText(r.get(S::pmAutoEnterTime)));
    add(S::pmImpactSensi, integerText(r.get(S::pmImpactSensi)));
    add(S::pmMdEnable, switchValue(r, S::pmMdEnable));
    add(S::pmMdSensi, integerText(r.get(S::pmMdSensi)));
    add(S::pmMdSensi2, integerText(r.get(S::pmMdSensi2)));
    add(S::sgBatVoltage, integerText(r.get(S::sgBatVoltage)));
    add(S::sgBatSafeEnable, switchValue(r, S::sgBatSafeEnable));
    add(S::sgBatSafeVoltage, decimalText(r.get(S::sgBatSafeVoltage)));
    add(S::sgBatStartVoltage, decimalText(r.get(S::sgBatStartVoltage)));
    add(S::sgBatPmEnable, switchValue(r, S::sgBatPmEnable));
    add(S::sgBatPmVoltage, decimalText(r.get(S::sgBatPmVoltage)));
    add(S::sgTempSafeEnable, switchValue(r, S::sgTempSafeEnable));
    add(S::sgTempSafeValue, integerText(r.get(S::sgTempSafeValue)));
    add(S::sgTempStableValue, integerText(r.get(S::sgTempStableValue)));
    flagged(S::sgLcdSafeEnable, switchValue(r, S::sgLcdSafeEnable));
    flagged(S::sgLcdSafeValue, integerText(r.get(S::sgLcdSafeValue)));
    flagged(S::sgLcdStableValue, integerText(r.get(S::sgLcdStableValue)));
    flagged(S::psLcdOffTime,
            r.get(S::psLcdOffTimeOn) == "0" ? "0" : integerText(r.get(S::psLcdOffTime)));
    add(S::seEnable, switchValue(r, S::seEnable));
    flagged(S::sePeriod, integerText(r.get(S::sePeriod)));
    add(S::seMdWarning, switchValue(r, S::seMdWarning));
    flagged(S::saPmReportEnable, switchValue(r, S::saPmReportEnable));
    add(S::language, r.get(S::language));
    add(S::factoryReset, switchValue(r, S::factoryReset));
    return items;
}

// An attribute as the XML printer writes it: double quotes unless the value holds one.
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
            out += c;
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
        const std::string text = textOf(bytes);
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

std::string formatSetupXml(SetupRecord& record) {
    if (record.get(Setting::productName).empty()) {
        record.set(Setting::productName, std::string(kDefaultProductName));
    }
    std::string text = "<?xml" + attribute("version", "1.0") + attribute("encoding", "UTF-8") +
                       "?>\n<!-- " + std::string(kRightsNotice) + " -->\n<setup>\n";
    for (const auto& [setting, value] : writtenItems(record)) {
        text += "\t<item" + attribute("name", keyOf(setting)) + attribute("value", value) + "/>\n";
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

bool writeSetupFile(const std::string& path, SetupRecord& record, std::string* error) {
    const std::string bytes = formatSetupXml(record);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
    }
    if (!out) {
        if (error != nullptr) {
            *error = "cannot write " + path + ": " + std::strerror(errno);
        }
        return false;
    }
    return true;
}

} // namespace kivo::devicesetup
