/*
 * Checks how definition text becomes a tree of sections and how that tree answers lookups. Most
 * tests write files into a temporary module folder, load them through a DefinitionFolder and
 * compare either the dump of the whole tree or single lookups; one test supplies its own reader to
 * see which names are requested. Further tests cover retries after a failed open, reading from
 * several threads, very deep and wide trees, and unusual root names. SetUp and TearDown give each
 * test its own folder, and Load fails the test on a retry it did not ask for.
 */
#include "platform/vxattr/AttrList.h"
#include "webdata/engine/DefinitionDump.h"
#include "webdata/engine/DefinitionFolder.h"
#include "webdata/engine/DefinitionParser.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Tree = std::unique_ptr<DefinitionRoot>;
using Files = std::map<std::string, std::string>;

// A module folder of its own under a fresh temporary folder, so that names like "../x" have
// something to reach for.
class DefinitionTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kelpbed-test-XXXXXX";
        top = mkdtemp(pattern);
        folder = top + "/wbd";
        // The module folder is one level below top, so a file written as "../outside.inf" still
        // lies inside top and is removed with it.
        fs::create_directory(folder);
    }
    void TearDown() override { fs::remove_all(top); }

    void Write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        // Binary mode keeps the "\r" and "\n" of a case exactly as given. The stream is a
        // temporary, closed at the end of the statement, so the file is complete before anything
        // loads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    // Loads kelpbed.inf from the module folder; a wait before a second try fails the test
    // unless the test asks for one.
    Tree Load(kelp::DefinitionFolder::Wait wait = [] { ADD_FAILURE() << "unexpected retry"; }) {
        // The folder object is gone when Load returns, while the tree is used afterwards, so a
        // tree must not depend on the reader it was built with.
        kelp::DefinitionFolder definitions(folder, std::move(wait));
        Tree tree(kelp::LoadDefinitions(definitions.Reader(), "kelpbed.inf"));
        EXPECT_NE(tree, nullptr);
        return tree;
    }

    std::string top;
    std::string folder;
};

struct TreeCase {
    const char* name;
    Files files; // under the module folder; "../" names lie beside it
    // The text of DescribeDefinitionTree, indented by four blanks a level. A section shows its own
    // values first, then the inherited ones with the section they come from, then its child
    // sections; a key that is set nearer hides the farther one and is not listed twice.
    std::string expected;
};

std::string Repeat(char c, size_t count) {
    // The count comes first in this constructor; swapped arguments would compile too and give a
    // different string.
    return std::string(count, c);
}

// Every line gets its "\n", the last one too, as the dump also ends that way.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Each case pairs a set of files with the full dump of the tree they give, so a value that is
// lost, added or moved shows up. Some rules are visible only in the expected text. A bar splits a
// list even between quotes: < "a|b" > gives the items a and b". In an include name a missing key
// counts as nothing, so #<ABSENT>plain.inf reads plain.inf, and an unclosed key still works, so
// #tail<TAIL reads tail.inf.
TEST_F(DefinitionTreeTest, DefinitionTextGivesTheExpectedTree) {
    // The longest value that is kept whole; with one more character, as in V256, the last is
    // dropped.
    const std::string a255 = Repeat('a', 255);
    // Shows that the cut comes before the trimming. VBLANK is 250 letters, 10 blanks and a "z":
    // the cut at 255 leaves 5 blanks at the end, which are then removed, so 250 letters remain.
    // Trimming first would have kept those 5 blanks.
    const std::string a250 = Repeat('a', 250);
    // A key of exactly 99 characters is kept whole and its "=" is found as usual.
    const std::string j99 = Repeat('j', 99);
    // With the "X" this key has 100 characters. It ends after 99, and the rest of the line, "X =
    // value", becomes its value, so nothing is lost.
    const std::string k99 = Repeat('k', 99);
    // In the merge cases, what a section copies differs from what it inherits. Dst merges Src
    // while Src holds only A, so A becomes Dst's own; B is set on Src later and reaches Dst by
    // inheritance alone. The last case gives its length, 13 (6 characters, the NUL, 6 more),
    // because a string built from the bare literal would end at the NUL and never put "B = 2" into
    // the file.
    const TreeCase cases[] = {
        {"a missing file gives a root with nothing in it", {}, "{kelpbed.inf}\n"},
        {"close at the top is ignored and open sections at the end are kept",
         {{"kelpbed.inf", "}\nA = 1\n{One\nB = 2\n}\n}\n{Two\n{Inner\nC = 3"}},
         "{kelpbed.inf}\n"
         "    A = 1\n"
         "    {One}\n"
         "        B = 2\n"
         "        A = 1  (inherited from {kelpbed.inf})\n"
         "    {Two}\n"
         "        A = 1  (inherited from {kelpbed.inf})\n"
         "        {Inner}\n"
         "            C = 3\n"
         "            A = 1  (inherited from {kelpbed.inf})\n"},
        {"comments, blank lines, every line end and blanks around keys and values",
         {{"kelpbed.inf", "/ comment\r\n\r\n  \t// another\rKEY\t=\t value  \t\n\n   SPACED KEY = x\r\n"
                          "FLAG\n\rNO SPACE=y\n= lost\n  \t\n{ Named section \t\n"}},
         "{kelpbed.inf}\n"
         "    KEY = value\n"
         "    SPACED KEY = x\n"
         "    FLAG =\n"
         "    NO SPACE = y\n"
         "    {Named section}\n"
         "        KEY = value  (inherited from {kelpbed.inf})\n"
         "        SPACED KEY = x  (inherited from {kelpbed.inf})\n"
         "        FLAG =  (inherited from {kelpbed.inf})\n"
         "        NO SPACE = y  (inherited from {kelpbed.inf})\n"},
        {"a later value replaces an earlier one, also a list",
         {{"kelpbed.inf", "QTable = StockQuote\nL = <a|b>\nQTable = Other\nL = <c>\n"}},
         "{kelpbed.inf}\n    QTable = Other\n    L = <c>\n"},
        {"list items, empty items, quoted items and list ends",
         {{"kelpbed.inf", "L1 = < a | b |c >\nL2 = <a||b>\nL3 = <>\nL4 = <a|>\n"
                          "L5 = <\"x y\" tail|' q '|\"open>\nL6 = < \"a|b\" >\n"
                          "L7 = <\"say 'hi'\">\nL8 = <a|b\nL9 = <x> rest\nL10 = < >\n"}},
         "{kelpbed.inf}\n"
         "    L1 = <a|b|c>\n"
         "    L2 = <a||b>\n"
         "    L3 = <>\n"
         "    L4 = <a>\n"
         "    L5 = <x y| q |open>\n"
         "    L6 = <a|b\">\n"
         "    L7 = <say 'hi'>\n"
         "    L8 = <a|b>\n"
         "    L9 = <x>\n"
         "    L10 = <>\n"},
        {"values and items are cut after 255 characters, keys after 99",
         {{"kelpbed.inf", Lines({"V255 = " + a255, "V256 = " + a255 + "b", "VBLANK = " + a250 + "          z",
                                 "L = <" + a255 + "i|\"" + a255 + "q\">", j99 + "=99", k99 + "X = value"})}},
         Lines({"{kelpbed.inf}", "    V255 = " + a255, "    V256 = " + a255, "    VBLANK = " + a250,
                "    L = <" + a255 + "|" + a255 + ">", "    " + j99 + " = 99",
                "    " + k99 + " = X = value"})},
        {"section names are cut after 255 characters",
         {{"kelpbed.inf", "{" + Repeat('n', 300) + "\n"}},
         "{kelpbed.inf}\n    {" + Repeat('n', 255) + "}\n"},
        {"an include with keys takes the values of the current section, inherited or not",
         {{"kelpbed.inf", "DIR = sub\nTAIL = .inf\n{Market\nNAME = nyse\n#<NAME>_<DIR>.inf\n"
                          "#<ABSENT>plain.inf\n#tail<TAIL\n}\n"},
          {"nyse_sub.inf", "FROM = keys\n"},
          {"plain.inf", "FROM PLAIN = yes\n"},
          {"tail.inf", "FROM TAIL = yes\n"}},
         "{kelpbed.inf}\n"
         "    DIR = sub\n"
         "    TAIL = .inf\n"
         "    {Market}\n"
         "        NAME = nyse\n"
         "        FROM = keys\n"
         "        FROM PLAIN = yes\n"
         "        FROM TAIL = yes\n"
         "        DIR = sub  (inherited from {kelpbed.inf})\n"
         "        TAIL = .inf  (inherited from {kelpbed.inf})\n"},
        {"a file that includes itself, or a file that includes it, is read once; a file included "
         "twice in a row is read twice",
         {{"kelpbed.inf", "A = 1\n#kelpbed.inf\n#a.inf\n#twice.inf\n#twice.inf\n"},
          {"a.inf", "FROM A = 1\n#b.inf\n"},
          {"b.inf", "FROM B = 1\n#a.inf\n#kelpbed.inf\n"},
          {"twice.inf", "{Twice\n}\n"}},
         "{kelpbed.inf}\n"
         "    A = 1\n"
         "    FROM A = 1\n"
         "    FROM B = 1\n"
         "    {Twice}\n"
         "        A = 1  (inherited from {kelpbed.inf})\n"
         "        FROM A = 1  (inherited from {kelpbed.inf})\n"
         "        FROM B = 1  (inherited from {kelpbed.inf})\n"
         "    {Twice}\n"
         "        A = 1  (inherited from {kelpbed.inf})\n"
         "        FROM A = 1  (inherited from {kelpbed.inf})\n"
         "        FROM B = 1  (inherited from {kelpbed.inf})\n"},
        {"sections opened or closed by an included file stay so in the including file",
         {{"kelpbed.inf", "{Outer\n#open.inf\nAFTER = 1\n}\nTOP = 1\n}\n{Closed\n#close.inf\nNEXT = 1\n"},
          {"open.inf", "{Inner\nIN = 1\n"},
          {"close.inf", "}\nCLOSED = 1\n"}},
         "{kelpbed.inf}\n"
         "    CLOSED = 1\n"
         "    NEXT = 1\n"
         "    {Outer}\n"
         "        TOP = 1\n"
         "        CLOSED = 1  (inherited from {kelpbed.inf})\n"
         "        NEXT = 1  (inherited from {kelpbed.inf})\n"
         "        {Inner}\n"
         "            IN = 1\n"
         "            AFTER = 1\n"
         "            TOP = 1  (inherited from {Outer})\n"
         "            CLOSED = 1  (inherited from {kelpbed.inf})\n"
         "            NEXT = 1  (inherited from {kelpbed.inf})\n"
         "    {Closed}\n"
         "        CLOSED = 1  (inherited from {kelpbed.inf})\n"
         "        NEXT = 1  (inherited from {kelpbed.inf})\n"},
        {"an include name that is not a plain file name is not read; case is ignored when needed",
         {{"kelpbed.inf", "SLASH = sub/x.inf\n#../outside.inf\n#sub/x.inf\n#<SLASH>\n#.\n#..\n#\n"
                          "#MIXED.INF\n#missing.inf\n"},
          {"../outside.inf", "OUTSIDE = read\n"},
          {"sub/x.inf", "SUB = read\n"},
          {"Mixed.inf", "MIXED = read\n"}},
         "{kelpbed.inf}\n    SLASH = sub/x.inf\n    MIXED = read\n"},
        {"a merge takes the nearest section of that name among the current and enclosing ones",
         {{"kelpbed.inf",
           "{_Quote\nQ = outer\n}\n{Market\n{_Quote\nQ = inner\nL = <x|y>\n}\n{Sub\n@ _Quote\n}\n}\n"
           "{Other\n@_quote\n@ missing\n}\n{Dup\nD = first\n}\n{Dup\nD = second\n}\n{M\n@Dup\n}\n"}},
         "{kelpbed.inf}\n"
         "    {_Quote}\n"
         "        Q = outer\n"
         "    {Market}\n"
         "        {_Quote}\n"
         "            Q = inner\n"
         "            L = <x|y>\n"
         "        {Sub}\n"
         "            Q = inner\n"
         "            L = <x|y>\n"
         "    {Other}\n"
         "        Q = outer\n"
         "    {Dup}\n"
         "        D = first\n"
         "    {Dup}\n"
         "        D = second\n"
         "    {M}\n"
         "        D = first\n"},
        {"a merge found on an enclosing section copies what it holds at that moment",
         {{"kelpbed.inf", "{Src\nA = 1\n{Dst\n@Src\nOWN = 1\n}\nB = 2\n}\n"}},
         "{kelpbed.inf}\n"
         "    {Src}\n"
         "        A = 1\n"
         "        B = 2\n"
         "        {Dst}\n"
         "            A = 1\n"
         "            OWN = 1\n"
         "            B = 2  (inherited from {Src})\n"},
        {"the text ends at a NUL byte",
         {{"kelpbed.inf", std::string("A = 1\n\0B = 2\n", 13)}},
         "{kelpbed.inf}\n    A = 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears top and not just the module folder, as a case may also have written files beside
        // it; a leftover file could satisfy an include of the next case.
        fs::remove_all(top);
        fs::create_directories(folder);
        for (const auto& [name, text] : c.files)
            Write(folder + "/" + name, text);
        // The case without files also passes through here without a retry: a file that is simply
        // missing is not waited for.
        Tree tree = Load();
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(kelp::DescribeDefinitionTree(*tree), c.expected);
    }
}

// One small tree serves all the lookups. M is set on the root and on NYSE, two sections differ
// only in case, and Tech and Site share a Kind, so each expectation shows which of several
// candidates wins.
TEST_F(DefinitionTreeTest, OperationsReadTheTree) {
    Write(folder + "/kelpbed.inf", "C = SC\nM = 12\nPI = 3.5\nWORD = abc\n"
                                   "{NYSE\nM = 7x\n{Tech\nWbd = tech.wbd\nKind = site\n}\n}\n"
                                   "{nyse\n}\n{_Quote\n{Site\nWbd = site.wbd\nKind = site\n}\n}\n");
    Tree tree = Load();
    ASSERT_NE(tree, nullptr);
    DefinitionNode& root = *tree;
    EXPECT_STREQ(root.GetName(), "kelpbed.inf");
    ASSERT_EQ(root.GetChildCount(), 3);
    // Both "NYSE" and "nyse" match without regard to case; the first in the text is returned.
    DefinitionNode* nyse = root.FindChild("Nyse");
    ASSERT_NE(nyse, nullptr);
    EXPECT_STREQ(nyse->GetName(), "NYSE");
    EXPECT_EQ(root.GetChild(0), nyse);
    EXPECT_STREQ(root.GetChild(1)->GetName(), "nyse");
    // Valid indexes here are 0 to 2; one step outside at either end gives null.
    EXPECT_EQ(root.GetChild(-1), nullptr);
    EXPECT_EQ(root.GetChild(3), nullptr);
    // Tech lies below NYSE, and FindChild looks at direct children only.
    EXPECT_EQ(root.FindChild("Tech"), nullptr);
    EXPECT_EQ(root.FindChild(nullptr), nullptr);
    DefinitionNode* tech = nyse->FindChild("TECH");
    ASSERT_NE(tech, nullptr);
    EXPECT_EQ(tech->GetChildCount(), 0);

    EXPECT_STREQ(tech->GetString("C"), "SC");
    // GetString climbs to the enclosing sections, while the section's own list holds only what was
    // set in it.
    EXPECT_EQ(tech->GetAttrs()->GetString("C"), nullptr);
    // Compares pointers: an inherited attribute is the root's own object, not a copy.
    EXPECT_EQ(tech->FindAttr("C"), root.GetAttrs()->Find("C"));
    // Tech has no M, so the nearest enclosing one counts: "7x" on NYSE, read up to the first
    // character that is no digit. The root's 12 is hidden.
    EXPECT_EQ(tech->GetInt("M"), 7);
    EXPECT_EQ(root.GetInt("M"), 12);
    // Text that is no number gives 0 as an int but -1 as a double, so only GetInt tells it apart
    // from an absent key, which gives -1 in both.
    EXPECT_EQ(root.GetInt("WORD"), 0);
    EXPECT_EQ(root.GetInt("ABSENT"), -1);
    EXPECT_EQ(tech->GetDouble("PI"), 3.5);
    EXPECT_EQ(root.GetDouble("WORD"), -1.0);
    EXPECT_EQ(root.GetDouble("ABSENT"), -1.0);
    // Lookups climb and never descend: Wbd is set only in sections below the root.
    EXPECT_EQ(root.GetString("Wbd"), nullptr);
    EXPECT_EQ(root.FindAttr(nullptr), nullptr);

    struct FindCase {
        DefinitionNode* from;
        std::vector<const char*> keys;
        std::vector<const char*> values;
        const char* found; // name, or none
    };
    // Without keys the start itself is the answer. Otherwise the start is tested before its
    // descendants, and inherited values count: C = SC already matches at the root, and Tech
    // matches C together with its own Wbd. M = 7X stops at NYSE, before Tech, which inherits it.
    // The last case starts at the empty "nyse" and finds nothing, since the search stays below its
    // start.
    const FindCase finds[] = {
        {&root, {}, {}, "kelpbed.inf"},
        {nyse, {}, {}, "NYSE"},
        {&root, {"Wbd"}, {"SITE.WBD"}, "Site"},
        {&root, {"C", "Wbd"}, {"sc", "tech.wbd"}, "Tech"},
        {&root, {"Kind"}, {"SITE"}, "Tech"},
        {&root, {"C"}, {"SC"}, "kelpbed.inf"},
        {&root, {"M"}, {"7X"}, "NYSE"},
        {&root, {"Wbd", "C"}, {"site.wbd", "I"}, nullptr},
        {root.GetChild(1), {"Kind"}, {"site"}, nullptr},
    };
    for (const auto& f : finds) {
        SCOPED_TRACE(f.found ? f.found : "none");
        // For the cases without keys data() may be null; the count of 0 says that there is nothing
        // to read.
        DefinitionNode* node =
            f.from->FindNode(f.keys.data(), f.values.data(), static_cast<int>(f.keys.size()));
        // EXPECT_STREQ takes two null pointers as equal and null as different from any string, so
        // the cases that find nothing need no branch of their own.
        EXPECT_STREQ(node ? node->GetName() : nullptr, f.found);
    }
}

// Programs read one tree from their user-interface thread and their load workers at once.
TEST_F(DefinitionTreeTest, ATreeIsReadFromSeveralThreadsAtOnce) {
    Write(folder + "/kelpbed.inf", "C = SC\n{NYSE\n{_Quote\n{Site\nWbd = site.wbd\n}\n}\n}\n{AMEX\n}\n");
    Tree tree = Load();
    ASSERT_NE(tree, nullptr);
    const char* keys[] = {"Wbd", "C"};
    const char* values[] = {"SITE.WBD", "sc"};
    // Found once before the threads start; each later search has to return this same node.
    DefinitionNode* site = tree->FindNode(keys, values, 2);
    ASSERT_NE(site, nullptr);
    std::vector<std::thread> readers;
    // Atomic because all four threads may add to it. The threads only count, and the one check is
    // made after they have ended.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            // 4 threads with 2000 rounds each make 8000 passes over the same nodes, mixing child
            // lookups, searches and inherited values. "SC" is no number, so GetInt gives 0.
            for (int i = 0; i < 2000; ++i) {
                DefinitionNode* quote = tree->FindChild("nyse")->FindChild("_QUOTE");
                if (tree->FindNode(keys, values, 2) != site || quote->GetChild(0) != site ||
                    std::string(site->GetString("C")) != "SC" || site->GetInt("C") != 0)
                    ++mismatches;
            }
        });
    }
    // The lambdas refer to locals of this test, so the threads must end before it returns;
    // destroying a thread that was not joined would also end the program.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(mismatches, 0);
}

// The first open fails for a reason other than a missing file (here a symbolic link to itself).
TEST_F(DefinitionTreeTest, AFailedOpenIsTriedOnceMoreAfterTheWait) {
    const std::string path = folder + "/kelpbed.inf";
    // Opening a link that points to itself fails with too many levels of links, which is different
    // from a missing file and so leads to a second try.
    fs::create_symlink("kelpbed.inf", path);
    int waits = 0;
    Tree tree = Load([&] {
        ++waits;
        // The link has to go first: writing through it would fail in the same way as reading.
        fs::remove(path);
        Write(path, "A = read on the second try\n");
    });
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(waits, 1);
    EXPECT_STREQ(tree->GetString("A"), "read on the second try");

    fs::remove(path);
    fs::create_symlink("kelpbed.inf", path);
    waits = 0;
    // This wait repairs nothing, so the second open fails too. One wait shows that there is no
    // third try, and the result is a root with nothing in it.
    tree = Load([&] { ++waits; });
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(kelp::DescribeDefinitionTree(*tree), "{kelpbed.inf}\n");

    fs::remove(path);
    // A directory in place of the file gives an empty root at once; Load without an argument would
    // report a wait as a failure.
    fs::create_directory(path);
    tree = Load();
    EXPECT_EQ(kelp::DescribeDefinitionTree(*tree), "{kelpbed.inf}\n");
}

// Nor is an empty name, which "<>" and "<a||b>" give when no such key exists.
TEST_F(DefinitionTreeTest, IncludeNamesLongerThan255CharactersAreNotRequested) {
    // Records each name the parser requests, in order, so a name that is refused shows by its
    // absence.
    std::vector<std::string> asked;
    kelp::DefinitionReader reader = [&](const std::string& name) -> std::optional<kelp::DefinitionFile> {
        asked.push_back(name);
        // P holds 200 characters, so the first include name has 200 + 55 = 255 and is requested,
        // while the second has 256 and is not. The last two come out empty.
        if (name == "root")
            return kelp::DefinitionFile{name, "P = " + Repeat('p', 200) + "\n#<P>" + Repeat('x', 55) +
                                                  "\n#<P>" + Repeat('x', 56) + "\n#<>\n#<a||b>\n"};
        return std::nullopt;
    };
    bool found = false;
    Tree tree(kelp::LoadDefinitions(reader, "root", &found));
    ASSERT_NE(tree, nullptr);
    // found speaks of the root file alone: the include that was requested is missing, and it is
    // still true.
    EXPECT_TRUE(found);
    EXPECT_EQ(asked, (std::vector<std::string>{"root", Repeat('p', 200) + Repeat('x', 55)}));
}

// Nesting and width are the definition text's choice: parsing, lookups and freeing must neither
// recurse on the depth nor take time that grows faster than the text.
TEST_F(DefinitionTreeTest, DeepAndWideTreesLoadAndFree) {
    std::string text = "K = top\n";
    // Builds 200000 siblings first and then a chain of 200000 sections without names, none of them
    // closed, so the end of the text has to close them all.
    for (int i = 0; i < 200000; ++i)
        text += "{Wide\n}\n";
    for (int i = 0; i < 200000; ++i)
        text += "{\n";
    Write(folder + "/kelpbed.inf", text);
    Tree tree = Load();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->GetChildCount(), 200001);
    // The chain's outermost section follows the siblings at 0 to 199999, so it is the last child,
    // at index 200000.
    DefinitionNode* node = tree->GetChild(200000);
    int depth = 1;
    // Each section of the chain has exactly one child except the innermost, which has none.
    // Counting starts at 1 for the outermost, so the loop ends at 200000.
    while (node->GetChildCount() == 1) {
        node = node->GetChild(0);
        ++depth;
    }
    EXPECT_EQ(depth, 200000);
    // The value is inherited through the whole chain from the root.
    EXPECT_STREQ(node->GetString("K"), "top");
    const char* absent[] = {"ABSENT"};
    const char* top[] = {"top"};
    // No section matches, so the search has to cover the whole tree. Climbing to the root anew
    // from each section of the chain would take about 200000 * 200001 / 2, or 20 billion, steps.
    EXPECT_EQ(tree->FindNode(absent, top, 1), nullptr);
    // With a count of 0 the key is not looked at, and the start is returned even though "ABSENT"
    // exists nowhere.
    EXPECT_EQ(node->FindNode(absent, top, 0), node);
    const char* key[] = {"K"};
    EXPECT_EQ(node->FindNode(key, top, 1), node);
}

TEST_F(DefinitionTreeTest, ARootIsMadeForAnyFileName) {
    kelp::DefinitionFolder definitions(folder);
    for (const char* name : {"", "../kelpbed.inf", ".."}) {
        // Starts as true so that the check below proves that LoadDefinitions set it.
        bool found = true;
        Tree tree(kelp::LoadDefinitions(definitions.Reader(), name, &found));
        ASSERT_NE(tree, nullptr);
        EXPECT_FALSE(found);
        // The root keeps the name it was asked for, even one that is not read as a file.
        EXPECT_STREQ(tree->GetName(), name);
        EXPECT_EQ(tree->GetChildCount(), 0);
    }
    // A null name gives a root with an empty name, and the found argument may be left out.
    Tree unnamed(kelp::LoadDefinitions(definitions.Reader(), nullptr));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_STREQ(unnamed->GetName(), "");
}

} // namespace
