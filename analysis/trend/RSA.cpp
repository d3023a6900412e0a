/*
 * Divides one series by another over their common span and sorts ratios into strength classes. The
 * methods keep no state, so a caller passes GetRSA's output to the two judgements itself.
 */
#include "analysis/trend/RSA.h"

#include "analysis/trend/CommonSpan.h"
#include "analysis/trend/Support.h"

using vxtrend::Guarded;

vxRSA::~vxRSA() = default;

int vxRSA::GetRSA(const std::vector<Data>& base, const std::vector<Data>& item,
                  std::vector<Data>& out) const {
    return Guarded(int{vxtrend::kSeriesEmpty}, [&] {
        out.reserve(out.size() + base.size());
        return vxtrend::WalkCommonSpan(base, item, [&](const Data& point, double itemValue) {
            out.push_back({itemValue / point.value, point.time});
        });
    });
}

int vxRSA::GetCurRSA(double ratio) const {
    if (ratio < 0)
        return 0;
    if (ratio < 0.9)
        return 1;
    if (ratio <= 1.1)
        return 2;
    return 3;
}

int vxRSA::GetGenRSA(const std::vector<Data>& ratios) const {
    const size_t n = ratios.size();
    if (n < 3)
        return 0;
    double sum = 0;
    size_t above = 0;
    for (const Data& r : ratios) {
        sum += r.value;
        if (r.value > 1.0)
            ++above;
    }
    const double mean = sum / static_cast<double>(n);
    // Doubling the count avoids a rounded half: 3 of 5 ratios above 1 give 6 > 5.
    if (mean > 1 && 2 * above > n)
        return 3;
    if (mean >= 1)
        return 2;
    // Only means below 1 get here. Ratios 1.1, 1.1, 0.4 average 0.87, but two of three exceed 1,
    // so the class is 2.
    if (2 * above < n)
        return 1;
    return 2;
}
