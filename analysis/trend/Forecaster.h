#pragma once

#include "analysis/trend/Export.h"
#include "shared/quotes/Data.h"
#include "shared/quotes/Quote.h"

#include <string>
#include <vector>

// Forecasts the next closes with an autoregressive model fitted by Burg's method, refitted on all
// values (predictions included) before each step.
class VXTREND_API vxForecaster {
public:
    vxForecaster() = default;
    virtual ~vxForecaster();
    vxForecaster(const vxForecaster&) = delete;
    vxForecaster& operator=(const vxForecaster&) = delete;

    // Takes the closes from `from` on, oldest first; a `to` above 0 ends at the first newer quote.
    // 1 when the walk reached the newest quote; 0 for no quote array or a walk ended by `to`.
    int SetDataSet(const std::vector<Quote>* quotes, long from, long to);
    // Forecasts `ahead` days from the close `-shift` points before the newest (shift 0 or
    // negative, for back testing) with model `order` (0: all points). 1 on success; 0 with fewer
    // than 5 closes or arguments outside the input, `forecast` then unchanged.
    int DoIt(int ahead, int shift, int order);
    // The first three predictions; 0 without touching the arguments when there are fewer.
    int GetNextThree(double& p1, double& p2, double& p3) const;
    // Point 0 is the last real value used, then one prediction per day (86400 s).
    const std::vector<Data>& GetForecaster(double& var) const;
    double GetVar() const { return variance; }
    std::string GetTip() const;

    double variance = 0; // residual variance of the last fit

private:
    int AR_GetForecasterData(int order, int ahead, int shift, const std::vector<Data>& in,
                             std::vector<Data>& out, double& variance) const;

    std::vector<Data> input;
    std::vector<Data> forecast;
    int order = 0;
    int ahead = 0;
    int shift = 0;
};
