#include "analysis/trend/Cor.h"

#include "analysis/trend/CommonSpan.h"
#include "analysis/trend/Support.h"

#include <cmath>

using vxtrend::Guarded;

vxCor::~vxCor() = default;

int vxCor::GetCor(const std::vector<Data>& base, const std::vector<Data>& item, std::vector<Data>& Sxx,
                  std::vector<Data>& Syy, std::vector<Data>& r) const {
    return Guarded(int{vxtrend::kSeriesEmpty}, [&] {
        // The window grows from the start of the span. Its means and sums of squares are updated
        // point by point (Welford), which gives the sums over the window so far in one pass.
        long points = 0;
        double meanX = 0;
        double meanY = 0;
        double sxx = 0;
        double syy = 0;
        double sxy = 0;
        double firstX = 0;
        double firstY = 0;
        bool constantX = true; // exact: a prefix of equal values has no correlation
        bool constantY = true;
        for (std::vector<Data>* series : {&Sxx, &Syy, &r})
            series->reserve(series->size() + base.size());
        const auto walked = vxtrend::WalkCommonSpan(base, item, [&](const Data& point, double y) {
            const double x = point.value;
            if (points == 0) {
                firstX = x;
                firstY = y;
            }
            constantX = constantX && x == firstX;
            constantY = constantY && y == firstY;
            ++points;
            const double dx = x - meanX;
            const double dy = y - meanY;
            meanX += dx / static_cast<double>(points);
            meanY += dy / static_cast<double>(points);
            sxx += dx * (x - meanX);
            syy += dy * (y - meanY);
            sxy += dx * (y - meanY);
            if (points >= 4 && !constantX && !constantY) {
                Sxx.push_back({sxx, point.time});
                Syy.push_back({syy, point.time});
                r.push_back({sxy / std::sqrt(sxx * syy), point.time});
            }
        });
        if (walked == vxtrend::kSpanWalked && points == 0)
            return int{vxtrend::kNoCommonSpan}; // no base point inside the span
        return int{walked};
    });
}

int vxCor::GetCorTip(double correlation) const {
    if (correlation >= 0.7)
        return 4;
    if (correlation >= 0.5)
        return 3;
    if (correlation <= -0.7)
        return 6;
    if (correlation <= -0.5)
        return 5;
    if (correlation > 0.3)
        return 2;
    if (correlation >= -0.3)
        return 1;
    return 2;
}
