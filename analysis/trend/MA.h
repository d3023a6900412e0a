#pragma once

#include "analysis/trend/TrendBase.h"

#include <string>
#include <vector>

// Simple and blended moving averages and exponential smoothing of the closes, and a tip about the
// newest close against its blended average.
class VXTREND_API vxMA : public vxTrendBase {
public:
    vxMA() = default;
    ~vxMA() override;

    // Appends the simple moving average of the closes in the window; returns the number of points
    // (0 when period is below 1 or the window is empty).
    long GetMA(std::vector<Data>& out, long period, long from, long to);
    // Appends each close blended with its trailing simple mean: (1 - a) * mean + a * close with
    // a = 2 / (period + 1). Not a recursive exponential average. Returns the number of points.
    long GetExpMA(std::vector<Data>& out, long period, long from, long to);
    // Replace `ma` by GetMA or GetExpMA and note its first and last time.
    void SetMA(long period, long from, long to);
    long SetExpMA(long period, long from, long to);
    const std::vector<Data>& GetMAData() const { return ma; }

    // Exponential smoothing of the last `count` steps of `in` (all when count is below 1) into
    // `out`, m + 1 points in one-step forecast form: each smoothed value carries the time of the
    // point after the last input it includes. 0 on success; -1 with fewer than 5 points, `out`
    // then unchanged.
    int ES_Cala(double alpha, const std::vector<Data>& in, std::vector<Data>& out, int count) const;
    // ES_Cala over the closes in the window; 0 without touching `out` when the window is empty.
    int ES_GetData(double alpha, std::vector<Data>& out, int count, long from, long to) const;
    // Replaces `ma` by ES_GetData and notes its first and last time; returns ES_GetData's result.
    int ES_SetData(double alpha, int count, long from, long to);

    // "Current price is above/below N-period moving average: V" as HTML; "" without closes.
    virtual std::string GetCurTip(int period);

protected:
    std::vector<Data> ma;
    long firstTime = -1; // seconds; -1 while `ma` is empty
    long lastTime = -1;
    long period = 0;
    double alpha = 0;
    long count = 0;
    long mode = 0; // 0 `ma` is a moving average, 1 a smoothing

private:
    void NoteTimes();
};
