#pragma once

#include "webdata/engine/DefinitionParser.h"

#include <chrono>
#include <functional>
#include <string>

namespace kelp {

// The entry of the folder whose name equals name without regard to case (the first in byte
// order when several do); empty when none.
std::string FindNameIgnoringCase(const std::string& folder, const std::string& name);

// The definition files of one folder, as the engine reads them: a name is looked up exactly
// first, else without regard to case, since definition files were written for a file system that
// ignores case. A file that does not exist counts as missing at once; any other failure to open
// it waits and tries once more; a second failure, or a short read, counts as missing.
class DefinitionFolder {
public:
    // The pause before the second try; the engine waits 5 seconds.
    using Wait = std::function<void()>;

    explicit DefinitionFolder(std::string path, Wait waitBeforeRetry = Sleep(std::chrono::seconds(5)));

    std::optional<DefinitionFile> Read(const std::string& name) const;

    // A reader for LoadDefinitions; the folder must outlive it.
    DefinitionReader Reader() const {
        return [this](const std::string& name) { return Read(name); };
    }

    static Wait Sleep(std::chrono::milliseconds pause);

private:
    std::string path_;
    Wait waitBeforeRetry_;
};

} // namespace kelp
