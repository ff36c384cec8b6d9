#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kivo::test {

// Permission cases (a folder that cannot be listed, a file that cannot be written) do not exist
// for root. Run as root, the body runs in a child process as the user "nobody", after the given
// folder has been handed to that user; run as anyone else, it runs here. Answers the body's
// result, or nothing when no unprivileged user could be had (the caller then skips).
std::optional<int> runUnprivileged(const std::string& folder, const std::function<int()>& body);

} // namespace kivo::test
