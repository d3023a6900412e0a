#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The document tree that modules read pages through. A page's text is parsed once into an
// HtmlDocument; every node is numbered in document order, so that searches can run over index
// ranges, and keeps a pointer to where it starts in the page text. Nodes belong to their document
// and are freed with it; nothing in a tree is shared with another tree.
namespace htmlscan {

class HtmlDocument;
class HtmlElement;
class WebPage;

// Node kinds as modules see them.
inline constexpr int kPlainNode = 0;   // text nodes and declarations
inline constexpr int kElementNode = 1; // elements, comment containers and documents

// One attribute of an element; both texts live in the document's string pool.
struct HtmlAttr {
    const char* name;
    const char* value;
};

// A text node or a declaration; the base of every node.
class HtmlNode {
public:
    HtmlNode(const HtmlNode&) = delete;
    HtmlNode& operator=(const HtmlNode&) = delete;

    int Kind() const { return kind_; }
    // The tag as written, "TEXT", "COMMENTS", "HTML_DOC" or a declaration's word.
    const char* Name() const { return name_; }
    // A text node's decoded text, a declaration's rest, a document's URL; "" when none.
    const char* Text() const { return text_; }
    HtmlElement* Parent() const { return parent_; }
    HtmlDocument* Root() const { return root_; }
    int Index() const { return index_; }
    int SiblingIndex() const { return siblingIndex_; }
    // Document-order index of the last node of this node's subtree.
    int LastIndex() const { return lastIndex_; }
    // Where the node starts in the page text.
    const char* Source() const { return source_; }

    int ChildCount() const;
    HtmlNode* ChildAt(int index) const;
    int GetAttrCount() const;
    const HtmlAttr* GetAttr(int index) const;

protected:
    HtmlNode() = default;

private:
    friend class HtmlParser;
    friend class HtmlDocument;

    HtmlElement* parent_ = nullptr;
    HtmlDocument* root_ = nullptr;
    const char* name_ = "";
    const char* text_ = "";
    const char* source_ = nullptr;
    int index_ = 0;
    int siblingIndex_ = 0;
    int lastIndex_ = 0;
    std::uint8_t kind_ = kPlainNode;
};

// An element: children, attributes and what its tag says about its end.
class HtmlElement : public HtmlNode {
protected:
    HtmlElement() = default;

private:
    friend class HtmlNode;
    friend class HtmlParser;
    friend class HtmlDocument;

    HtmlNode** children_ = nullptr;
    const HtmlAttr* attrs_ = nullptr;
    int childCount_ = 0;
    int attrCount_ = 0;
    bool impliedEnd_ = true; // a start tag of the same name closes it
    bool rawText_ = false;   // its content is text up to the next "</"
};

// The root of a parsed page, named "HTML_DOC". It owns every node of the tree, the string pool of
// attribute texts and, when one is attached, the page whose text it was parsed from.
class HtmlDocument : public HtmlElement {
public:
    ~HtmlDocument();

    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    HtmlNode* NodeAt(int index) const;
    // Length of the text the document was parsed from, which starts at its Source().
    std::size_t SourceLength() const { return sourceLength_; }

    // The document takes the page and frees it with itself (and frees a page it held before).
    void SetPage(WebPage* page);
    WebPage* GetPage() const { return page_.get(); }

    struct Storage;

private:
    friend class HtmlParser;
    HtmlDocument();

    std::unique_ptr<Storage> storage_;
    std::vector<HtmlNode*> nodes_;
    std::unique_ptr<WebPage> page_;
    std::size_t sourceLength_ = 0;
};

// Parses a page's text into a document whose own text is the URL (none gives ""). The parser
// never fails and leaves the text as it is; the nodes point into it, so it must outlive the
// document. Null only when memory runs out.
HtmlDocument* ParseDocument(const char* url, const char* text, std::size_t length);

// Node and document operations, under the names modules know them by. A null node gives the
// failure value (null, 0 or -1).
HtmlDocument* ParseHtml(char* text, long length);
const char* NodeName(const HtmlNode* node);
const char* NodeText(const HtmlNode* node);
int NodeKind(const HtmlNode* node);
HtmlNode* NodeParent(const HtmlNode* node);
HtmlNode* NodeRoot(const HtmlNode* node);
int ChildCount(const HtmlNode* node);
HtmlNode* ChildAt(const HtmlNode* node, int index);
int AttrCount(const HtmlNode* node);
const char* AttrName(const HtmlNode* node, int index);
const char* AttrValue(const HtmlNode* node, int index);
// Value of the first attribute whose name equals `name` without regard to case.
const char* AttrByName(const HtmlNode* node, const char* name);
int NodeIndex(const HtmlNode* node);
int NodeSiblingIndex(const HtmlNode* node);
const char* NodeSource(const HtmlNode* node);
// From the node's source to the source of the first node after its subtree, or to the end of
// the text when its subtree ends the document.
long NodeSourceLength(const HtmlNode* node);
int GetLastDescendantIndex(const HtmlNode* node);
int DocNodeCount(const HtmlDocument* document);
HtmlNode* DocNodeAt(const HtmlDocument* document, int index);
// Frees a document with its whole tree and its page. Nodes inside a document are freed only
// with it, so any other node is left alone.
void FreeNode(HtmlNode* node);

} // namespace htmlscan
