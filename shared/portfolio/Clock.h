#pragma once

#include <cstdint>

// "Now" for the bookkeeping and the valuation: the system clock, unless a test set its own.
namespace portfolio {

// Seconds since 1970-01-01 UTC.
int32_t Now();

// Replaces the clock; null puts the system clock back.
void SetClock(int32_t (*clock)());

} // namespace portfolio
