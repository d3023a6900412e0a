/*
 * Checks the HTML parser and its node functions, and below them the string pool and the tag table.
 * A table pairs source texts with expected trees, and one loop parses, dumps and compares them.
 * The tests after it look at what is awkward to show in a dump, such as pointer identity,
 * ownership, null arguments and very deep trees. Nodes are numbered in document order with the
 * document itself at 0, so the expected indices can be counted off the source text.
 */
#include "webdata/pages/HtmlDocument.h"
#include "webdata/pages/HtmlDump.h"
#include "webdata/pages/fetch/WebPage.h"
#include "webdata/pages/src/StringPool.h"
#include "webdata/pages/src/TagTable.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace htmlscan;

namespace {

// Lets unique_ptr release a document through FreeNode instead of a plain delete. unique_ptr does
// not call it for a null pointer.
struct DocumentDeleter {
    void operator()(HtmlDocument* document) const { FreeNode(document); }
};
using Document = std::unique_ptr<HtmlDocument, DocumentDeleter>;

// The nodes' source pointers lead into `text`, not into a copy, so they hold only while the
// caller's string lives. Tests that pass a temporary string may still read names, texts, indices
// and source lengths afterwards, but must not follow the source pointers.
Document Parse(const std::string& text) {
    return Document(ParseDocument("", text.data(), text.size()));
}

// One row of the table: the rule being shown, which is printed on failure, the input, and the
// complete expected dump down to its last line break.
struct TreeCase {
    const char* what;
    std::string text;
    // A node's source range reaches to where the next node outside its subtree starts, or to the
    // end of the input. In `<b>x</div>y` the text x starts at 3 and y at 10, so x has 3+7, the
    // ignored end tag included.
    const char* dump;
};

// Each line of a dump: index, E(lement) or T(ext/declaration), name, sibling index, last index
// of the subtree, source offset + source length, own text, attributes.
const TreeCase kTreeCases[] = {
    {"an implied end closes the open P", "<p>a<p>b",
     R"(0 E HTML_DOC sib=0 last=4 src=0+8
  1 E p sib=0 last=2 src=0+4
    2 T TEXT sib=0 last=2 src=3+1 text="a"
  3 E p sib=1 last=4 src=4+4
    4 T TEXT sib=0 last=4 src=7+1 text="b"
)"},
    {"cells close each other, the row end closes both", "<tr><td>1<td>2</tr>",
     R"(0 E HTML_DOC sib=0 last=5 src=0+19
  1 E tr sib=0 last=5 src=0+19
    2 E td sib=0 last=3 src=4+5
      3 T TEXT sib=0 last=3 src=8+1 text="1"
    4 E td sib=1 last=5 src=9+10
      5 T TEXT sib=0 last=5 src=13+6 text="2"
)"},
    {"tag names compare without case for implied ends", "<TD>1<td>2",
     R"(0 E HTML_DOC sib=0 last=4 src=0+10
  1 E TD sib=0 last=2 src=0+5
    2 T TEXT sib=0 last=2 src=4+1 text="1"
  3 E td sib=1 last=4 src=5+5
    4 T TEXT sib=0 last=4 src=9+1 text="2"
)"},
    {"an empty element takes no children", "<br>x",
     R"(0 E HTML_DOC sib=0 last=2 src=0+5
  1 E br sib=0 last=1 src=0+4
  2 T TEXT sib=1 last=2 src=4+1 text="x"
)"},
    {"an end tag with nothing of its name open is ignored", "<b>x</div>y",
     R"(0 E HTML_DOC sib=0 last=3 src=0+11
  1 E b sib=0 last=3 src=0+11
    2 T TEXT sib=0 last=2 src=3+7 text="x"
    3 T TEXT sib=1 last=3 src=10+1 text="y"
)"},
    {"an end tag closes everything up to its element", "<table><tr><td>a<td>b</table>c",
     R"(0 E HTML_DOC sib=0 last=7 src=0+30
  1 E table sib=0 last=6 src=0+29
    2 E tr sib=0 last=6 src=7+22
      3 E td sib=0 last=4 src=11+5
        4 T TEXT sib=0 last=4 src=15+1 text="a"
      5 E td sib=1 last=6 src=16+13
        6 T TEXT sib=0 last=6 src=20+9 text="b"
  7 T TEXT sib=1 last=7 src=29+1 text="c"
)"},
    {"an implied end is no end tag", "<li>a<LI>b</ul>",
     R"(0 E HTML_DOC sib=0 last=4 src=0+15
  1 E li sib=0 last=2 src=0+5
    2 T TEXT sib=0 last=2 src=4+1 text="a"
  3 E LI sib=1 last=4 src=5+10
    4 T TEXT sib=0 last=4 src=9+6 text="b"
)"},
    {"raw text runs to the next end tag", "<script>if (a<b) x();</script>",
     R"(0 E HTML_DOC sib=0 last=2 src=0+30
  1 E script sib=0 last=2 src=0+30
    2 T TEXT sib=0 last=2 src=8+22 text="if (a<b) x();"
)"},
    {"a tag name that runs into markup or the end is text", "a<b<c",
     R"(0 E HTML_DOC sib=0 last=3 src=0+5
  1 T TEXT sib=0 last=1 src=0+1 text="a"
  2 T TEXT sib=1 last=2 src=1+2 text="<b"
  3 T TEXT sib=2 last=3 src=3+2 text="<c"
)"},
    {"a lone angle bracket is text", "a < b",
     R"(0 E HTML_DOC sib=0 last=1 src=0+5
  1 T TEXT sib=0 last=1 src=0+5 text="a < b"
)"},
    {"an angle bracket before a line break opens a tag without name", "<\nx>",
     R"(0 E HTML_DOC sib=0 last=1 src=0+4
  1 E  sib=0 last=1 src=0+4 "x"=""
)"},
    {"an end tag after a blank reads as a tag named slash", "</ b>",
     R"(0 E HTML_DOC sib=0 last=1 src=0+5
  1 E / sib=0 last=1 src=0+5 "b"=""
)"},
    {"an end tag without name is ignored", "</>",
     R"(0 E HTML_DOC sib=0 last=0 src=0+3
)"},
    {"an end tag consumes its angle bracket only right after the name", "<b>x</b >",
     R"(0 E HTML_DOC sib=0 last=3 src=0+9
  1 E b sib=0 last=2 src=0+7
    2 T TEXT sib=0 last=2 src=3+4 text="x"
  3 T TEXT sib=1 last=3 src=7+2 text=" >"
)"},
    {"references decode", "&lt;b&gt; &amp;&#65;",
     R"(0 E HTML_DOC sib=0 last=1 src=0+20
  1 T TEXT sib=0 last=1 src=0+20 text="<b> &A"
)"},
    {"an unknown reference inside a text stays", "x &nbsp; y",
     R"(0 E HTML_DOC sib=0 last=1 src=0+10
  1 T TEXT sib=0 last=1 src=0+10 text="x &nbsp; y"
)"},
    {"an unknown reference that ends the text is a space", "a&nbsp;",
     R"(0 E HTML_DOC sib=0 last=1 src=0+7
  1 T TEXT sib=0 last=1 src=0+7 text="a "
)"},
    {"a doubled semicolon after a reference is a space", "&nbsp;;x",
     R"(0 E HTML_DOC sib=0 last=1 src=0+8
  1 T TEXT sib=0 last=1 src=0+8 text=" x"
)"},
    {"a reference alone in a cell is a space", "<td>&nbsp;</td>",
     R"(0 E HTML_DOC sib=0 last=2 src=0+15
  1 E td sib=0 last=2 src=0+15
    2 T TEXT sib=0 last=2 src=4+11 text=" "
)"},
    {"a number reference at the end of the text", "&#65",
     R"(0 E HTML_DOC sib=0 last=1 src=0+4
  1 T TEXT sib=0 last=1 src=0+4 text="A"
)"},
    {"number references keep the low 8 bits", "&#321;&#00065;z",
     R"(0 E HTML_DOC sib=0 last=1 src=0+15
  1 T TEXT sib=0 last=1 src=0+15 text="AAz"
)"},
    {"references keep case-free names, other names stay", "&#x41; &LT;&ampx&Quot",
     R"(0 E HTML_DOC sib=0 last=1 src=0+21
  1 T TEXT sib=0 last=1 src=0+21 text="&#x41; < "
)"},
    {"line breaks stay only in PRE", "<pre>a\nb</pre>c\r\nd",
     R"(0 E HTML_DOC sib=0 last=3 src=0+18
  1 E pre sib=0 last=2 src=0+14
    2 T TEXT sib=0 last=2 src=5+9 text="a\nb"
  3 T TEXT sib=1 last=3 src=14+4 text="c  d"
)"},
    {"a declaration keeps its rest", "<!DOCTYPE html>",
     R"(0 E HTML_DOC sib=0 last=1 src=0+15
  1 T !DOCTYPE sib=0 last=1 src=0+15 text="html"
)"},
    {"a declaration without rest", "<!>",
     R"(0 E HTML_DOC sib=0 last=1 src=0+3
  1 T ! sib=0 last=1 src=0+3
)"},
    {"a declaration cut short is text without its angle bracket", "<!x <b>",
     R"(0 E HTML_DOC sib=0 last=2 src=0+7
  1 T TEXT sib=0 last=1 src=1+3 text="!x "
  2 E b sib=1 last=2 src=4+3
)"},
    {"a declaration at the end is text", "<!",
     R"(0 E HTML_DOC sib=0 last=1 src=0+2
  1 T TEXT sib=0 last=1 src=1+1 text="!"
)"},
    {"a comment closes what its content opened", "<b><!-- <i>x --></b>y",
     R"(0 E HTML_DOC sib=0 last=5 src=0+21
  1 E b sib=0 last=4 src=0+20
    2 E COMMENTS sib=0 last=4 src=3+17
      3 E i sib=0 last=4 src=8+12
        4 T TEXT sib=0 last=4 src=11+9 text="x "
  5 T TEXT sib=1 last=5 src=20+1 text="y"
)"},
    {"a comment closed by an end tag stays closed", "<b><i><!-- </b> --><u>",
     R"(0 E HTML_DOC sib=0 last=4 src=0+22
  1 E b sib=0 last=3 src=0+19
    2 E i sib=0 last=3 src=3+16
      3 E COMMENTS sib=0 last=3 src=6+13
  4 E u sib=1 last=4 src=19+3
)"},
    {"a comment inside a comment ends the comment mode", "<!-- a <!-- b --> c -->d",
     R"(0 E HTML_DOC sib=0 last=5 src=0+24
  1 E COMMENTS sib=0 last=5 src=0+24
    2 T TEXT sib=0 last=2 src=4+3 text=" a "
    3 E COMMENTS sib=1 last=4 src=7+10
      4 T TEXT sib=0 last=4 src=11+6 text=" b "
    5 T TEXT sib=2 last=5 src=17+7 text=" c -->d"
)"},
    {"attribute values quoted and bare", "<a href=x.htm title='a b'>",
     R"(0 E HTML_DOC sib=0 last=1 src=0+26
  1 E a sib=0 last=1 src=0+26 "href"="x.htm" "title"="a b"
)"},
    {"attributes with blanks around the equals sign", "<a b = \"1\" c= d>",
     R"(0 E HTML_DOC sib=0 last=1 src=0+16
  1 E a sib=0 last=1 src=0+16 "b"="1" "c"="d"
)"},
    {"attributes without values", "<input name=q value=\"\" checked >",
     R"(0 E HTML_DOC sib=0 last=1 src=0+32
  1 E input sib=0 last=1 src=0+32 "name"="q" "value"="" "checked"=""
)"},
    // Found by fuzzing: two empty values, the second without any pointer behind it.
    {"attributes without values twice", "<a b c>", R"(0 E HTML_DOC sib=0 last=1 src=0+7
  1 E a sib=0 last=1 src=0+7 "b"="" "c"=""
)"},
    {"an attribute name that runs into a tag ends the attributes", "<a href<b>",
     R"(0 E HTML_DOC sib=0 last=2 src=0+10
  1 E a sib=0 last=2 src=0+10
    2 E b sib=0 last=2 src=7+3
)"},
    {"a quoted value that runs to the end ends the tag", "<a href='x>",
     R"(0 E HTML_DOC sib=0 last=1 src=0+11
  1 E a sib=0 last=1 src=0+11
)"},
    {"a start tag named like the document leaves the document open", "<HTML_DOC>x</HTML_DOC>",
     R"(0 E HTML_DOC sib=0 last=2 src=0+22
  1 E HTML_DOC sib=0 last=2 src=0+22
    2 T TEXT sib=0 last=2 src=10+12 text="x"
)"},
    {"blanks only make no node", " \r\n\t ",
     R"(0 E HTML_DOC sib=0 last=0 src=0+5
)"},

};

} // namespace

// Whole dumps are compared, so a case fails when any index, range, text or attribute differs. A
// change to the dump format therefore means new expected texts throughout the table.
TEST(HtmlParserTest, TreesOfTheCases) {
    for (const TreeCase& c : kTreeCases) {
        std::string text = c.text;
        for (std::size_t at; (at = text.find("\\n")) != std::string::npos;)
            text.replace(at, 2, "\n");
        for (std::size_t at; (at = text.find("\\r")) != std::string::npos;)
            text.replace(at, 2, "\r");
        for (std::size_t at; (at = text.find("\\t")) != std::string::npos;)
            text.replace(at, 2, "\t");
        // The document is a temporary that dies at the end of this statement. `text` is still
        // alive then, as the nodes' source pointers need.
        EXPECT_EQ(DumpDocument(*Parse(text)), c.dump) << c.what << ": " << c.text;
    }
}

// In `<p>x` node 1 is the P and node 2 its text, which starts 3 bytes in, right after the tag.
// EXPECT_EQ on pointers compares addresses, so a source pointer into a copy of the input would
// fail here.
TEST(HtmlParserTest, DocumentKeepsTheUrlAndPointsIntoTheText) {
    std::string text = "<p>x";
    Document document(ParseDocument("http://example.test/a.htm", text.data(), text.size()));
    // The document node's own text is the URL it was parsed with.
    EXPECT_STREQ(NodeText(document.get()), "http://example.test/a.htm");
    EXPECT_STREQ(NodeName(document.get()), "HTML_DOC");
    EXPECT_EQ(NodeSource(document.get()), text.data());
    EXPECT_EQ(NodeSource(DocNodeAt(document.get(), 2)), text.data() + 3);
    // Parsing must leave the caller's buffer as it was.
    EXPECT_EQ(text, "<p>x");
}

TEST(HtmlParserTest, ParseHtmlGivesADocumentWithoutUrlOrPage) {
    char text[] = "<b>bold</b>";
    Document document(ParseHtml(text, static_cast<long>(std::strlen(text))));
    EXPECT_STREQ(NodeText(document.get()), "");
    EXPECT_EQ(document->GetPage(), nullptr);
    // The document, the B and its text; the end tag makes no node.
    EXPECT_EQ(DocNodeCount(document.get()), 3);
    EXPECT_STREQ(text, "<b>bold</b>");

    // A null text counts as empty whatever length comes with it. The result is a lone document
    // node, not null, and its source length is 0 rather than the 10 passed in.
    Document empty(ParseHtml(nullptr, 10));
    EXPECT_EQ(DocNodeCount(empty.get()), 1);
    EXPECT_EQ(NodeSourceLength(empty.get()), 0);
}

// The nodes of this tree are 0 document, 1 table, 2 tr, 3 td, 4 "a", 5 td, 6 "b" and 7 "tail"; the
// indices expected below follow from that list.
TEST(HtmlParserTest, NodeOperations) {
    Document document = Parse("<table border=1 BGCOLOR='#fff'><tr><td>a</td><td>b</td></tr></table>tail");
    HtmlDocument* doc = document.get();
    HtmlNode* table = ChildAt(doc, 0);
    HtmlNode* row = ChildAt(table, 0);
    HtmlNode* second = ChildAt(row, 1);
    HtmlNode* b = ChildAt(second, 0);

    EXPECT_STREQ(NodeName(table), "table");
    EXPECT_EQ(NodeKind(table), kElementNode);
    EXPECT_EQ(NodeKind(b), kPlainNode);
    EXPECT_EQ(NodeParent(b), second);
    // The document is the top of the tree: it has no parent, yet it is its own root.
    EXPECT_EQ(NodeParent(doc), nullptr);
    EXPECT_EQ(NodeRoot(b), doc);
    EXPECT_EQ(NodeRoot(doc), doc);
    EXPECT_EQ(ChildCount(row), 2);
    EXPECT_EQ(ChildCount(b), 0);
    // An index outside the children gives null on either side, and so does asking a text node for
    // a child.
    EXPECT_EQ(ChildAt(row, 2), nullptr);
    EXPECT_EQ(ChildAt(row, -1), nullptr);
    EXPECT_EQ(ChildAt(b, 0), nullptr);

    EXPECT_EQ(AttrCount(table), 2);
    EXPECT_EQ(AttrCount(b), 0);
    // The name keeps the spelling of the source, while AttrByName further down finds it in any
    // case.
    EXPECT_STREQ(AttrName(table, 1), "BGCOLOR");
    EXPECT_STREQ(AttrValue(table, 1), "#fff");
    EXPECT_EQ(AttrName(table, 2), nullptr);
    EXPECT_EQ(AttrValue(b, 0), nullptr);
    EXPECT_STREQ(AttrByName(table, "bgcolor"), "#fff");
    EXPECT_EQ(AttrByName(table, "width"), nullptr);

    EXPECT_EQ(NodeIndex(second), 5);
    EXPECT_EQ(NodeSiblingIndex(second), 1);
    EXPECT_EQ(NodeSiblingIndex(doc), 0);
    // "tail" comes after the table's end tag, so the table's subtree ends with "b" at 6. A node
    // without children is its own last descendant.
    EXPECT_EQ(GetLastDescendantIndex(table), 6);
    EXPECT_EQ(GetLastDescendantIndex(b), 6);
    // The second cell's range does not stop at its own end tag. It runs up to "tail", the next
    // node outside the cell, and so takes in the end tags of the row and the table.
    EXPECT_EQ(NodeSourceLength(second), std::strlen("<td>b</td></tr></table>"));
    EXPECT_EQ(NodeSourceLength(ChildAt(doc, 1)), 4);
    EXPECT_EQ(DocNodeCount(doc), 8);
    EXPECT_EQ(DocNodeAt(doc, 7), ChildAt(doc, 1));
    // Eight nodes have the indices 0 to 7, so 8 is the first one out of range.
    EXPECT_EQ(DocNodeAt(doc, 8), nullptr);
    EXPECT_EQ(DocNodeAt(doc, -1), nullptr);
}

// Each function called here accepts a null node: pointer results are null, counts and lengths are
// 0, the kind and the indices are -1. An index of 0 could not stand for failure, since it is the
// document's own.
TEST(HtmlParserTest, NullNodesGiveTheFailureValues) {
    EXPECT_EQ(NodeName(nullptr), nullptr);
    EXPECT_EQ(NodeText(nullptr), nullptr);
    EXPECT_EQ(NodeKind(nullptr), -1);
    EXPECT_EQ(NodeParent(nullptr), nullptr);
    EXPECT_EQ(NodeRoot(nullptr), nullptr);
    EXPECT_EQ(ChildCount(nullptr), 0);
    EXPECT_EQ(ChildAt(nullptr, 0), nullptr);
    EXPECT_EQ(AttrCount(nullptr), 0);
    EXPECT_EQ(AttrName(nullptr, 0), nullptr);
    EXPECT_EQ(AttrByName(nullptr, "x"), nullptr);
    EXPECT_EQ(NodeIndex(nullptr), -1);
    EXPECT_EQ(NodeSource(nullptr), nullptr);
    EXPECT_EQ(NodeSourceLength(nullptr), 0);
    EXPECT_EQ(GetLastDescendantIndex(nullptr), -1);
    EXPECT_EQ(DocNodeCount(nullptr), 0);
    EXPECT_EQ(DocNodeAt(nullptr, 0), nullptr);
    // There is no result to compare; the test passes if the call returns.
    FreeNode(nullptr);
}

// The nodes are 0 document, 1 div, 2 p and 3 "x".
TEST(HtmlParserTest, OnlyTheDocumentIsFreed) {
    Document document = Parse("<div><p>x</div>");
    FreeNode(ChildAt(document.get(), 0)); // belongs to the document: left alone
    // Had the DIV been freed, this read and the document's own release at the end of the test
    // would touch freed memory.
    EXPECT_STREQ(NodeText(DocNodeAt(document.get(), 3)), "x");
    EXPECT_EQ(ChildCount(document.get()), 1);
}

TEST(HtmlParserTest, TheDocumentOwnsItsPage) {
    // The sanitizer build reports a page that is not freed with its document.
    Document document = Parse("x");
    // The document takes over the raw pointer, so the test must not delete it. The second SetPage
    // has to release the first page, to which the test keeps no pointer.
    document->SetPage(new WebPage("http://example.test/first"));
    document->SetPage(new WebPage("http://example.test/second"));
    EXPECT_STREQ(document->GetPage()->GetUrl(), "http://example.test/second");
}

// Code that called itself once per level could use up the stack on a tree this deep. Freeing is
// covered as well, because both documents are released when the test ends.
TEST(HtmlParserTest, DeepNestingParsesAndFreesWithoutRecursion) {
    constexpr int kDepth = 200000;
    std::string text;
    // Each pass opens a DIV and a comment inside it, and neither closes what is already open, so
    // the tree is a single chain of 400,000 elements.
    for (int i = 0; i < kDepth; ++i)
        text += "<div><!--";
    text += "x";
    Document document = Parse(text);
    // The chain, the document and the text make 400,002 nodes, so the text has index 400,001.
    // ASSERT ends the test on a wrong count, since the leaf fetched next could then be null.
    ASSERT_EQ(DocNodeCount(document.get()), 2 * kDepth + 2);
    const HtmlNode* leaf = DocNodeAt(document.get(), 2 * kDepth + 1);
    EXPECT_STREQ(NodeText(leaf), "x");
    int depth = 0;
    // The walk stops at the document, which has no parent. It counts the ancestors of the text:
    // 400,000 elements and the document.
    for (const HtmlNode* node = leaf; NodeParent(node); node = NodeParent(node))
        ++depth;
    EXPECT_EQ(depth, 2 * kDepth + 1);
    EXPECT_EQ(GetLastDescendantIndex(document.get()), 2 * kDepth + 1);
    // The outermost DIV is never closed, so its range covers the whole input: 200,000 passes of 9
    // bytes and one byte for the x.
    EXPECT_EQ(NodeSourceLength(ChildAt(document.get(), 0)), static_cast<long>(text.size()));

    // Closing them all again from the innermost: each end tag finds its element at once.
    std::string nested;
    for (int i = 0; i < kDepth; ++i)
        nested += "<div>";
    for (int i = 0; i < kDepth; ++i)
        nested += "</div>";
    Document closed = Parse(nested + "y");
    // The y shows that the end tags balance. With one DIV left open it would land inside that DIV,
    // and the document would have one child instead of two.
    ASSERT_EQ(ChildCount(closed.get()), 2);
    EXPECT_STREQ(NodeText(ChildAt(closed.get(), 1)), "y");
    // The DIVs are nodes 1 to 200,000, and y follows as 200,001.
    EXPECT_EQ(GetLastDescendantIndex(ChildAt(closed.get(), 0)), kDepth);
}

TEST(HtmlParserTest, EndTagsWithoutOpenElementCostNothingOnADeepTree) {
    // 100,000 open elements and 100,000 end tags that match none of them: a walk up the open
    // elements per end tag would take minutes.
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "<b>";
    for (int i = 0; i < 100000; ++i)
        text += "</i>";
    text += "z";
    Document document = Parse(text);
    // The document, 100,000 B elements and the text; the end tags add no node.
    EXPECT_EQ(DocNodeCount(document.get()), 100002);
    // The end tags must have closed nothing, so the text at 100,001 still hangs under the
    // innermost B at 100,000. Had one of them closed an element, the parent would have a lower
    // index.
    EXPECT_EQ(NodeParent(DocNodeAt(document.get(), 100001)), DocNodeAt(document.get(), 100000));
}

// EXPECT_EQ on two char pointers compares addresses, not characters, and that is what shows the
// sharing here. EXPECT_STREQ would pass for separate copies too.
TEST(HtmlParserTest, EqualAttributeTextsArePooledOnce) {
    Document document = Parse("<td align=right class=x><td align=right><td ALIGN=x>");
    // A TD has an implied end, so each new cell closes the one before it, and the three are nodes
    // 1 to 3.
    const HtmlNode* first = DocNodeAt(document.get(), 1);
    const HtmlNode* second = DocNodeAt(document.get(), 2);
    const HtmlNode* third = DocNodeAt(document.get(), 3);
    EXPECT_EQ(AttrName(first, 0), AttrName(second, 0));
    EXPECT_EQ(AttrValue(first, 0), AttrValue(second, 0));
    EXPECT_EQ(AttrValue(first, 1), AttrValue(third, 0)); // "x" as a value and as a value again
    EXPECT_NE(AttrName(first, 0), AttrName(third, 0));   // exact comparison: "align" is not "ALIGN"
}

TEST(HtmlParserTest, StringPoolBlocks) {
    StringPool pool;
    // 2048-byte blocks: a text fills the newest block while its length and 2 bytes fit.
    const char* a = pool.Intern(std::string(1000, 'a'));
    // The first text takes 1001 bytes with its NUL and leaves 1047, exactly the 1045 + 2 that this
    // one asks for. With 1046 or more characters it would open a second block.
    const char* b = pool.Intern(std::string(1045, 'b'));
    EXPECT_EQ(pool.BlockCount(), 1u);
    EXPECT_EQ(b, a + 1001);
    pool.Intern("c"); // 2 bytes left, 3 needed
    EXPECT_EQ(pool.BlockCount(), 2u);
    // 2047 characters or more: a block of its own, and the newest block keeps filling.
    const char* big = pool.Intern(std::string(2047, 'd'));
    EXPECT_EQ(pool.BlockCount(), 3u);
    EXPECT_EQ(std::strlen(big), 2047u);
    // Lands behind "c" in the second block, although the block of `big` was added later. The pool
    // tracks the block for small texts apart from the end of its block list.
    const char* e = pool.Intern("e");
    EXPECT_EQ(pool.BlockCount(), 3u);
    EXPECT_STREQ(e, "e");
    // An equal text from another buffer finds the first copy, so the same address comes back.
    EXPECT_EQ(pool.Intern(std::string(2047, 'd')), big);
    // An empty text is pooled like any other, as a single NUL byte, and two requests give one
    // address.
    EXPECT_EQ(pool.Intern(""), pool.Intern(""));
    EXPECT_STREQ(pool.Intern(""), "");
}

// The first four groups list the 91 names of the table (15 + 13 + 61 + 2) in lower case, while the
// table holds them in upper case, so these lookups depend on the case folding too. The last group
// has names outside the table, which get the default flags.
TEST(HtmlParserTest, TagTable) {
    struct Group {
        const char* names;
        TagFlags flags;
        // How many names the string holds, checked after the loop so that a name lost from a list
        // or a faulty split shows up.
        int count;
    };
    const Group groups[] = {
        {"body colgroup dd dt head html li option p tbody td tfoot th thead tr", {true, false, false}, 15},
        {"area base basefont br col frame hr img input isindex link meta param", {false, true, false}, 13},
        {"a abbr acronym address applet b bdo big blockquote button caption center cite del dfn dir div dl "
         "em fieldset font form frameset h1 h2 h3 h4 h5 h6 i iframe ins kbd label legend map menu noframes "
         "noscript object ol optgroup pre q s samp select small span strike strong style sub sup table "
         "textarea title tt u ul var",
         {false, false, false},
         61},
        {"script code", {false, false, true}, 2},
        {"comments html_doc blink tab", {true, false, false}, 4},
    };
    for (const Group& group : groups) {
        int count = 0;
        std::string names = group.names;
        for (std::size_t start = 0; start < names.size();) {
            // For the last name `end` is npos, and substr cuts the oversized length at the end of
            // the string. The next step then sets `start` to the size, which ends the loop; npos +
            // 1 would wrap to 0 and begin again.
            std::size_t end = names.find(' ', start);
            std::string name = names.substr(start, end - start);
            start = end == std::string::npos ? names.size() : end + 1;
            TagFlags flags = LookUpTag(name);
            EXPECT_EQ(flags.impliedEnd, group.flags.impliedEnd) << name;
            EXPECT_EQ(flags.empty, group.flags.empty) << name;
            EXPECT_EQ(flags.rawText, group.flags.rawText) << name;
            ++count;
        }
        EXPECT_EQ(count, group.count);
    }
    // Mixed case is tried on tags whose flags differ from the defaults. A missed lookup would give
    // an implied end and no raw text, and both checks would fail.
    EXPECT_FALSE(LookUpTag("TeXtArEa").impliedEnd);
    EXPECT_TRUE(LookUpTag("sCrIpT").rawText);
}
