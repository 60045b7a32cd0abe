/*
 * Keeps one process-wide callback in an atomic, loaded once per poll so that test and call use the
 * same pointer.
 */
#include "frame/polling.h"

#include <atomic>

namespace kv {
namespace {

std::atomic<PollAction>& poll_action() {
    static std::atomic<PollAction> action{nullptr};
    return action;
}

}  // namespace

void OSBELL() {
    if (PollAction action = poll_action().load()) action();
}

void set_poll_action(PollAction action) { poll_action().store(action); }

}  // namespace kv
