#pragma once

#include "shared/ui/Prompter.h"

#include <exception>

// Inside the portfolio library only. The bookkeeping tells the user when the database refused an
// operation: the database engine's text goes to the prompter, then the operation gives its
// failure value. Nothing is thrown past the library.
namespace portfolio {

inline void ReportError(const std::exception& error) noexcept {
    try {
        ui::GetPrompter().ShowMessage(error.what());
    } catch (const std::exception&) {
        // A prompter that cannot show the text leaves nothing else to do.
    }
}

// Runs work() and returns its result; when it throws, reports the error and returns failure.
template <class Result, class Work> Result Reported(Result failure, Work&& work) noexcept {
    try {
        return work();
    } catch (const std::exception& error) {
        ReportError(error);
        return failure;
    }
}

} // namespace portfolio
