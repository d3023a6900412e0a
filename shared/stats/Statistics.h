#pragma once

#include "shared/quotes/Data.h"

#include <span>
#include <vector>

// Plain numeric routines without state. Each takes the values as they are; none touches a file or
// the database.
namespace stats {

// Sum divided by the count; 0 for no values.
double Mean(std::span<const double> x);

double Sqrt(double v);

// Square root of the sum of squared distances from the mean, not divided by anything.
double RootSumSquares(std::span<const double> x);

// The p-quantile of a normal distribution fitted with the population deviation:
// mean + InvNormal(p) * RootSumSquares / sqrt(n); 0 for no values.
double NormalQuantile(std::span<const double> x, double p);

// Yearly Sharpe-style ratio of the successive differences: their mean over their deviation (both
// divided by the number of values, not of differences) times 16; 0 with fewer than two values or
// no deviation.
double SeriesSharpeRatio(std::span<const double> x);

// The z of the four-decimal table of the standard normal distribution, in steps of 0.01: the
// smallest table z whose probability reaches p, mirrored below 0.5; +-3.5 beyond the table.
double InvNormal(double p);

// Burg's maximum-entropy autoregression on the values as they are (no mean removed). Fills d with
// m coefficients, d[0] weighting the newest value: x[t] = d[0]*x[t-1] + ... + d[m-1]*x[t-m], and
// meanSquare with the residual mean square. A step that finds nothing left to explain (all its
// residuals 0, as after a constant history) gets coefficient 0 instead of 0/0. With m below 1
// only meanSquare is computed.
void BurgCoefficients(std::span<const double> x, int m, std::vector<double>& d, double& meanSquare);

// The value of the last point at or before t (the series is oldest first); the first value when t
// is before every point, the last when after every point; 0 for an empty series.
double ValueAt(std::span<const Data> series, double t);

} // namespace stats
