#include "analysis/indicators/TechIndiParam.h"

#include <new>

TechIndiParam::~TechIndiParam() = default;

int TechIndiParam::GetNumParams() const {
    return static_cast<int>(items.size());
}

int TechIndiParam::GetParam(TIParam& param, int index) const {
    if (index < 0 || index >= GetNumParams()) {
        return 0;
    }
    try {
        param = items[index];
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int TechIndiParam::AddParam(const TIParam& param) {
    try {
        items.push_back(param);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int TechIndiParam::operator=(const TechIndiParam& other) {
    try {
        items = other.items;
    } catch (const std::bad_alloc&) {
        // The copy assignment of a vector leaves a valid list behind; there is no result to report.
    }
    return 0;
}
