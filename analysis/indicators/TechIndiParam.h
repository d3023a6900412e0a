#pragma once

#include "analysis/indicators/Export.h"

#include <string>
#include <vector>

// One indicator parameter; every parameter of the catalogue is a number of quotes.
struct VXTECHINDI_API TIParam {
    std::string name; // the label it is shown under, e.g. "RSI Period"
    int value = 0;
};

// The ordered parameter list of an indicator. Results are 1 for success and 0 for failure.
class VXTECHINDI_API TechIndiParam {
public:
    TechIndiParam() = default;
    TechIndiParam(const TechIndiParam&) = default;
    virtual ~TechIndiParam();

    int GetNumParams() const;
    // Copies parameter `index` into `param`; 0 (and `param` untouched) when there is none.
    int GetParam(TIParam& param, int index) const;
    int AddParam(const TIParam& param);
    // Replaces the list by a copy of `other`'s. Returns 0, not the list.
    int operator=(const TechIndiParam& other);

private:
    std::vector<TIParam> items;
};
