// signal_cleanup.cpp: the table of temporary files and the handler that
// removes them before the signal takes its default course.
//
// The handler only reads the table and calls unlink, sigaction,
// sigprocmask and raise, all safe inside a signal handler; the table is
// only changed with the signals blocked, so that the handler never sees a
// half-written slot.
#include "support/signal_cleanup.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kit {

namespace {

// More temporary files than a run of either program keeps at one time
// (one per output beside its target and the action file).
constexpr int kTemporarySlots = 64;

const int kCleanupSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGXFSZ};

char *volatile temporaries[kTemporarySlots];

void cleanup_signal_set(sigset_t &set) {
    sigemptyset(&set);
    for (int s : kCleanupSignals)
        sigaddset(&set, s);
}

extern "C" void remove_and_reraise(int signal_number) {
    for (int i = 0; i < kTemporarySlots; ++i)
        if (char *name = temporaries[i])
            ::unlink(name);
    struct sigaction default_action;
    std::memset(&default_action, 0, sizeof default_action);
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
}

} // namespace

void remove_temporaries_on_signals() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = remove_and_reraise;
    // While one signal cleans up, the others wait: the files are removed
    // once and the first signal decides how the process ends.
    cleanup_signal_set(action.sa_mask);
    for (int s : kCleanupSignals) {
        struct sigaction previous;
        if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        sigaction(s, &action, nullptr);
    }
}

int list_temporary(const std::string &name) {
    char *copy = strdup(name.c_str());
    if (!copy)
        return -1;
    HeldSignals held;
    for (int i = 0; i < kTemporarySlots; ++i) {
        if (!temporaries[i]) {
            temporaries[i] = copy;
            return i;
        }
    }
    std::free(copy);
    return -1;
}

void forget_temporary(int slot) {
    if (slot < 0 || slot >= kTemporarySlots)
        return;
    char *name;
    {
        HeldSignals held;
        name = temporaries[slot];
        temporaries[slot] = nullptr;
    }
    std::free(name);
}

HeldSignals::HeldSignals() {
    sigset_t set;
    cleanup_signal_set(set);
    sigprocmask(SIG_BLOCK, &set, &previous_);
}

HeldSignals::~HeldSignals() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace kit
