// The forgiving parser that turns a page's text into a document tree. It never fails: whatever
// does not read as markup is text. It keeps no recursion whose depth the page decides; the open
// elements are an explicit stack.

#include "webdata/pages/HtmlDocument.h"
#include "webdata/pages/src/DocumentStorage.h"
#include "webdata/pages/src/TagTable.h"
#include "webdata/pages/src/TextHash.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace htmlscan {
namespace {

// Character classes, one table lookup per byte where the parser scans.
enum : unsigned char {
    kBlank = 1,          // tab, LF, CR, space
    kEndsTagName = 2,    // a blank, "<" or ">"
    kEndsAttrName = 4,   // a blank, "=", "<" or ">"
    kEndsBareValue = 8,  // a blank or ">"
    kNeedsDecoding = 16, // CR, LF or "&"
};

constexpr auto kClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (unsigned char c : {'\t', '\n', '\r', ' '})
        classes[c] = kBlank | kEndsTagName | kEndsAttrName | kEndsBareValue;
    for (unsigned char c : {'<', '>'})
        classes[c] |= kEndsTagName | kEndsAttrName;
    classes['>'] |= kEndsBareValue;
    classes['='] |= kEndsAttrName;
    for (unsigned char c : {'\n', '\r', '&'})
        classes[c] |= kNeedsDecoding;
    return classes;
}();

constexpr bool Is(char c, unsigned char classes) {
    return kClasses[static_cast<unsigned char>(c)] & classes;
}
constexpr bool IsBlank(char c) {
    return Is(c, kBlank);
}
constexpr bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}
constexpr char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// A name compared without regard to case gets one small number per parse, so that the open
// elements of each name can be counted and an end tag with no open element of its name costs
// nothing, however deep the tree. The first spelling of each name is kept, so that elements
// written alike share one copy of their name.
class NameIds {
public:
    static constexpr int kNone = -1;

    explicit NameIds(Arena& arena) : arena_(arena), slots_(256, kNone) {}

    int Find(std::string_view name) const { return slots_[Slot(name, HashText(name, true))]; }

    // The id of the name, with its tag flags and a copy of the name as written.
    int FindOrAdd(std::string_view name, TagFlags* flags, const char** spelling) {
        std::uint32_t hash = HashText(name, true);
        std::size_t slot = Slot(name, hash);
        int id = slots_[slot];
        if (id == kNone) {
            id = static_cast<int>(entries_.size());
            const char* copy = arena_.Copy(name);
            entries_.push_back({std::string_view(copy, name.size()), hash, LookUpTag(name)});
            slots_[slot] = id;
            if (entries_.size() * 2 > slots_.size())
                Grow();
        }
        const Entry& entry = entries_[static_cast<std::size_t>(id)];
        *flags = entry.flags;
        *spelling = entry.spelling == name ? entry.spelling.data() : arena_.Copy(name);
        return id;
    }

    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::string_view spelling; // the first spelling, NUL-terminated in the arena
        std::uint32_t hash;
        TagFlags flags;
    };

    // The slot of the name: the one holding it, or the empty one where it belongs.
    std::size_t Slot(std::string_view name, std::uint32_t hash) const {
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            int id = slots_[i];
            if (id == kNone)
                return i;
            const Entry& entry = entries_[static_cast<std::size_t>(id)];
            if (entry.hash == hash && EqualFolded(entry.spelling, name))
                return i;
        }
    }

    void Grow() {
        slots_.assign(slots_.size() * 2, kNone);
        std::size_t mask = slots_.size() - 1;
        for (std::size_t id = 0; id < entries_.size(); ++id) {
            std::size_t i = entries_[id].hash & mask;
            while (slots_[i] != kNone)
                i = (i + 1) & mask;
            slots_[i] = static_cast<int>(id);
        }
    }

    Arena& arena_;
    std::vector<int> slots_; // ids by hash, open addressing, a power of two in size
    std::vector<Entry> entries_;
};

} // namespace

class HtmlParser {
public:
    HtmlParser(HtmlDocument* document, const char* text, std::size_t length)
        : document_(document), arena_(document->storage_->arena), cursor_(text), end_(text + length),
          names_(arena_) {
        document->source_ = text;
        document->sourceLength_ = length;
        document->kind_ = kElementNode;
        document->name_ = "HTML_DOC";
        document->root_ = document;
        // A node takes at least two bytes of text; capacity that is never touched costs nothing.
        document->nodes_.reserve(length / 2 + 1);
        // A tree takes about eight times the size of its text: one mapping for all of it.
        arena_.Reserve(length * 8);
        document->nodes_.push_back(document);
        TagFlags flags;
        const char* spelling;
        open_.push_back({document, "HTML_DOC", names_.FindOrAdd("HTML_DOC", &flags, &spelling), 0});
        openCounts_.push_back(0);
    }

    static HtmlDocument* Parse(const char* url, const char* text, std::size_t length) {
        std::unique_ptr<HtmlDocument> document(new HtmlDocument);
        HtmlParser parser(document.get(), text, text ? length : 0);
        document->text_ = parser.arena_.Copy(url ? url : "");
        while (parser.cursor_ < parser.end_)
            parser.ReadPiece();
        while (!parser.open_.empty())
            parser.Pop();
        return document.release();
    }

private:
    struct OpenElement {
        HtmlElement* element;
        std::string_view name;
        int nameId;
        std::size_t firstChild; // where its children start in `children_`
    };

    void ReadPiece() {
        const char* p = cursor_;
        std::size_t left = static_cast<std::size_t>(end_ - p);
        if (inComment_ && left >= 3 && std::memcmp(p, "-->", 3) == 0)
            return EndComment();
        if (*p != '<')
            return ReadText();
        if (left >= 4 && std::memcmp(p, "<!--", 4) == 0)
            return OpenComment();
        if (left >= 2 && p[1] == '!')
            return ReadDeclaration();
        if (left >= 3 && p[1] == '/' && !IsSpaceOrTab(p[2])) {
            if (!ReadEndTag())
                ReadText();
            return;
        }
        if (left >= 2 && !IsSpaceOrTab(p[1])) {
            if (!ReadStartTag())
                ReadText();
            return;
        }
        ReadText();
    }

    // Text runs from the cursor (at least one character) to the next markup start or the end.
    void ReadText() {
        const char* start = cursor_;
        const char* p = start + 1;
        bool raw = open_.back().element->rawText_;
        while (p < end_) {
            if (inComment_) {
                if (*p == '-' && end_ - p >= 3 && p[1] == '-' && p[2] == '>')
                    break;
                if (*p != '<') {
                    ++p;
                    continue;
                }
            } else {
                p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end_ - p)));
                if (!p) {
                    p = end_;
                    break;
                }
            }
            if (p + 1 < end_ && (raw ? p[1] == '/' : !IsBlank(p[1])))
                break;
            ++p;
        }
        cursor_ = p;
        AddText(start, p);
    }

    void AddText(const char* start, const char* end) {
        unsigned char seen = 0; // the classes of the text's bytes, and kBlank for a non-blank
        for (const char* p = start; p < end; ++p) {
            unsigned char classes = kClasses[static_cast<unsigned char>(*p)];
            seen |= static_cast<unsigned char>((classes & kNeedsDecoding) | (~classes & kBlank));
        }
        if (!(seen & kBlank))
            return; // blanks only
        HtmlNode* node = AddNode<HtmlNode>(kPlainNode, "TEXT", start);
        std::string_view raw(start, static_cast<std::size_t>(end - start));
        // Decoding keeps an "&" before a blank, so a text without line breaks and references
        // decodes to itself.
        node->text_ = seen & kNeedsDecoding ? Decode(raw) : arena_.Copy(raw);
    }

    // Line breaks and character references of a text. The result is never longer than the text.
    char* Decode(std::string_view text) {
        char* out = arena_.NewArray<char>(text.size() + 1);
        char* o = out;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            char c = *p;
            if (c == '\n' || c == '\r') {
                *o++ = pre_ ? c : ' ';
                ++p;
            } else if (c != '&' || p + 1 == end || IsBlank(p[1])) {
                *o++ = c;
                ++p;
            } else if (p[1] == '#' && p + 2 < end && IsDigit(p[2])) {
                p = DecodeNumber(p + 2, end, o++);
            } else {
                p = DecodeName(p, end, o);
            }
        }
        *o = '\0';
        return out;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // "&#" digits, at most 39 of them read, and a ";" when it follows: the character of that code.
    static const char* DecodeNumber(const char* p, const char* end, char* out) {
        unsigned code = 0;
        for (int read = 0; p < end && IsDigit(*p) && read < 39; ++p, ++read)
            code = (code * 10 + static_cast<unsigned>(*p - '0')) & 0xFF; // only the low 8 bits count
        *out = static_cast<char>(code);
        return p < end && *p == ';' ? p + 1 : p;
    }

    // "&" and a name of up to 20 characters, ending at ";" or a blank.
    static const char* DecodeName(const char* amp, const char* end, char*& out) {
        const char* name = amp + 1;
        const char* p = name;
        while (p < end && *p != ';' && !IsBlank(*p) && p - name < 20)
            ++p;
        std::string_view word(name, static_cast<std::size_t>(p - name));
        bool semicolon = p < end && *p == ';';
        const char* after = semicolon ? p + 1 : p;
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}};
        for (auto [named, c] : kNamed) {
            if (EqualFolded(word, named)) {
                *out++ = c;
                return after;
            }
        }
        if (!word.empty() && (after == end || (semicolon && *after == ';'))) {
            // An unknown reference at the end of a text, or doubled ";", stands for a space
            // (the way sites write "&nbsp;" alone in a cell).
            *out++ = ' ';
            return after == end ? end : after + 1;
        }
        std::memcpy(out, amp, word.size() + 1);
        out += word.size() + 1;
        return p;
    }

    void OpenComment() {
        HtmlElement* comment = AddNode<HtmlElement>(kElementNode, "COMMENTS", cursor_);
        TagFlags flags;
        const char* spelling;
        Push(comment, "COMMENTS", names_.FindOrAdd("COMMENTS", &flags, &spelling));
        SetFlags(comment, flags);
        inComment_ = true;
        openComment_ = comment;
        commentDepth_ = open_.size() - 1;
        cursor_ += 4;
    }

    // "-->" closes the comment with whatever its content left open. A comment that an end tag
    // already closed stays closed, so that nodes keep the order of the text.
    void EndComment() {
        cursor_ += 3;
        inComment_ = false;
        if (commentDepth_ < open_.size() && open_[commentDepth_].element == openComment_) {
            while (open_.size() > commentDepth_)
                Pop();
        }
        openComment_ = nullptr;
    }

    // "<!" word rest ">": a plain node named by the word. Without its ">" the "<" is dropped and
    // the rest is text.
    void ReadDeclaration() {
        const char* word = cursor_ + 1;
        const char* p = word;
        while (p < end_ && !IsBlank(*p) && *p != '>' && *p != '<')
            ++p;
        const char* wordEnd = p;
        if (p < end_ && *p != '>' && *p != '<') {
            ++p; // the blank after the word
            while (p < end_ && *p != '>' && *p != '<')
                ++p;
        }
        if (p == end_ || *p == '<') {
            cursor_ = word;
            return ReadText();
        }
        HtmlNode* node = AddNode<HtmlNode>(kPlainNode, Name(word, wordEnd), cursor_);
        const char* rest = wordEnd < p ? wordEnd + 1 : p;
        node->text_ = arena_.Copy(std::string_view(rest, static_cast<std::size_t>(p - rest)));
        cursor_ = p + 1;
    }

    // A tag name runs to a blank, "<", ">" or the end; only a blank or ">" ends it well.
    bool ReadTagName(const char* name, std::string_view& tag) const {
        const char* p = name;
        while (p < end_ && !Is(*p, kEndsTagName))
            ++p;
        tag = std::string_view(name, static_cast<std::size_t>(p - name));
        return p < end_ && *p != '<';
    }

    bool ReadStartTag() {
        std::string_view tag;
        if (!ReadTagName(cursor_ + 1, tag))
            return false;
        const char* nameEnd = tag.data() + tag.size();
        TagFlags flags;
        const char* spelling;
        int id = names_.FindOrAdd(tag, &flags, &spelling);
        const OpenElement& current = open_.back();
        if (open_.size() > 1 && current.nameId == id && current.element->impliedEnd_)
            Pop();
        HtmlElement* element = AddNode<HtmlElement>(kElementNode, spelling, cursor_);
        SetFlags(element, flags);
        if (tag.size() == 3 && EqualFolded(tag, "pre"))
            pre_ = true;
        cursor_ = ReadAttributes(element, nameEnd);
        if (cursor_ < end_ && *cursor_ == '>')
            ++cursor_;
        if (!flags.empty)
            Push(element, tag, id);
        return true;
    }

    // Attributes up to ">" or the end of the text, or up to one that is malformed; returns where
    // reading stopped. Names and values are kept exactly as written.
    const char* ReadAttributes(HtmlElement* element, const char* p) {
        attrs_.clear();
        for (;;) {
            p = SkipBlanks(p);
            if (p == end_ || *p == '>')
                break;
            const char* name = p;
            while (p < end_ && !Is(*p, kEndsAttrName))
                ++p;
            if (p == end_ || *p == '<')
                break;
            std::string_view attrName(name, static_cast<std::size_t>(p - name));
            std::string_view value;
            const char* afterBlanks = SkipBlanks(p);
            if (afterBlanks < end_ && *afterBlanks == '=') {
                p = SkipBlanks(afterBlanks + 1);
                if (p == end_)
                    break;
                if (*p == '"' || *p == '\'') {
                    const char* close = static_cast<const char*>(
                        std::memchr(p + 1, *p, static_cast<std::size_t>(end_ - p - 1)));
                    if (!close) {
                        p = end_; // a value that runs to the end of the text is malformed
                        break;
                    }
                    value = std::string_view(p + 1, static_cast<std::size_t>(close - p - 1));
                    p = close + 1;
                } else {
                    const char* start = p;
                    while (p < end_ && !Is(*p, kEndsBareValue))
                        ++p;
                    if (p == end_)
                        break;
                    value = std::string_view(start, static_cast<std::size_t>(p - start));
                }
            } else {
                p = afterBlanks;
            }
            StringPool& pool = document_->storage_->pool;
            attrs_.push_back({pool.Intern(attrName), pool.Intern(value)});
        }
        if (!attrs_.empty()) {
            HtmlAttr* attrs = arena_.NewArray<HtmlAttr>(attrs_.size());
            std::memcpy(attrs, attrs_.data(), attrs_.size() * sizeof(HtmlAttr));
            element->attrs_ = attrs;
            element->attrCount_ = static_cast<int>(attrs_.size());
        }
        return p;
    }

    bool ReadEndTag() {
        std::string_view tag;
        if (!ReadTagName(cursor_ + 2, tag))
            return false;
        const char* nameEnd = tag.data() + tag.size();
        cursor_ = *nameEnd == '>' ? nameEnd + 1 : nameEnd;
        if (tag.size() == 3 && EqualFolded(tag, "pre"))
            pre_ = false;
        if (open_.size() > 1 && EqualFolded(open_.back().name, tag)) {
            Pop(); // the common case: the end tag of the current element
            return true;
        }
        // The document is never closed: it is not counted among the open elements.
        int id = names_.Find(tag);
        if (id == NameIds::kNone || static_cast<std::size_t>(id) >= openCounts_.size() ||
            openCounts_[static_cast<std::size_t>(id)] == 0)
            return true;
        while (open_.back().nameId != id)
            Pop();
        Pop();
        return true;
    }

    const char* SkipBlanks(const char* p) const {
        while (p < end_ && IsBlank(*p))
            ++p;
        return p;
    }

    const char* Name(const char* begin, const char* end) {
        return arena_.Copy(std::string_view(begin, static_cast<std::size_t>(end - begin)));
    }

    static void SetFlags(HtmlElement* element, TagFlags flags) {
        element->impliedEnd_ = flags.impliedEnd;
        element->rawText_ = flags.rawText;
    }

    // A new last child of the current element. Nodes are only ever added below the open
    // elements, so the order of creation is document order.
    template <class Node> Node* AddNode(std::uint8_t kind, const char* name, const char* source) {
        Node* node = ::new (arena_.Allocate(sizeof(Node), alignof(Node))) Node();
        HtmlElement* parent = open_.back().element;
        node->kind_ = kind;
        node->name_ = name;
        node->source_ = source;
        node->parent_ = parent;
        node->root_ = document_;
        node->siblingIndex_ = parent->childCount_++;
        node->index_ = static_cast<int>(document_->nodes_.size());
        node->lastIndex_ = node->index_;
        document_->nodes_.push_back(node);
        children_.push_back(node);
        return node;
    }

    void Push(HtmlElement* element, std::string_view name, int nameId) {
        open_.push_back({element, name, nameId, children_.size()});
        if (openCounts_.size() < names_.Size())
            openCounts_.resize(names_.Size(), 0);
        ++openCounts_[static_cast<std::size_t>(nameId)];
    }

    // Closes the current element: its subtree ends with the newest node, and its children, the
    // last ones gathered, move into an array of its own.
    void Pop() {
        const OpenElement& open = open_.back();
        HtmlElement* element = open.element;
        element->lastIndex_ = document_->NodeCount() - 1;
        std::size_t count = children_.size() - open.firstChild;
        if (count > 0) {
            element->children_ = arena_.NewArray<HtmlNode*>(count);
            std::memcpy(element->children_, children_.data() + open.firstChild, count * sizeof(HtmlNode*));
            children_.resize(open.firstChild);
        }
        if (element != document_)
            --openCounts_[static_cast<std::size_t>(open.nameId)];
        open_.pop_back();
    }

    HtmlDocument* document_;
    Arena& arena_;
    const char* cursor_;
    const char* end_;
    std::vector<OpenElement> open_;   // the document first, the current element last
    std::vector<int> openCounts_;     // open elements per name id
    std::vector<HtmlNode*> children_; // children of the open elements, gathered in order
    NameIds names_;
    std::vector<HtmlAttr> attrs_; // attributes of the tag being read
    HtmlElement* openComment_ = nullptr;
    std::size_t commentDepth_ = 0;
    bool inComment_ = false;
    bool pre_ = false;
};

HtmlDocument* ParseDocument(const char* url, const char* text, std::size_t length) {
    try {
        return HtmlParser::Parse(url, text, length);
    } catch (const std::bad_alloc&) {
        return nullptr; // no exception leaves the library
    }
}

} // namespace htmlscan
