#pragma once

#include "webdata/pages/HtmlDocument.h"
#include "webdata/pages/src/Arena.h"
#include "webdata/pages/src/StringPool.h"

namespace htmlscan {

// What a document owns besides its node list: the arena of its nodes and texts, and the string
// pool of its attribute texts.
struct HtmlDocument::Storage {
    Arena arena;
    StringPool pool;
};

} // namespace htmlscan
