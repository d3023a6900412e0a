#pragma once

#include "analysis/trend/MA.h"

#include <string>
#include <vector>

// A probability band around the closes of all quotes, and judgements of trend, reversal and
// volatility from where the newest close sits in it.
class VXTREND_API vxBLBand : public vxMA {
public:
    vxBLBand() = default;
    ~vxBLBand() override;

    // Bands over every window of `period` closes covering probability p (normal fit with the
    // population deviation, z from the four-decimal table). A point is kept only above 0. Returns
    // 0 when period is below 1 or there are no more closes than `period`.
    int CalcData(long period, double p);
    const std::vector<Data>& GetUpperBand() const { return upper; }
    const std::vector<Data>& GetLowerBand() const { return lower; }

    long CheckTrend();         // 1 up, -1 down, 0 no trend
    int CheckReversal();       // 1 reversing upward, -1 reversing downward, 0 none
    long GetVolatilityLevel(); // 0 narrowing, 1 widening, 2 usual

    std::string GetTip();
    // The HTML volatility text, four non-breaking spaces, then the HTML trend text.
    std::string GetCurTip();
    void GetCurTip(std::string& volatility, std::string& trend);
    using vxMA::GetCurTip;

protected:
    std::vector<Data> upper;
    std::vector<Data> lower;
    double probability = 0;

private:
    bool BandsUsable() const;
    long GetTrend();
    void Describe(std::string& volatility, std::string& trend);
};
