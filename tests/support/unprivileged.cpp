#include "tests/support/unprivileged.h"

#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kivo::test {
namespace {

// A child that could not drop root says so with this status.
constexpr int kNoUser = 77;

void handOver(const std::string& folder, uid_t uid, gid_t gid) {
    namespace fs = std::filesystem;
    std::error_code ec;
    (void)::lchown(folder.c_str(), uid, gid);
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        (void)::lchown(it->path().c_str(), uid, gid);
    }
}

} // namespace

std::optional<int> runUnprivileged(const std::string& folder, const std::function<int()>& body) {
    if (::geteuid() != 0) {
        return body();
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) {
        return std::nullopt;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    handOver(folder, uid, gid);
    const pid_t child = ::fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            ::_exit(kNoUser);
        }
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == kNoUser) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

} // namespace kivo::test
