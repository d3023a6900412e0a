#pragma once

#include "analysis/indicators/Export.h"
#include "analysis/indicators/TechIndiParam.h"
#include "shared/quotes/Data.h"
#include "shared/quotes/Quote.h"

#include <string>
#include <vector>

// One entry of the indicator catalogue.
struct VXTECHINDI_API vx_TechIndi {
    int id = -1; // 0 to 9
    std::string name;
    std::string label; // shown in lists; the catalogue sets it equal to `name`
    std::string reserved;
    std::string description;

    vx_TechIndi() = default;
    vx_TechIndi(int id, std::string name, std::string label, std::string reserved, std::string description)
        : id(id), name(std::move(name)), label(std::move(label)), reserved(std::move(reserved)),
          description(std::move(description)) {}
};

// One technical indicator of a quote history: its parameters, its series, its buy and sell
// signals and its advice. Use: Init(id), optionally replace `params`, DoIt(quotes), then read
// `series` or ask for signals, tips and advice. Results are 1 for success and 0 for failure; no
// operation throws. The quote array stays the caller's and must outlive the reading of results.
class VXTECHINDI_API TechIndi {
public:
    // Read directly by the windows that show the indicator.
    std::vector<DataSeries> series; // nSeries series of the last DoIt; none before it
    int nSeries = 0;                // 1 or 2 for the indicators of the catalogue
    TechIndiParam params;           // read by DoIt when it is called
    int id = -1;
    std::string name;                           // short name, e.g. "RSI"
    std::string helpPage;                       // file name of the help page in the "docs" folder
    const std::vector<Quote>* quotes = nullptr; // of the last DoIt, newest first; not owned
    int chartStyle = 0;                         // 1: drawn as bars (MACD); 0: drawn as a line
    std::vector<std::string> seriesNames;       // legend names; empty for one-series indicators

    TechIndi() = default;
    virtual ~TechIndi();

    // Appends the ten catalogue entries in display order (RSI first); returns 10.
    static int GetTechIndis(std::vector<vx_TechIndi>& list);

    // Selects indicator `indicatorId` 0 to 9 with its default parameters and drops earlier series.
    // Another id only empties the parameters and series names. Returns 1.
    int Init(int indicatorId);
    // Computes the series of the current indicator from `quoteArray` (newest quote first) into
    // `series`. 0 when the parameters are unusable; too few quotes only give short series.
    int DoIt(const std::vector<Quote>* quoteArray);
    // The computation behind DoIt, appending to `out`, which must hold nSeries series.
    int GetDataSeries(const std::vector<Quote>* quoteArray, std::vector<DataSeries>* out);
    std::vector<DataSeries>& GetDataSeries() { return series; }

    int GetNumSeries() const { return nSeries; }
    TechIndiParam& GetParams() { return params; }
    // The parameter values, e.g. "( 6 , 12 , 9 )"; "" without parameters.
    std::string GetParamDesc() const;
    // The newest value of series `index`; 0 (and `value` untouched) when there is none.
    int GetTIVal(double& value, long index) const;
    // Whether `candidate` is a valid parameter list for the current indicator.
    int CheckParam(TechIndiParam& candidate) const;

    // Appends the buy (1.0) and sell (3.0) signals of the series to `signals` and sets `level`,
    // the height to draw their markers at. 0, touching neither, when there are no series.
    int GetInOutSingnals(DataSeries& signals, double& level);
    // The tip code 0 to 16 of the newest values; 0 when there are no series.
    int GetTips();
    // The advice text of GetTips(); "" for code 0.
    std::string GetAdvice();

private:
    struct Entry;
    static const Entry* FindEntry(int indicatorId);

    using Quotes = std::vector<Quote>;
    int GetDataSeries_KD(const Quotes& q, std::vector<DataSeries>& out) const;
    int GetDataSeries_MACD(const Quotes& q, std::vector<DataSeries>& out) const;
    int GetDataSeries_MTM(const Quotes& q, std::vector<DataSeries>& out) const;
    int GetDataSeries_RSI(const Quotes& q, std::vector<DataSeries>& out) const;
    int GetDataSeries_OBV(const Quotes& q, std::vector<DataSeries>& out) const;
    int GetDataSeries_CCI(const Quotes& q, std::vector<DataSeries>& out) const;
    int GetDataSeries_NVI(const Quotes& q, std::vector<DataSeries>& out) const;
    int GetDataSeries_PVI(const Quotes& q, std::vector<DataSeries>& out) const;
    int GetDataSeries_DMI(const Quotes& q, std::vector<DataSeries>& out) const;
    int GetDataSeries_ADX(const Quotes& q, std::vector<DataSeries>& out) const;

    int GetInOutSingnals_KD(DataSeries& signals, double& level) const;
    int GetInOutSingnals_MACD(DataSeries& signals, double& level) const;
    int GetInOutSingnals_MTM(DataSeries& signals, double& level) const;
    int GetInOutSingnals_RSI(DataSeries& signals, double& level) const;
    int GetInOutSingnals_OBV(DataSeries& signals, double& level) const;
    int GetInOutSingnals_CCI(DataSeries& signals, double& level) const;
    int GetInOutSingnals_NVI(DataSeries& signals, double& level) const;
    int GetInOutSingnals_PVI(DataSeries& signals, double& level) const;
    int GetInOutSingnals_DMI(DataSeries& signals, double& level) const;
    int GetInOutSingnals_ADX(DataSeries& signals, double& level) const;

    int GetTips_KD() const;
    int GetTips_MACD() const;
    int GetTips_MTM() const;
    int GetTips_RSI() const;
    int GetTips_OBV() const;
    int GetTips_CCI() const;
    int GetTips_NVI() const;
    int GetTips_PVI() const;
    int GetTips_DMI() const;
    int GetTips_ADX() const;
};
