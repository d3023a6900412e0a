#pragma once

#include "analysis/indicators/TechIndiParam.h"

// Inside the library only: the value of parameter `index`, or false when the list does not
// hold it (a routine then fails instead of reading past the list).
inline bool ParamValue(const TechIndiParam& params, int index, int& value) {
    TIParam param;
    if (!params.GetParam(param, index)) {
        return false;
    }
    value = param.value;
    return true;
}
