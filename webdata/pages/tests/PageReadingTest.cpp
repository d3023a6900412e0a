/*
 * The tests parse small HTML texts or fetch pages from a local server, then check what searches,
 * text reading, cell reading and form submission give back. The first group works on Parsed, which
 * keeps a text and its tree together; the DocumentTest group goes through OpenDocument and
 * SubmitForm, whose results are held by a Document that frees them. In that group pages and
 * answers are registered before the server starts, and the server's record of requests shows what
 * was really sent. Table-driven cases pair each input with its exact result, so an edge such as a
 * full buffer or a missing cell has its own row.
 */
#include "webdata/pages/PageReading.h"

#include "webdata/pages/OpenDocument.h"
#include "webdata/pages/fetch/WebPage.h"
#include "webdata/pages/fetch/tests/TestServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace htmlscan;
using htmlscan::testing::ReceivedRequest;
using htmlscan::testing::TestServer;

namespace {

// Lets a unique_ptr free a whole tree through FreeNode. The pointer skips its deleter when it is
// null, so a document that failed to open needs no special handling.
struct DocumentFreer {
    void operator()(HtmlDocument* document) const { FreeNode(document); }
};
using Document = std::unique_ptr<HtmlDocument, DocumentFreer>;

// A parsed text that outlives its document, as the nodes point into it.
class Parsed {
public:
    // The text is moved into the member first and the parser then gets the member's characters,
    // not those of the parameter, which ends with the constructor.
    explicit Parsed(std::string html)
        : text_(std::move(html)), document_(ParseDocument("", text_.c_str(), text_.size())) {}
    HtmlDocument* operator->() const { return document_.get(); }
    HtmlDocument* get() const { return document_.get(); }

private:
    // The order of these two members matters: the text is built before the tree that points into
    // it and destroyed after it. Swapped, the parser would read a string that does not exist yet.
    std::string text_;
    Document document_;
};

// The first element of that name, for tests that start from a table or a form.
HtmlNode* First(const HtmlDocument* document, const char* tag) {
    // The range 0 to -1 spans the whole document, and the 0 after it is the number of matches to
    // pass over first.
    return DocFindTag(document, 0, -1, 0, tag);
}
HtmlNode* First(const Parsed& page, const char* tag) {
    return First(page.get(), tag);
}

// Suited to short texts: GetText leaves out what does not fit into the 1024 bytes, and the NUL
// takes one of them.
std::string TextOf(const HtmlNode* node) {
    char buffer[1024];
    GetText(node, buffer, sizeof buffer);
    return buffer;
}

// An outer table of three rows whose second row holds a table of two rows in its first cell.
const char* kNested =
    "<table id=outer>"
    "<tr><td>a1</td><td>a2</td></tr>"
    "<tr><td><table id=inner><tr><td>i1</td></tr><tr><td>i2</td></tr></table></td><td>b2</td></tr>"
    "<tr><td>c1</td><td>n/a</td></tr>"
    "</table>";

TEST(PageReadingTest, SearchesRunOverTheNodesRangeInDocumentOrder) {
    Parsed page(kNested);
    HtmlNode* outer = First(page, "table");
    // Attribute name and value are both found in another case, and "INN" is enough to find the
    // value "inner".
    HtmlNode* inner = DocFindAttr(page.get(), 0, -1, 0, "ID", "INN", 0);
    ASSERT_TRUE(outer && inner);
    EXPECT_STREQ(AttrByName(inner, "id"), "inner");

    // Matches are counted from 0 over nested tables too. The cells of the outer table come as a1,
    // a2, the cell around the inner table, i1, i2, b2, c1 and n/a, so index 2 is the surrounding
    // cell and index 3 is i1.
    HtmlNode* firstCell = FindTag(outer, "td", 0);
    EXPECT_EQ(TextOf(firstCell), "a1");
    EXPECT_EQ(FindTag(firstCell, "td", 0), firstCell);  // a node's range includes the node
    EXPECT_EQ(TextOf(FindTag(outer, "TD", 2)), "i1i2"); // the cell around the nested table
    EXPECT_EQ(TextOf(FindTag(outer, "td", 3)), "i1");
    // The inner table has two cells, at 0 and 1. The search must end with its subtree and not run
    // on to b2.
    EXPECT_EQ(FindTag(inner, "td", 2), nullptr);

    HtmlNode* i2 = FindText(outer, "I2", 0);
    ASSERT_TRUE(i2);
    EXPECT_STREQ(NodeName(i2), "TEXT");
    // The climb begins at the node itself, so a table is its own nearest "table". Without any such
    // ancestor the result is null.
    EXPECT_EQ(FindAncestor(i2, "table"), inner);
    EXPECT_EQ(FindAncestor(inner, "TABLE"), inner);
    EXPECT_EQ(FindAncestor(i2, "form"), nullptr);
    EXPECT_EQ(FindText(inner, "a1", 0), nullptr);

    // Ranges: both ends included, to < 0 is the last node, out-of-range ends are clamped.
    const int a1 = NodeIndex(FindText(outer, "a1", 0));
    EXPECT_EQ(DocFindText(page.get(), a1, a1, 0, "a1"), FindText(outer, "a1", 0));
    EXPECT_EQ(DocFindText(page.get(), a1 + 1, -1, 0, "a1"), nullptr);
    // A cell comes before its own text in document order. Starting at the text "a1" therefore
    // passes its cell by, and the first td found is that of a2.
    EXPECT_EQ(TextOf(DocFindTag(page.get(), a1, -1, 0, "td")), "a2");
    // The ends -5 and 100000 are pulled back to the first and last node, and the 1 passes over the
    // outer table.
    EXPECT_EQ(DocFindTag(page.get(), -5, 100000, 1, "table"), inner);
    EXPECT_EQ(FindAttr(outer, 0, "id", "outer", 1), nullptr);
    EXPECT_EQ(FindAttr(outer, 0, "class", "", 0), nullptr);
    EXPECT_EQ(FindTag(nullptr, "td", 0), nullptr);
}

// Each piece of text is written whole or not at all, and must leave room for the NUL. With 5
// bytes, "ab" and the line break take 3; "cd" and a NUL would need 3 more, so the result is
// "ab\n". The returned count leaves out the NUL.
TEST(PageReadingTest, GetTextNeverWritesPastTheBuffer) {
    Parsed page("<p>ab<br>cd</p>");
    HtmlNode* p = First(page, "p");
    struct Case {
        int size;
        int written;
        const char* text;
    } cases[] = {
        {100, 5, "ab\ncd"}, {6, 5, "ab\ncd"}, {5, 3, "ab\n"},
        {4, 3, "ab\n"},     {3, 2, "ab"}, // the line break no longer fits with its NUL
        {2, 1, "\n"},                     // "ab" does not fit, the line break does, "cd" does not
        {1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Eight guard characters follow the size that GetText is told, so a write past the end
        // changes them and shows up in the last check.
        std::vector<char> buffer(static_cast<size_t>(c.size) + 8, '#');
        EXPECT_EQ(GetText(p, buffer.data(), c.size), c.written);
        EXPECT_STREQ(buffer.data(), c.text);
        EXPECT_EQ(std::string(buffer.begin() + c.size, buffer.end()), "########");
    }
    // With a size of zero or less there is no room even for the NUL, so the buffer must stay as it
    // was.
    char untouched[4] = "xyz";
    EXPECT_EQ(GetText(p, untouched, 0), 0);
    EXPECT_EQ(GetText(p, untouched, -3), 0);
    EXPECT_STREQ(untouched, "xyz");
}

// "long text" needs 10 bytes with its NUL and the buffer has 6, so it is dropped whole instead of
// being cut. The "ok" after it still fits, which means a result can have gaps before its end.
TEST(PageReadingTest, GetTextLeavesOutASubtreeWhoseTextDoesNotFitButGoesOn) {
    Parsed page("<div><b>long text</b><i>ok</i></div>");
    char buffer[6];
    EXPECT_EQ(GetText(First(page, "div"), buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "ok");
}

TEST(PageReadingTest, NodeNumbersReadTheSubtreeText) {
    // 798 blanks and "5" make 799 characters, which are still read. With " 6" the digit would be
    // character 800, so that cell gives no number.
    const std::string spaces798(798, ' ');
    Parsed page("<td>1,234</td><td><b>12</b> 1/2</td><td></td><td>n/a</td><td>" + spaces798 + "5</td><td>" +
                spaces798 + " 6</td>");
    auto cell = [&](int n) { return DocFindTag(page.get(), 0, -1, n, "td"); };
    long whole = -1;
    float single = -1;
    double dual = -1;
    // The result is a status and not the number: 0 when a number was stored through the pointer, 1
    // when none was read or the node is null.
    EXPECT_EQ(NodeLong(cell(0), &whole), 0);
    EXPECT_EQ(whole, 1234);
    // "12" lies in the <b> element and " 1/2" in the text after it. The two are joined before
    // parsing, so the cell reads as the mixed number 12.5 and not as 12.
    EXPECT_EQ(NodeFloat(cell(1), &single), 0);
    EXPECT_FLOAT_EQ(single, 12.5f);
    EXPECT_EQ(NodeDouble(cell(1), &dual), 0);
    EXPECT_DOUBLE_EQ(dual, 12.5);
    EXPECT_EQ(NodeLong(cell(2), &whole), 1);
    EXPECT_EQ(NodeDouble(cell(3), &dual), 1);
    // The text is read from at most 799 characters.
    EXPECT_EQ(NodeLong(cell(4), &whole), 0);
    EXPECT_EQ(whole, 5);
    EXPECT_EQ(NodeLong(cell(5), &whole), 1);
    EXPECT_EQ(NodeLong(nullptr, &whole), 1);
}

TEST(PageReadingTest, CellsByPosition) {
    Parsed page(kNested);
    HtmlNode* outer = First(page, "table");
    // Rows are numbered in document order through the nested table: 0 is a1, 1 holds the inner
    // table, 2 is i1, 3 is i2 and 4 is c1. The third row of the outer table is thus row 4. Within
    // row 1 the cells are counted the same way, so column 1 is i1 and not b2.
    struct Case {
        int row;
        int col;
        const char* text; // nullptr: no such cell
    } cases[] = {
        {0, 0, "a1"},    {0, 1, "a2"},
        {1, 0, "i1i2"},  {1, 1, "i1"}, // rows and cells of the nested table count
        {2, 0, "i1"},    {4, 1, "n/a"},
        {0, 2, nullptr}, {5, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        // The old content shows that a missing cell empties the buffer, so a caller does not take
        // the text of an earlier call for this one.
        char buffer[32] = "stale";
        EXPECT_EQ(CellText(outer, c.row, c.col, buffer, sizeof buffer), c.text ? int(strlen(c.text)) : 0);
        EXPECT_STREQ(buffer, c.text ? c.text : "");
        EXPECT_EQ(CellAt(outer, c.row, c.col) != nullptr, c.text != nullptr);
    }
}

TEST(PageReadingTest, PackedCellsLeaveMissingOnesAndZeroUnreadableOnes) {
    Parsed page("<table><tr><td>Vol</td><td>1,500</td></tr><tr><td>2.25</td><td>n/a</td></tr></table>");
    HtmlNode* table = First(page, "table");
    // Each entry packs the row into the upper 16 bits and the column into the lower ones. A
    // missing cell, as in row 7, leaves its slot at 9 and is not counted. A cell without a number,
    // as "n/a", stores 0 and is counted, and so does the entry -1. Four entries therefore give 3,
    // and all five give 4.
    const int packed[] = {(0 << 16) | 1, (7 << 16) | 0, (1 << 16) | 1, (1 << 16) | 0, -1};
    long longs[] = {9, 9, 9, 9};
    EXPECT_EQ(CellLongs(table, packed, longs, 4), 3);
    // The last value is 2 because whole-number reading stops at the "." of 2.25; the float and
    // double versions below keep the fraction.
    EXPECT_EQ(std::vector<long>(longs, longs + 4), (std::vector<long>{1500, 9, 0, 2}));
    float floats[] = {9, 9, 9, 9, 9};
    EXPECT_EQ(CellFloats(table, packed, floats, 5), 4);
    EXPECT_EQ(std::vector<float>(floats, floats + 5), (std::vector<float>{1500, 9, 0, 2.25f, 0}));
    double doubles[] = {9, 9, 9, 9, 9};
    EXPECT_EQ(CellDoubles(table, packed, doubles, 5), 4);
    EXPECT_EQ(std::vector<double>(doubles, doubles + 5), (std::vector<double>{1500, 9, 0, 2.25, 0}));
}

TEST(PageReadingTest, CellPairsReadFromACharacterOffset) {
    Parsed page("<table><tr><td>Range: 12.5 - 13.75</td><td></td></tr></table>");
    HtmlNode* table = First(page, "table");
    // The text has 19 characters. Offset 12 is the "-" between the prices; a blank follows it, so
    // it is no sign and 13.75 is read as positive. Offset 19 is the end of the text, and 20 and -1
    // lie outside it; these three read nothing.
    struct Case {
        int col;
        int offset;
        int result;
        double first;
        double second;
    } cases[] = {
        {0, 0, 2, 12.5, 13.75}, {0, 12, 1, 13.75, -1}, {0, 19, 0, -1, -1}, {0, 20, 0, -1, -1},
        {0, -1, 0, -1, -1},     {1, 0, 0, -1, -1},     {2, 0, 1, -1, -1}, // a missing cell gives 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + " from " + std::to_string(c.offset));
        // Starting at -1 shows which values were written. A result of 1 can mean one number or a
        // missing cell, and the first value tells them apart: it changes in the former case and
        // stays in the latter.
        double dual[2] = {-1, -1};
        float single[2] = {-1, -1};
        EXPECT_EQ(CellDoublePair(table, 0, c.col, dual, c.offset), c.result);
        EXPECT_EQ(CellFloatPair(table, 0, c.col, single, c.offset), c.result);
        EXPECT_DOUBLE_EQ(dual[0], c.first);
        EXPECT_DOUBLE_EQ(dual[1], c.second);
        EXPECT_FLOAT_EQ(single[0], static_cast<float>(c.first));
        EXPECT_FLOAT_EQ(single[1], static_cast<float>(c.second));
    }
}

TEST(PageReadingTest, CellsOfALabel) {
    Parsed page(
        "<table><tr><td>Last</td><td>12.5</td><td>+0.25</td></tr>"
        "<tr><td><b>Volume</b></td><td>1,234,567</td><td>n/a</td><td>7</td></tr></table><p>Last trade</p>");
    // The offset counts cells to the right of the label's own cell, with 0 for that cell itself.
    // "Volume" sits inside a <b>, so its cell is found by climbing from the text. An offset past
    // the end of the row, or a label that is not on the page, gives an empty text.
    struct Case {
        const char* label;
        int colOffset;
        const char* text;
    } cases[] = {
        {"last", 1, "12.5"},        {"Last", 0, "Last"}, {"Last", 2, "+0.25"}, {"Last", 3, ""},
        {"volume", 1, "1,234,567"}, {"Volume", 3, "7"},  {"Open", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.colOffset));
        char buffer[32] = "stale";
        EXPECT_EQ(CellTextByLabel(page.get(), c.label, c.colOffset, buffer, sizeof buffer),
                  int(strlen(c.text)));
        EXPECT_STREQ(buffer, c.text);
    }
    // The first node holding the label decides: "Last trade" lies in no cell.
    char buffer[8] = "stale";
    EXPECT_EQ(CellTextByLabel(page.get(), "Last t", 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    float floats[3] = {-1, -1, -1};
    EXPECT_EQ(CellFloatsByLabel(page.get(), "Last", 1, floats, 2), 2);
    EXPECT_EQ(std::vector<float>(floats, floats + 3), (std::vector<float>{12.5f, 0.25f, -1}));
    // The row has two cells after the label, so asking for 5 still writes two values and stays
    // within the array of three.
    EXPECT_EQ(CellFloatsByLabel(page.get(), "Last", 1, floats, 5), 2);
    long longs[3] = {-1, -1, -1};
    // Reading stops at the first cell without a number, so the 7 behind "n/a" is not reached. The
    // values stored thus come from neighbouring cells without a gap.
    EXPECT_EQ(CellLongsByLabel(page.get(), "Volume", 1, longs, 3), 1); // "n/a" ends the reading
    EXPECT_EQ(longs[0], 1234567);
    EXPECT_EQ(CellLongsByLabel(page.get(), "Volume", 0, longs, 3), 0); // the label holds no number
    EXPECT_EQ(CellLongsByLabel(page.get(), "Open", 1, longs, 3), 0);
    EXPECT_EQ(CellLongsByLabel(page.get(), "Volume", 1, longs, 0), 0);
}

TEST(PageReadingTest, TopLevelRowsOfATableWithANestedTable) {
    Parsed page(kNested);
    HtmlNode* outer = First(page, "table");
    // A match hides the matches inside it. The two inner rows lie within the second outer row, so
    // 3 is counted and not 5.
    EXPECT_EQ(CountTopTags(outer, "TR"), 3);
    EXPECT_EQ(CountTopTags(page.get(), "table"), 1);
    // The inner table counts here because the outer one is the starting node, which is left out,
    // and not a match that would hide it.
    EXPECT_EQ(CountTopTags(outer, "table"), 1);
    EXPECT_EQ(CountTopTags(FindTag(outer, "td", 0), "td"), 0); // the node itself is not counted

    std::vector<std::string> rows;
    // The position is kept by the caller as a distance from the outer table's node. Each call sets
    // it to the row it found, and the next call goes on after that row's subtree. It has to be 0
    // for a new walk.
    int position = 0;
    while (HtmlNode* row = NextTopTag(outer, "tr", &position, 0)) {
        EXPECT_EQ(NodeIndex(row), NodeIndex(outer) + position);
        rows.push_back(TextOf(row));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"a1a2", "i1i2b2", "c1n/a"}));
    // When no row is left, the position has moved to one past the last descendant.
    EXPECT_EQ(position, GetLastDescendantIndex(outer) + 1 - NodeIndex(outer));

    position = 0;
    // The last argument passes over two top-level rows, so one call reaches the third. The next
    // call goes on from there and finds nothing.
    EXPECT_EQ(TextOf(NextTopTag(outer, "tr", &position, 2)), "c1n/a");
    EXPECT_EQ(NextTopTag(outer, "tr", &position, 0), nullptr);
    EXPECT_EQ(NextTopTag(outer, "tr", nullptr, 0), nullptr);
}

TEST(PageReadingTest, FindTextInForgivesCaseAndBlankRuns) {
    // A run of blanks, tabs and line breaks on either side matches a run of another length on the
    // other. The offset is where the match starts in the text: in "x  y" the pattern " y" starts
    // at 1, the first of the two blanks. For "aab" in "aaab" the try at 0 fails on the third
    // letter and the search must start again at 1, not behind the letters already compared.
    struct Case {
        const char* text;
        const char* pattern;
        int offset; // -1: no match
    } cases[] = {
        {"Day's  Range:", "day's range", 0},
        {"aaab", "aab", 1},
        {"abc", "", 0},
        {"", "", 0},
        {"abc", "abcd", -1},
        {"Last\t\r\n Trade", "last trade", 0},
        {"Last Trade", "last  \ttrade", 0},
        {"LastTrade", "last trade", -1}, // a blank in the pattern needs one in the text
        {"x  y", " y", 1},
        {"Prev Close", "close", 5},
        {"12.5%", "5%", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        const char* found = FindTextIn(c.text, c.pattern);
        EXPECT_EQ(found ? found - c.text : -1, c.offset);
    }
    EXPECT_EQ(FindTextIn(nullptr, "a"), nullptr);
    EXPECT_EQ(FindTextIn("a", nullptr), nullptr);
}

// Gives each test its own server and its own temporary folder, so neither recorded requests nor
// settings carry over from one test to the next.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps requests to the local server from going through a proxy that the environment may
        // name.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        // Fetches read their limits from a settings store of this test's own.
        char pattern[] = "/tmp/page-reading-test-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array.
        folder = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void Serve(const std::string& target, const std::string& html) {
        // The handler holds its own copy of the HTML, as it runs when a request comes in, after
        // Serve has returned.
        server.Get(target, [html](const httplib::Request&, httplib::Response& response) {
            response.set_content(html, "text/html");
        });
    }
    // Records the form's submission and answers it.
    void Accept(const std::string& target) {
        // GET and POST get the same answer, so a test learns the method from the recorded request
        // and not from the page.
        auto answer = [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<p>done</p>", "text/html");
        };
        server.Get(target, answer);
        server.Post(target, answer);
    }
    Document Open(const std::string& target) { return Document(OpenDocument(server.Url(target).c_str())); }
    // Picks the requests whose target begins with the path, so "/a/q.asp" also finds
    // "/a/q.asp?s=IBM" while the fetch of the form's own page is left out.
    std::vector<ReceivedRequest> Submissions(const std::string& path) const {
        std::vector<ReceivedRequest> found;
        for (const ReceivedRequest& request : server.Received())
            if (request.target.rfind(path, 0) == 0)
                found.push_back(request);
        return found;
    }

    std::string folder;
    TestServer server;
};

TEST_F(DocumentTest, OpenedDocumentsCarryTheirPageAndItsUrl) {
    Serve("/quote.htm", "<table><tr><td>Last</td><td>101.5</td></tr></table>");
    Accept("/post");
    server.Start();

    Document document = Open("/quote.htm");
    ASSERT_TRUE(document);
    // The text of the document node is the URL it was opened from.
    EXPECT_STREQ(NodeText(document.get()), server.Url("/quote.htm").c_str());
    ASSERT_TRUE(document->GetPage());
    EXPECT_STREQ(document->GetPage()->GetUrl(), server.Url("/quote.htm").c_str());
    char buffer[16];
    EXPECT_EQ(CellTextByLabel(document.get(), "last", 1, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "101.5");

    Document posted(OpenDocumentEx(server.Url("/post").c_str(), "s=IBM", "POST"));
    ASSERT_TRUE(posted);
    ReceivedRequest request = server.Received().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "s=IBM");
    EXPECT_EQ(request.Header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(TextOf(First(posted.get(), "p")), "done");

    // No handler is registered for this path, so the server answers with an error status, and that
    // gives null and not a document made from the error page.
    EXPECT_EQ(OpenDocument(server.Url("/missing").c_str()), nullptr);
    EXPECT_EQ(OpenDocumentAuth(server.Url("/missing").c_str(), "user", "pass"), nullptr);
}

// A page that is read but whose tree finds no memory gives no document, not a crash. The child
// process runs with too little address space for the tree of a 16 MB page.
TEST_F(DocumentTest, PageWhoseTreeFindsNoMemoryGivesNoDocument) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#else
    const std::string path = folder + "/large.htm";
    std::ofstream(path, std::ios::binary) << std::string(std::size_t{16} << 20, 'x');
    const std::string url = "file://" + path;
    // The limit is set in a child because it would otherwise stay in force for the tests that
    // follow.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        // The first number in statm is the size of the process's address space in pages. The limit
        // is that size plus 48 MB, so it does not depend on how large the test program already is.
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t{48} << 20);
        const rlimit addressSpace{limit, limit};
        if (setrlimit(RLIMIT_AS, &addressSpace) != 0)
            _exit(3);
        HtmlDocument* document = OpenDocument(url.c_str());
        // The exit status carries the outcome: 0 for no document, 2 for an unexpected one, 3 when
        // the limit could not be set. _exit leaves out the exit handlers and stream flushing that
        // the child took over from the test process.
        _exit(document ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An uncaught allocation failure or a bad access would end the child by a signal, which is
    // told apart here from a wrong result.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST_F(DocumentTest, FormsSubmitAsABrowserSendsThem) {
    // The forms are used by index: 0 has a relative action, which resolves to /a/q.asp beside the
    // page; 1 posts to a path from the root; 2 has no method; 3 leads to a local file.
    Serve("/a/b.htm", "<form method=get action=q.asp><input name=s></form>"
                      "<form method=POST action='/login'><input type=hidden name=next value='/home'>"
                      "<input name=User><input name=pass><select name=market></select><input value=orphan>"
                      "<input type=submit name='' value=Go></form>"
                      "<form action=q.asp><input name=s></form>"
                      "<form method=get action='file:///etc/passwd'><input name=s></form>");
    Accept("/a/q.asp");
    Accept("/login");
    server.Start();
    Document page = Open("/a/b.htm");
    ASSERT_TRUE(page);
    auto form = [&](int n) { return DocFindTag(page.get(), 0, -1, n, "form"); };

    // "S" fills the field that the page calls "s", and the page's spelling is the one sent.
    const char* names[] = {"S"};
    const char* values[] = {"IBM"};
    Document answer(SubmitForm(form(0), names, values, 1));
    ASSERT_TRUE(answer);
    EXPECT_EQ(TextOf(First(answer.get(), "p")), "done");
    ASSERT_EQ(Submissions("/a/q.asp").size(), 1u);
    EXPECT_EQ(Submissions("/a/q.asp")[0].target, "/a/q.asp?s=IBM");
    EXPECT_EQ(Submissions("/a/q.asp")[0].method, "GET");

    // A value holding "&", "=", blanks or line breaks cannot add or change a field.
    const char* loginNames[] = {"user", "pass"};
    const char* loginValues[] = {"joe", "a&b=c d\r\nnext=/evil"};
    Document login(SubmitForm(form(1), loginNames, loginValues, 2));
    ASSERT_TRUE(login);
    ASSERT_EQ(Submissions("/login").size(), 1u);
    EXPECT_EQ(Submissions("/login")[0].method, "POST");
    // Fields go out in document order, not in the order of the caller's names. "next" keeps the
    // value from the page, the select goes out empty, and the inputs without a name are left out.
    // In the password "&" becomes %26, "=" becomes %3D, the blank "+" and the line break %0D%0A.
    EXPECT_EQ(Submissions("/login")[0].body,
              "next=%2Fhome&User=joe&pass=a%26b%3Dc+d%0D%0Anext%3D%2Fevil&market=");
    EXPECT_EQ(Submissions("/login")[0].Header("content-type"), "application/x-www-form-urlencoded");

    // Without a method, or leading to a local file, nothing is sent.
    EXPECT_EQ(SubmitForm(form(2), names, values, 1), nullptr);
    EXPECT_EQ(SubmitForm(form(3), names, values, 1), nullptr);
    // The count is still 1 from the first form, so the refused submissions did not reach the
    // server.
    EXPECT_EQ(Submissions("/a/q.asp").size(), 1u);
    EXPECT_EQ(SubmitForm(nullptr, names, values, 1), nullptr);
}

TEST_F(DocumentTest, FormBounds) {
    std::string fields;
    std::string expected = "/take?";
    // The form gets 51 fields, f0 to f50, but the expected target ends with f49=49.
    for (int i = 0; i < 51; ++i) {
        fields += "<input name=f" + std::to_string(i) + " value=" + std::to_string(i) + ">";
        if (i < 50)
            expected += (i ? "&f" : "f") + std::to_string(i) + "=" + std::to_string(i);
    }
    Serve("/many.htm", "<form method=get action=take>" + fields + "</form>" +
                           "<form method=post action=take><input name=v></form>" +
                           "<form method=get action=take><input name=v></form>");
    Accept("/take");
    server.Start();
    Document page = Open("/many.htm");
    ASSERT_TRUE(page);
    auto form = [&](int n) { return DocFindTag(page.get(), 0, -1, n, "form"); };

    // At most 50 fields are sent.
    ASSERT_TRUE(Document(SubmitForm(form(0), nullptr, nullptr, 0)));
    EXPECT_EQ(server.Received().back().target, expected);

    // The query may have 1023 characters, the URL of a GET 1023 as well; a fetch takes a path
    // with its query of at most 499.
    const char* names[] = {"v"};
    // "v=" takes 2 characters, so 1021 more make a query of exactly 1023 and 1022 make one too
    // many.
    const std::string postFits(1021, 'x');
    const std::string postTooLong(1022, 'x');
    // "/take?v=" has 8 characters, which leaves 491 for the value; one more makes a target of 500.
    const std::string getFits(499 - std::string("/take?v=").size(), 'x');
    const std::string getTooLong(getFits.size() + 1, 'x');
    struct Case {
        int form;
        const std::string* value;
        bool sent;
    } cases[] = {{1, &postFits, true},
                 {1, &postTooLong, false},
                 {2, &getFits, true},
                 {2, &getTooLong, false},
                 {2, &postFits, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + " with " + std::to_string(c.value->size()));
        const char* values[] = {c.value->c_str()};
        // Comparing the count before and after shows that a form which is too long is refused
        // before any request, not cut short and sent.
        const size_t before = server.Received().size();
        EXPECT_EQ(Document(SubmitForm(form(c.form), names, values, 1)) != nullptr, c.sent);
        EXPECT_EQ(server.Received().size(), before + (c.sent ? 1 : 0));
    }

    // A form parsed from a bare text has no page to resolve its action against.
    Parsed bare("<form method=get action=q.asp><input name=s></form>");
    EXPECT_EQ(SubmitForm(First(bare, "form"), nullptr, nullptr, 0), nullptr);
}

} // namespace
