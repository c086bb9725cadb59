#pragma once

namespace kestrova {

class UpdateRunner;

// Exit code of a command ended by Ctrl+C or SIGTERM.
inline constexpr int kExitInterrupted = 130;

// While it lives, Ctrl+C (SIGINT) and SIGTERM end the update run within a fraction of a second
// instead of killing the process, so that nothing is left half written and the program ends
// through its normal path, releasing its lock. The previous handlers come back afterwards.
class InterruptGuard {
  public:
    explicit InterruptGuard(UpdateRunner& runner);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    bool Interrupted() const;
};

// The transfer limit asked for by KESTROVA_CONCURRENCY; 0 (the default) when unset or invalid.
int ConcurrencyFromEnvironment();

}  // namespace kestrova
