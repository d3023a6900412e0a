/*
 * Serves the time from one swappable function pointer.
 */
#include "shared/portfolio/Clock.h"

#include <atomic>
#include <ctime>

namespace portfolio {
namespace {

std::atomic<int32_t (*)()> installed{nullptr};

} // namespace

int32_t Now() {
    // Loaded once, so a concurrent SetClock(nullptr) cannot slip between test and call.
    auto clock = installed.load();
    return clock ? clock() : static_cast<int32_t>(std::time(nullptr));
}

void SetClock(int32_t (*clock)()) {
    installed.store(clock);
}

} // namespace portfolio
