/*
 * Drives ten technical indicators from one static catalogue whose rows hold texts, default
 * parameters and pointers to the member functions that do the work. Init copies a row into the
 * object, DoIt then fills the series from the quotes, and values, signals and tips are read from
 * those series afterwards. The id set by Init selects the row again on each later call, so Init
 * must come before DoIt, and DoIt before the reading calls.
 */
#include "analysis/indicators/TechIndi.h"

#include "analysis/indicators/ParamValue.h"

#include <cstdio>
#include <iterator>
#include <new>

namespace {

// List order differs from size order for FastSignalSlow: slow is the second parameter and signal
// the third.
enum class ParamRule {
    OnePeriod,      // exactly one period of at least 3
    FastSignalSlow, // exactly three: fast < signal < slow
    AnyList,        // the indicator takes no parameters
};

struct DefaultParam {
    const char* name;
    int value;
};

} // namespace

// One indicator of the catalogue: everything Init sets, and the routines that DoIt, GetInOutSingnals
// and GetTips dispatch to.
struct TechIndi::Entry {
    // Equals the row's index in the catalogue, because FindEntry uses the id as a subscript.
    int id;
    const char* name;
    const char* description;
    DefaultParam params[3]; // in list order; unused ones have no name
    int nSeries;
    const char* seriesNames[2]; // only for indicators with two series
    const char* helpPage;
    int chartStyle;
    // Must be distinct and within 1 to 10, since GetTechIndis uses it minus one as a subscript.
    int listPosition; // 1-based place in GetTechIndis
    ParamRule rule;
    int (TechIndi::*computeSeries)(const Quotes&, std::vector<DataSeries>&) const;
    int (TechIndi::*findSignals)(DataSeries&, double&) const;
    int (TechIndi::*findTip)() const;
};

const TechIndi::Entry* TechIndi::FindEntry(int indicatorId) {
    using T = TechIndi;
    // clang-format off
    static const Entry catalogue[] = {
        {0, "K%D", "K%D is the stochastic oscillator.",
         {{"K%D Period", 14}}, 2, {"K", "D"}, "KD.html", 0, 3, ParamRule::OnePeriod,
         &T::GetDataSeries_KD, &T::GetInOutSingnals_KD, &T::GetTips_KD},
        {1, "MACD", "MACD is the moving average convergence/divergence indicator.",
         {{"Fast Period", 6}, {"Slow Period", 12}, {"Signal Period", 9}}, 1, {}, "MACD.html", 1, 2,
         ParamRule::FastSignalSlow,
         &T::GetDataSeries_MACD, &T::GetInOutSingnals_MACD, &T::GetTips_MACD},
        {2, "MTM", "MTM measues market momentom.",
         {{"MTM Period", 10}}, 1, {}, "MTM.html", 0, 4, ParamRule::OnePeriod,
         &T::GetDataSeries_MTM, &T::GetInOutSingnals_MTM, &T::GetTips_MTM},
        {3, "RSI", "RSI is a momentum oscillator.",
         {{"RSI Period", 14}}, 1, {}, "RSI.html", 0, 1, ParamRule::OnePeriod,
         &T::GetDataSeries_RSI, &T::GetInOutSingnals_RSI, &T::GetTips_RSI},
        {4, "OBV", "OBV indicats the strength of the market.",
         {}, 1, {}, "OBV.html", 0, 5, ParamRule::AnyList,
         &T::GetDataSeries_OBV, &T::GetInOutSingnals_OBV, &T::GetTips_OBV},
        {5, "CCI", "CCI is price momentum indicator.",
         {{"CCI Period", 20}}, 1, {}, "CCI.html", 0, 6, ParamRule::OnePeriod,
         &T::GetDataSeries_CCI, &T::GetInOutSingnals_CCI, &T::GetTips_CCI},
        {6, "NVI", "Negative volume index.",
         {}, 1, {}, "NVI.html", 0, 7, ParamRule::AnyList,
         &T::GetDataSeries_NVI, &T::GetInOutSingnals_NVI, &T::GetTips_NVI},
        {7, "PVI", "Positive volume index.",
         {}, 1, {}, "PVI.html", 0, 8, ParamRule::AnyList,
         &T::GetDataSeries_PVI, &T::GetInOutSingnals_PVI, &T::GetTips_PVI},
        {8, "DMI", "Directional Movement Index.",
         {{"DMI Period", 5}}, 2, {"Positive DI", "Negative DI"}, "DMI.html", 0, 9, ParamRule::OnePeriod,
         &T::GetDataSeries_DMI, &T::GetInOutSingnals_DMI, &T::GetTips_DMI},
        {9, "ADX", "Average Directional Movement.",
         {{"ADX Period", 5}}, 1, {}, "ADX.html", 0, 10, ParamRule::OnePeriod,
         &T::GetDataSeries_ADX, &T::GetInOutSingnals_ADX, &T::GetTips_ADX},
    };
    // clang-format on
    if (indicatorId < 0 || indicatorId >= static_cast<int>(std::size(catalogue))) {
        return nullptr;
    }
    // The table is static, so the pointer stays valid for later calls.
    return &catalogue[indicatorId];
}

TechIndi::~TechIndi() = default;

int TechIndi::GetTechIndis(std::vector<vx_TechIndi>& list) {
    // Must match the number of catalogue rows: the loop uses FindEntry's result without a null
    // check.
    constexpr int count = 10;
    try {
        std::vector<vx_TechIndi> entries(count);
        for (int indicatorId = 0; indicatorId < count; ++indicatorId) {
            const Entry* entry = FindEntry(indicatorId);
            // Places rows in display order rather than id order: RSI has id 3 and position 1, so
            // it lands in entries[0].
            entries[entry->listPosition - 1] = {entry->id, entry->name, entry->name, "", entry->description};
        }
        list.insert(list.end(), entries.begin(), entries.end());
    } catch (const std::bad_alloc&) {
        // The list keeps what it held; the count tells what a caller would have been given.
    }
    return count;
}

int TechIndi::Init(int indicatorId) {
    params = TechIndiParam();
    seriesNames.clear();
    const Entry* entry = FindEntry(indicatorId);
    if (!entry) {
        return 1;
    }
    // Points of the previous indicator must not be read by the new one's signal and tip routines;
    // until DoIt runs, those calls return 0.
    series.clear();
    id = entry->id;
    nSeries = entry->nSeries;
    chartStyle = entry->chartStyle;
    try {
        name = entry->name;
        helpPage = entry->helpPage;
        for (const DefaultParam& param : entry->params) {
            if (param.name) {
                params.AddParam({param.name, param.value});
            }
        }
        for (const char* seriesName : entry->seriesNames) {
            if (seriesName) {
                seriesNames.push_back(seriesName);
            }
        }
    } catch (const std::bad_alloc&) {
        // Texts that could not be copied stay empty; the indicator still computes.
    }
    return 1;
}

// Replaces the earlier results. The series are recreated empty because the routines append their
// points.
int TechIndi::DoIt(const std::vector<Quote>* quoteArray) {
    series.clear();
    try {
        series.resize(nSeries > 0 ? nSeries : 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return GetDataSeries(quoteArray, &series);
}

int TechIndi::GetDataSeries(const std::vector<Quote>* quoteArray, std::vector<DataSeries>* out) {
    // Only the pointer is kept, and GetTips_NVI reads the prices through it later, so the caller's
    // quotes must still exist then.
    quotes = quoteArray;
    const Entry* entry = FindEntry(id);
    // The routines index out[0] and, for two-line indicators, out[1] without checking, so the size
    // is checked here.
    if (!entry || !out || static_cast<int>(out->size()) < entry->nSeries) {
        return 0;
    }
    static const std::vector<Quote> none;
    const std::vector<Quote>& q = quoteArray ? *quoteArray : none;
    try {
        for (DataSeries& one : *out) {
            one.reserve(one.size() + q.size()); // no series has more points than there are quotes
        }
        return (this->*entry->computeSeries)(q, *out);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Lists the current values in order: the MACD defaults give "( 6 , 12 , 9 )".
std::string TechIndi::GetParamDesc() const {
    const int count = params.GetNumParams();
    if (count == 0) {
        return "";
    }
    try {
        std::string desc = "(";
        for (int index = 0; index < count; ++index) {
            int value = 0;
            ParamValue(params, index, value);
            char number[16];
            std::snprintf(number, sizeof number, "%d", value);
            desc += index == 0 ? " " : " , ";
            desc += number;
        }
        return desc + " )";
    } catch (const std::bad_alloc&) {
        return "";
    }
}

int TechIndi::GetTIVal(double& value, long index) const {
    if (index < 0 || index >= nSeries || index >= static_cast<long>(series.size()) || series[index].empty()) {
        return 0;
    }
    // Points run oldest first, so the last is the newest. For NVI and PVI it can be older than the
    // newest quote, as some quotes leave no point.
    value = series[index].back().value;
    return 1;
}

// Judges the candidate by the current indicator's rule without storing it. DoIt does not call
// this; the routines apply their own, looser limits.
int TechIndi::CheckParam(TechIndiParam& candidate) const {
    const Entry* entry = FindEntry(id);
    if (!entry) {
        return 0;
    }
    int values[3] = {};
    const int count = candidate.GetNumParams();
    // Longer lists are read only as far as the array reaches; the count tests below then reject
    // them where a rule fixes the length.
    for (int index = 0; index < count && index < 3; ++index) {
        ParamValue(candidate, index, values[index]);
    }
    switch (entry->rule) {
    case ParamRule::OnePeriod:
        return count == 1 && values[0] > 2;
    case ParamRule::FastSignalSlow:
        // 6, 12, 9 passes since 6 < 9 < 12; 12, 26, 9 fails because 12 is not below 9.
        return count == 3 && values[0] < values[2] && values[2] < values[1];
    case ParamRule::AnyList:
        return 1;
    }
    return 0;
}

int TechIndi::GetInOutSingnals(DataSeries& signals, double& level) {
    const Entry* entry = FindEntry(id);
    if (series.empty()) {
        return 0;
    }
    // Stays in force for RSI and KD; the MACD, CCI and DMI routines replace it with a level taken
    // from their values.
    level = 90.0;
    if (!entry) {
        return 1;
    }
    try {
        // Collected apart, so a routine that runs out of memory midway adds nothing to the
        // caller's signals.
        DataSeries found;
        const int result = (this->*entry->findSignals)(found, level);
        signals.insert(signals.end(), found.begin(), found.end());
        return result;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// The result is a subscript into GetAdvice's texts, for example 3 for "Sell Opportunity."; 0 means
// no tip or nothing computed yet.
int TechIndi::GetTips() {
    const Entry* entry = FindEntry(id);
    if (series.empty() || !entry) {
        return 0;
    }
    return (this->*entry->findTip)();
}
