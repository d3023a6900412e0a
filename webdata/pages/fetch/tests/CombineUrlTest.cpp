/*
 * Checks how a WebPage resolves a link against its own URL. No page is fetched, so no server is
 * needed and the host names can be invented. A table pairs base URLs with links and expected
 * results, covering relative paths, queries, fragments, stray whitespace and refused schemes. A
 * second test pins down the smallest buffer that holds a result and the arguments that are
 * refused.
 */
#include "webdata/pages/fetch/WebPage.h"

#include <gtest/gtest.h>
#include <string>

using htmlscan::WebPage;

namespace {

TEST(CombineUrlTest, ResolvesLinksAsABrowserDoes) {
    struct Case {
        const char* base;
        const char* link;
        const char* expected; // "" for failure
    } cases[] = {
        {"http://h.com/a/b.htm", "q.asp?s=IBM", "http://h.com/a/q.asp?s=IBM"},
        {"http://h.com/a/b.htm", "../x/y.htm", "http://h.com/x/y.htm"},
        {"http://h.com/a/b.htm", "../../../../y.htm", "http://h.com/y.htm"},
        {"http://h.com/a/b.htm", "/abs", "http://h.com/abs"},
        {"http://h.com/a/b.htm", "//other.com/p", "http://other.com/p"},
        {"https://h.com/a/b.htm", "//other.com/p", "https://other.com/p"},
        {"http://h.com/a/b.htm?x=1", "?q=2", "http://h.com/a/b.htm?q=2"},
        {"http://h.com/a/b.htm#top", "#frag", "http://h.com/a/b.htm#frag"},
        {"http://h.com/a/b.htm#top", "", "http://h.com/a/b.htm"},
        {"http://h.com:8080/a/b.htm", "c.htm", "http://h.com:8080/a/c.htm"},
        {"http://h.com/a/b.htm", "https://s.com/x", "https://s.com/x"},
        {"http://h.com/a/b.htm", "  c.htm\r\n", "http://h.com/a/c.htm"},
        {"http://h.com/a/b.htm", "c\td.htm", "http://h.com/a/cd.htm"},
        {"http://h.com/a/b.htm", "a b.htm", "http://h.com/a/a%20b.htm"},
        // A page from the web never leads to a local file.
        {"http://h.com/a/b.htm", "file:///etc/passwd", ""},
        {"https://h.com/a/b.htm", "FILE:///etc/passwd", ""},
        {"http://h.com/a/b.htm", "javascript:alert(1)", ""},
        // A local page the module named may link to its neighbours and to the web.
        {"file:///tmp/pages/a.htm", "b.htm", "file:///tmp/pages/b.htm"},
        {"file:///tmp/pages/a.htm", "http://h.com/", "http://h.com/"},
        {"", "c.htm", ""},
        {"not a url", "c.htm", ""},
        {"", "http://h.com/x", "http://h.com/x"},
        {"", "file:///etc/passwd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.link);
        WebPage page(c.base);
        // A failed call returns 1 without writing to the buffer, so its text is compared only on
        // success.
        char out[300] = "unchanged";
        int result = page.CombineUrl(c.link, out, sizeof out);
        // An empty expected string starts with its NUL, which is false and selects 1, the failure
        // result.
        EXPECT_EQ(result, *c.expected ? 0 : 1);
        if (result == 0) {
            EXPECT_STREQ(out, c.expected);
        }
    }
}

TEST(CombineUrlTest, ResultMustFitTheBufferWithItsNul) {
    WebPage page("http://h.com/a/b.htm");
    const std::string expected = "http://h.com/a/c.htm"; // 20 characters
    char out[32];
    // The 20 characters and their NUL need 21 bytes. CombineUrl refuses a result whose length is
    // not below outSize, so 21 succeeds and 20 fails.
    EXPECT_EQ(page.CombineUrl("c.htm", out, 21), 0);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(page.CombineUrl("c.htm", out, 20), 1);
    // Sizes of zero and below are refused before the cast to size_t, where -5 would become a huge
    // number and pass the length check.
    EXPECT_EQ(page.CombineUrl("c.htm", out, 0), 1);
    EXPECT_EQ(page.CombineUrl("c.htm", out, -5), 1);
    EXPECT_EQ(page.CombineUrl(nullptr, out, 32), 1);
    EXPECT_EQ(page.CombineUrl("c.htm", nullptr, 32), 1);
}

} // namespace
