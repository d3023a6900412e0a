#pragma once

#include <cstdint>

// The tests behind the split and bad-tick checks of CQuoteSeries. All bounds are strict.

// 1 when p fell to well under a factor-th of ref (ref > 0.9 * factor * p), -1 when it rose to
// well over factor times ref (p > 1.1 * factor * ref), else 0.
int OutlierDirection(double ref, double p, double factor);

// The split ratio 2 to 5 that takes the older of two consecutive daily prices to the newer, or 0.
// No split is seen at an older price of 10 or less; above 50 the bands are a little wider.
int SplitRatio(double older, double newer);

// 1 when the two times lie at most 12 hours apart on the same day of the month in local time.
int IsSameDay(int32_t t1, int32_t t2);
