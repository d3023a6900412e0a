#pragma once

// One point of a computed series. Series hold the oldest point first; `time` is the quote's
// TimeStamp (seconds since 1970-01-01 UTC) as a double, or a worked-out future time for forecasts.
struct Data {
    double value = 0;
    double time = 0;
};
