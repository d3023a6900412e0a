/*
 * Checks attribute lists through the exported functions and the virtual operations that modules
 * use. Most changes are covered by a table: each case works on a new list, which is then written
 * out as one line and compared. The remaining tests cover what that line cannot show: lookups that
 * find nothing, numbers read from text, independence from the locale, and how long returned texts
 * stay valid.
 */
#include "platform/vxattr/AttrList.h"

#include "platform/vxattr/NumberText.h"

#include <clocale>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// AttrList has a protected, non-virtual destructor, so the default deleter would not compile;
// destroyAttrs casts back to the real class first.
struct ListDeleter {
    void operator()(AttrList* list) const { destroyAttrs(list); }
};
using List = std::unique_ptr<AttrList, ListDeleter>;

List MakeList() {
    List list(createAttrs());
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_NE(list, nullptr);
    return list;
}

// The whole list as one line, keys in their order: "A=1;L=<a|b>".
std::string Dump(AttrList* list) {
    std::string out;
    for (int i = 0; i < vxattr::Count(list); ++i) {
        Attr* attr = vxattr::At(list, i);
        out += (i ? ";" : "") + std::string(vxattr::KeyAt(list, i)) + "=";
        // The kind of attribute decides, not the item count, so an empty list shows as "L=<>" and
        // an empty value as "V=".
        if (!vxattr::IsList(attr)) {
            out += attr->GetValue();
            continue;
        }
        out += "<";
        for (int item = 0; item < attr->GetCount(); ++item)
            out += (item ? "|" : "") + std::string(attr->GetItem(item));
        out += ">";
    }
    return out;
}

// One row of the table: the changes to make and the Dump text they must lead to.
struct OperationsCase {
    const char* name;
    std::function<void(AttrList&)> operations;
    const char* expected;
};

TEST(AttrListTest, OperationsLeaveTheExpectedAttributes) {
    const OperationsCase cases[] = {
        {"set replaces the earlier value",
         [](AttrList& l) {
             l.Set("A", "1", 0);
             l.Set("A", "2", 0);
         },
         "A=2"},
        {"keys keep the order of their first set",
         [](AttrList& l) {
             l.Set("B", "1", 0);
             l.Set("A", "2", 0);
             // Setting B again finds its existing entry, so B stays ahead of A.
             l.Set("B", "3", 0);
         },
         "B=3;A=2"},
        {"keys are compared exactly",
         [](AttrList& l) {
             l.Set("key", "lower", 0);
             l.Set("KEY", "upper", 0);
         },
         "key=lower;KEY=upper"},
        {"items are filled in order",
         [](AttrList& l) {
             Attr* list = l.AddList("L", 0, 0);
             list->SetItem("a", 0);
             list->SetItem("b", 1);
             list->SetItem("c", 2);
         },
         "L=<a|b|c>"},
        {"an item can be stored again, an item past the end or before the start is ignored",
         [](AttrList& l) {
             Attr* list = l.AddList("L", 0, 0);
             list->SetItem("a", 0);
             list->SetItem("b", 1);
             // The list holds two items here. Index 1 replaces "b", index 3 lies beyond the append
             // position 2 and is dropped, as is -1. The null text at index 2 is appended as an
             // empty item, hence the closing "|" with nothing after it.
             list->SetItem("x", 1);
             list->SetItem("far", 3);
             list->SetItem("negative", -1);
             list->SetItem(nullptr, 2);
         },
         "L=<a|x|>"},
        {"adding a list again empties it",
         [](AttrList& l) {
             l.AddList("L", 0, 0)->SetItem("old", 0);
             // The second AddList empties the attribute, so index 0 appends again.
             l.AddList("L", 0, 0)->SetItem("new", 0);
         },
         "L=<new>"},
        {"a value replaces a list and a list replaces a value",
         [](AttrList& l) {
             l.AddList("L", 0, 0)->SetItem("item", 0);
             l.Set("L", "value", 0);
             l.Set("V", "value", 0);
             l.AddList("V", 0, 0)->SetItem("item", 0);
         },
         "L=value;V=<item>"},
        {"a new list is an empty list, not an empty value",
         [](AttrList& l) {
             l.Set("V", "", 0);
             l.AddList("L", 0, 0);
         },
         "V=;L=<>"},
        {"merge copies values and lists over the own ones and keeps the others",
         [](AttrList& l) {
             l.Set("A", "1", 0);
             l.AddList("L", 0, 0)->SetItem("x", 0);
             l.Set("KEEP", "k", 0);
             // This list is destroyed when the lambda ends, before the result is dumped, so the
             // merged attributes must be copies. Existing keys keep their positions and B, the
             // only new one, goes last.
             List other = MakeList();
             other->Set("A", "2", 0);
             other->Set("B", "3", 0);
             Attr* items = other->AddList("L", 0, 0);
             items->SetItem("y", 0);
             items->SetItem("z", 1);
             l.Merge(other.get());
             other->Set("B", "changed later", 0);
         },
         "A=2;L=<y|z>;KEEP=k;B=3"},
        {"merging a list into itself or merging none changes nothing",
         [](AttrList& l) {
             l.Set("A", "1", 0);
             l.AddList("L", 0, 0)->SetItem("x", 0);
             // Without the early return for the same list, copying would empty each attribute
             // before reading from it.
             l.Merge(&l);
             l.Merge(nullptr);
         },
         "A=1;L=<x>"},
        {"a list becomes a value taken from one of its own items",
         [](AttrList& l) {
             Attr* items = l.AddList("L", 0, 0);
             items->SetItem("first item, long enough to live outside the string itself", 0);
             // The argument points into an item that this very call removes, so SetValue has to
             // copy the text before it clears the items.
             l.Set("L", items->GetItem(0), 0);
         },
         "L=first item, long enough to live outside the string itself"},
        {"no key is ignored, no text is the empty text",
         [](AttrList& l) {
             l.Set(nullptr, "lost", 0);
             EXPECT_EQ(l.AddList(nullptr, 0, 0), nullptr);
             l.Set("A", nullptr, 0);
             l.Set("B", "b", 0);
         },
         "A=;B=b"},
    };
    // A new list for each row keeps the cases independent of each other.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        List list = MakeList();
        c.operations(*list);
        EXPECT_EQ(Dump(list.get()), c.expected);
    }
}

TEST(AttrListTest, LookupsOfAbsentKeysAndPositions) {
    List list = MakeList();
    list->Set("A", "7", 0);
    Attr* items = list->AddList("L", 0, 0);
    items->SetItem("3", 0);
    EXPECT_EQ(list->Find("a"), nullptr);
    EXPECT_EQ(list->GetString("B"), nullptr);
    EXPECT_EQ(list->GetString(nullptr), nullptr);
    // GetString yields null for an absent key, and the number readers take null as "no number",
    // which becomes 0.
    EXPECT_EQ(list->GetInt("B"), 0);
    EXPECT_EQ(list->GetDouble("B"), 0.0);
    // The key exists but is a list, so its value text is empty and not null.
    EXPECT_STREQ(list->GetString("L"), "");
    EXPECT_EQ(items->GetItem(1), nullptr);
    EXPECT_EQ(items->GetItem(-1), nullptr);
    EXPECT_EQ(items->GetItemInt(1), 0);
    EXPECT_EQ(items->GetItemDouble(-1), 0.0);
    EXPECT_EQ(list->Find("A")->GetCount(), 0);
    EXPECT_EQ(list->Find("A")->GetItem(0), nullptr);
    // Two attributes occupy positions 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(vxattr::KeyAt(list.get(), 2), nullptr);
    EXPECT_EQ(vxattr::At(list.get(), -1), nullptr);
    EXPECT_EQ(vxattr::Count(nullptr), 0);
    destroyAttrs(nullptr);
}

struct NumberCase {
    const char* text;
    int whole;
    double real;
};

TEST(AttrListTest, NumbersAreReadFromTheStartOfTheText) {
    // The two readings stop at different places: "1.5e3" is 1 as a whole number, which ends at the
    // point, but 1500 as a double. The eleven nines fit in long long and are then clamped to the
    // largest int, while the double keeps them in full.
    const NumberCase cases[] = {
        {"42", 42, 42.0},
        {"  -7 apples", -7, -7.0},
        {"+3", 3, 3.0},
        {"12.75", 12, 12.75},
        {"1.5e3", 1, 1500.0},
        {"abc", 0, 0.0},
        {"", 0, 0.0},
        {"99999999999", 2147483647, 99999999999.0},
        {"-99999999999", -2147483647 - 1, -99999999999.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        List list = MakeList();
        // The same text is stored as a value and as an item, so that both pairs of getters are
        // tested.
        list->Set("N", c.text, 0);
        Attr* items = list->AddList("L", 0, 0);
        items->SetItem(c.text, 0);
        EXPECT_EQ(list->GetInt("N"), c.whole);
        EXPECT_EQ(list->GetDouble("N"), c.real);
        EXPECT_EQ(items->GetItemInt(0), c.whole);
        EXPECT_EQ(items->GetItemDouble(0), c.real);
    }
    // The getters turn "no number" into 0; at this level "x" and "0" can still be told apart.
    EXPECT_EQ(vxattr::ReadInt("x"), std::nullopt);
    EXPECT_EQ(vxattr::ReadDouble(nullptr), std::nullopt);
    EXPECT_EQ(vxattr::ReadInt("0"), 0);
}

TEST(AttrListTest, DoublesIgnoreTheUsersLocale) {
    // setlocale returns null when the locale is not installed. German writes a decimal comma, so a
    // reader that followed the locale would stop at the point and return 1.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale on this machine";
    List list = MakeList();
    list->Set("N", "1.5", 0);
    double value = list->GetDouble("N");
    // The locale holds for the whole process, so it is put back before anything else runs.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(value, 1.5);
}

// Callers keep the texts that the getters return while they go on filling the list.
TEST(AttrListTest, ReturnedTextsStayValidUntilTheirKeyChanges) {
    List list = MakeList();
    char buffer[] = "first";
    list->Set("A", buffer, 0);
    // Overwriting the caller's buffer shows that Set took a copy.
    std::strcpy(buffer, "other");
    Attr* items = list->AddList("L", 0, 0);
    items->SetItem("item zero", 0);
    const char* value = list->GetString("A");
    const char* item = items->GetItem(0);
    Attr* attr = list->Find("A");
    // The many new keys force the vector of entries to move repeatedly. The attributes stay put
    // because each has its own allocation, and the deque appends items without moving earlier
    // ones.
    for (int i = 0; i < 10000; ++i) {
        list->Set(("KEY" + std::to_string(i)).c_str(), "x", 0);
        items->SetItem("more", i + 1);
    }
    // Compares the addresses, not the texts; the next line checks the text.
    EXPECT_EQ(list->GetString("A"), value);
    EXPECT_STREQ(value, "first");
    EXPECT_EQ(items->GetItem(0), item);
    EXPECT_STREQ(item, "item zero");
    // Item zero plus the 10000 appended in the loop.
    EXPECT_EQ(items->GetCount(), 10001);
    list->Set("A", "second", 0);
    // A new value reuses the same Attr object, but the text pointer taken earlier must not be used
    // from here on.
    EXPECT_EQ(list->Find("A"), attr);
    EXPECT_STREQ(attr->GetValue(), "second");
}

} // namespace
