#include "webdata/pages/HtmlDocument.h"
#include "webdata/pages/HtmlDump.h"
#include "webdata/pages/WebPage.h"
#include "webdata/pages/src/StringPool.h"
#include "webdata/pages/src/TagTable.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace htmlscan;

namespace {

struct DocumentDeleter {
    void operator()(HtmlDocument* document) const { FreeNode(document); }
};
using Document = std::unique_ptr<HtmlDocument, DocumentDeleter>;

Document Parse(const std::string& text) {
    return Document(ParseDocument("", text.data(), text.size()));
}

std::string Dump(const std::string& text) {
    return DumpDocument(*Parse(text));
}

} // namespace

TEST(HtmlParserTest, Scratch) {
    std::printf("%s", Dump("<p>a<p>b").c_str());
}
