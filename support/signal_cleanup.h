// signal_cleanup.h: no temporary file outlives a run ended by a signal.
//
// Every temporary file of a run (kit::TempFile registers and forgets its
// own) is listed in a table of fixed size that a signal handler can read.
// After remove_temporaries_on_signals(), a hangup, an interrupt, a
// termination request or an exceeded file-size limit (SIGHUP, SIGINT,
// SIGTERM, SIGXFSZ) removes every listed file and then ends the process by
// the same signal, with the system's default action, so that the caller
// sees how the run ended.  A signal that was ignored when the program
// started (a run under nohup) stays ignored.
//
// HeldSignals blocks those signals for its lifetime: the table is changed,
// and the outputs of a run are put in place together, while none of them
// can arrive, so that a signal is taken either before the first output is
// renamed or after the last one.
#pragma once

#include <csignal>
#include <string>

namespace kit {

// Installs the handlers (once per process; later calls do nothing).
void remove_temporaries_on_signals();

// Lists `name` as a temporary file; the slot to forget it by, or -1 when
// the table is full.
int list_temporary(const std::string &name);
// The slot's file is no longer the run's to remove (removed, or renamed
// into place).
void forget_temporary(int slot);

class HeldSignals {
  public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals &) = delete;
    HeldSignals &operator=(const HeldSignals &) = delete;

  private:
    sigset_t previous_;
};

} // namespace kit
