#pragma once

#include "shared/quotes/Data.h"

// The whole seconds from the first to the last point divided by the number of points (not of
// gaps); 0 for an empty series.
int AverageInterval(const DataSeries& series);

// Autoregressive forecast of the series' values by Burg's method, refitted after each step on the
// values extended by the predictions so far. shift (0 or negative) leaves the newest -shift points
// out, for back tests. The order is m when 0 < m < N - 1, else N - 1. The forecast gets steps + 1
// points, the first being the last real one, interval seconds apart; an interval below 1 becomes
// AverageInterval(series). meanSquare is that of the last fit. 0, or -1 with fewer than 5 points,
// a negative order or steps, or no interval.
int ARForecast(int order, int steps, int shift, const DataSeries& series, DataSeries& forecast,
               double& meanSquare, int& interval);
