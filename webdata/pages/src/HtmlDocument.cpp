/*
 * Gives read access to a parsed document tree, through methods on the nodes and through free
 * functions that also accept null. The free functions forward to the methods and answer null input
 * with null, 0 or -1. Nodes and their texts belong to the document, so pointers to them end with
 * it.
 */
#include "webdata/pages/HtmlDocument.h"

#include "webdata/pages/fetch/WebPage.h"
#include "webdata/pages/src/DocumentStorage.h"

#include <strings.h>

namespace htmlscan {

int HtmlNode::ChildCount() const {
    // Only nodes of kind kElementNode are HtmlElement objects, so the kind must be tested before
    // the cast.
    return kind_ == kElementNode ? static_cast<const HtmlElement*>(this)->childCount_ : 0;
}

HtmlNode* HtmlNode::ChildAt(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return static_cast<const HtmlElement*>(this)->children_[index];
}

int HtmlNode::GetAttrCount() const {
    return kind_ == kElementNode ? static_cast<const HtmlElement*>(this)->attrCount_ : 0;
}

const HtmlAttr* HtmlNode::GetAttr(int index) const {
    // The count is 0 for a plain node, so this check also guards the cast below.
    if (index < 0 || index >= GetAttrCount())
        return nullptr;
    return &static_cast<const HtmlElement*>(this)->attrs_[index];
}

HtmlDocument::HtmlDocument() : storage_(std::make_unique<Storage>()) {}

// Defaulted here, where Storage is a complete type and can be deleted.
HtmlDocument::~HtmlDocument() = default;

HtmlNode* HtmlDocument::NodeAt(int index) const {
    if (index < 0 || index >= NodeCount())
        return nullptr;
    return nodes_[static_cast<std::size_t>(index)];
}

void HtmlDocument::SetPage(WebPage* page) {
    // Resetting to the page already held would delete it and leave a dangling pointer.
    if (page != page_.get())
        page_.reset(page);
}

// A null text or a length of 0 or less gives a document with only its root. Node sources point
// into `text`, so it must outlive their use.
HtmlDocument* ParseHtml(char* text, long length) {
    return ParseDocument("", text, text && length > 0 ? static_cast<std::size_t>(length) : 0);
}

const char* NodeName(const HtmlNode* node) {
    return node ? node->Name() : nullptr;
}

const char* NodeText(const HtmlNode* node) {
    return node ? node->Text() : nullptr;
}

int NodeKind(const HtmlNode* node) {
    return node ? node->Kind() : -1;
}

HtmlNode* NodeParent(const HtmlNode* node) {
    return node ? node->Parent() : nullptr;
}

HtmlNode* NodeRoot(const HtmlNode* node) {
    return node ? node->Root() : nullptr;
}

int ChildCount(const HtmlNode* node) {
    return node ? node->ChildCount() : 0;
}

HtmlNode* ChildAt(const HtmlNode* node, int index) {
    return node ? node->ChildAt(index) : nullptr;
}

int AttrCount(const HtmlNode* node) {
    return node ? node->GetAttrCount() : 0;
}

const char* AttrName(const HtmlNode* node, int index) {
    const HtmlAttr* attr = node ? node->GetAttr(index) : nullptr;
    return attr ? attr->name : nullptr;
}

const char* AttrValue(const HtmlNode* node, int index) {
    const HtmlAttr* attr = node ? node->GetAttr(index) : nullptr;
    return attr ? attr->value : nullptr;
}

const char* AttrByName(const HtmlNode* node, const char* name) {
    if (!node || !name)
        return nullptr;
    for (int i = 0; i < node->GetAttrCount(); ++i) {
        const HtmlAttr* attr = node->GetAttr(i);
        // Names are stored as written, hence the folded comparison. Of duplicate attributes the
        // first wins.
        if (strcasecmp(attr->name, name) == 0)
            return attr->value;
    }
    return nullptr;
}

int NodeIndex(const HtmlNode* node) {
    return node ? node->Index() : -1;
}

int NodeSiblingIndex(const HtmlNode* node) {
    return node ? node->SiblingIndex() : -1;
}

const char* NodeSource(const HtmlNode* node) {
    return node ? node->Source() : nullptr;
}

long NodeSourceLength(const HtmlNode* node) {
    if (!node)
        return 0;
    const HtmlDocument* document = node->Root();
    // The source runs up to the first node after the subtree, end tags included: in "<b>x</b><i>"
    // the "b" element has length 8 and its text "x</b>" has 5. With no later node it runs to the
    // end of the document.
    const HtmlNode* after = document->NodeAt(node->LastIndex() + 1);
    const char* end = after ? after->Source() : document->Source() + document->SourceLength();
    return end - node->Source();
}

int GetLastDescendantIndex(const HtmlNode* node) {
    return node ? node->LastIndex() : -1;
}

int DocNodeCount(const HtmlDocument* document) {
    return document ? document->NodeCount() : 0;
}

HtmlNode* DocNodeAt(const HtmlDocument* document, int index) {
    return document ? document->NodeAt(index) : nullptr;
}

// Deleting the root releases the whole tree; for a node with a parent the call does nothing.
void FreeNode(HtmlNode* node) {
    if (node && !node->Parent())
        delete node->Root();
}

} // namespace htmlscan
