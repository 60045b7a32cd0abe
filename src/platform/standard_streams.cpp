/*
 * Keeps one process-wide atomic pointer to the installed streams, so threads can set and read it
 * without a lock.
 */
#include "platform/standard_streams.h"

#include <atomic>

namespace kv {
namespace {

std::atomic<StandardStreams*>& installed() {
    static std::atomic<StandardStreams*> streams{nullptr};
    return streams;
}

}  // namespace

void install_standard_streams(StandardStreams* streams) { installed().store(streams); }

StandardStreams* installed_standard_streams() { return installed().load(); }

}  // namespace kv
