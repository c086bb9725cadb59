/*
 * Lets SIGINT and SIGTERM stop an update run: the handler sets a flag and tells the guarded
 * UpdateRunner to exit, and the destructor puts the earlier handlers back. The runner, the flag
 * and the saved handlers are file-level, so one guard at a time can be live.
 * ConcurrencyFromEnvironment reads KESTROVA_CONCURRENCY as one to three digits.
 */
#include "cli/interrupt_guard.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "core/fetch/update_run.h"

namespace kestrova {
namespace {

std::atomic<UpdateRunner*> guardedRunner{nullptr};
std::atomic<bool> interrupted{false};
struct sigaction previousInt {};
struct sigaction previousTerm {};

static_assert(std::atomic<UpdateRunner*>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

void OnInterrupt(int) {
    interrupted = true;
    if (UpdateRunner* runner = guardedRunner.load()) {
        runner->SetExiting();
    }
}

}  // namespace

InterruptGuard::InterruptGuard(UpdateRunner& runner) {
    // Reset, so an interrupt of an earlier run does not count for this one.
    interrupted = false;
    guardedRunner = &runner;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previousInt);
    ::sigaction(SIGTERM, &action, &previousTerm);
}

InterruptGuard::~InterruptGuard() {
    ::sigaction(SIGINT, &previousInt, nullptr);
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    // Cleared only after the old handlers are back, so the handler never reaches a runner that is
    // going away.
    guardedRunner = nullptr;
}

bool InterruptGuard::Interrupted() const {
    return interrupted.load();
}

int ConcurrencyFromEnvironment() {
    const char* value = std::getenv("KESTROVA_CONCURRENCY");
    if (value == nullptr) {
        return 0;
    }
    const std::string text = value;
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    // Three digits at most, so std::stoi cannot overflow; "000" gives 0 as well.
    return std::stoi(text);
}

}  // namespace kestrova
