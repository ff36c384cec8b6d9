#pragma once

#include "devicesetup/setup_record.h"

#include <csignal>
#include <sys/resource.h>

namespace kivo::devicesetup::fixture {

// The moment every setup test saves at.
inline constexpr LocalDateTime kNow{2012, 3, 7, 14, 5, 9};

// A record as the setup window starts it: flags of this system, defaults.
inline SetupRecord defaulted() {
    SetupRecord record;
    record.setAvailability();
    record.applyDefaults(kNow);
    return record;
}

// A card that is full after a few bytes: while it lives, no file of this process may grow past
// the limit (the write fails with EFBIG instead of the signal). Works without mounting anything,
// and as root, whom a read-only folder would not stop.
class FullCard {
public:
    explicit FullCard(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullCard() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FullCard(const FullCard&) = delete;
    FullCard& operator=(const FullCard&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

} // namespace kivo::devicesetup::fixture
