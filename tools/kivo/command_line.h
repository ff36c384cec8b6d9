#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::cli {

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // the work was attempted and failed
inline constexpr int kExitUsage = 2;  // wrong arguments or a missing input

// The arguments after the command name, taken off one by one.
class Arguments {
public:
    explicit Arguments(std::vector<std::string> args) : args_(std::move(args)) {}

    // Removes "--name" when present.
    bool flag(std::string_view name);
    // Removes "--name VALUE" and gives VALUE; the last one wins.
    std::optional<std::string> option(std::string_view name);
    // Removes every "--name VALUE" in order.
    std::vector<std::string> options(std::string_view name);
    // What is left, in order; fails on anything still looking like an option.
    std::optional<std::vector<std::string>> positional(std::string& error) const;
    // Options still present but given without a value.
    const std::string& missingValue() const { return missingValue_; }

private:
    std::vector<std::string> args_;
    std::string missingValue_;
};

// A folder argument that must exist, as the viewer keeps folders: with a trailing "/". Says why
// on err (as "kivo COMMAND: ...") when it does not exist.
std::optional<std::string> existingFolder(const std::string& folder, std::ostream& err,
                                          const char* command);

// An integer option value; nothing when the text is not a whole number.
std::optional<int> parseInt(std::string_view text);

} // namespace kivo::cli
