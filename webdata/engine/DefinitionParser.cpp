#include "webdata/engine/DefinitionParser.h"

#include "platform/vxattr/AttrList.h"

#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kBlanks = " \t";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

size_t SkipBlanks(std::string_view text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

std::string_view CutTrailingBlanks(std::string_view text) {
    size_t end = text.find_last_not_of(kBlanks);
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// At most kMaxDefinitionText characters, then trailing blanks cut, as a fixed buffer would keep.
std::string_view Bounded(std::string_view text) {
    return CutTrailingBlanks(text.substr(0, kelp::kMaxDefinitionText));
}

// Reads definition text line by line into a root. Included files are read by the same loop from
// a stack of open files, so their depth costs no stack either.
class DefinitionParser {
public:
    DefinitionParser(DefinitionRoot& root, const kelp::DefinitionReader& read) : root_(root), read_(read) {}

    bool Parse(const std::string& fileName) {
        if (!Open(fileName))
            return false;
        while (!files_.empty()) {
            std::optional<std::string_view> line = NextLine(files_.back());
            if (line)
                ParseLine(*line);
            else
                files_.pop_back();
        }
        return true;
    }

private:
    struct OpenFile {
        std::string name;
        std::string text;
        size_t pos = 0;
    };

    // Pushes the named file unless it is missing or already being read in the chain of includes.
    bool Open(const std::string& name) {
        if (!kelp::IsPlainFileName(name))
            return false;
        std::optional<kelp::DefinitionFile> file = read_(name);
        if (!file)
            return false;
        for (const OpenFile& open : files_) {
            if (open.name == file->name)
                return false;
        }
        // The text is a C string: what follows a NUL byte is not part of it.
        if (size_t nul = file->text.find('\0'); nul != std::string::npos)
            file->text.resize(nul);
        files_.push_back({std::move(file->name), std::move(file->text)});
        return true;
    }

    // Lines end at CR or LF; the empty line between the two of a pair is ignored like any other.
    static std::optional<std::string_view> NextLine(OpenFile& file) {
        std::string_view text = file.text;
        if (file.pos >= text.size())
            return std::nullopt;
        size_t end = text.find_first_of("\r\n", file.pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(file.pos, end - file.pos);
        file.pos = end + 1;
        return line;
    }

    void ParseLine(std::string_view line) {
        size_t pos = SkipBlanks(line, 0);
        if (pos == line.size())
            return;
        std::string_view rest = line.substr(pos + 1);
        switch (line[pos]) {
        case '/':
            return;
        case '#':
            // Opening the file may move the text that line looks into: line is not read after.
            Include(DirectiveText(rest));
            return;
        case '@':
            Merge(DirectiveText(rest));
            return;
        case '{':
            root_.current = root_.current->AddChild(DirectiveText(rest));
            return;
        case '}':
            if (DefinitionSection* parent = root_.current->Parent())
                root_.current = parent;
            return;
        default:
            Attribute(line.substr(pos));
        }
    }

    static std::string DirectiveText(std::string_view rest) {
        return std::string(Bounded(rest.substr(SkipBlanks(rest, 0))));
    }

    // "#name": each <key> in the name becomes the key's value on the current section, or nothing.
    void Include(const std::string& pattern) {
        std::string name;
        for (size_t pos = 0; pos < pattern.size() && name.size() <= kelp::kMaxDefinitionText;) {
            if (pattern[pos] != '<') {
                name += pattern[pos++];
                continue;
            }
            size_t close = pattern.find('>', pos + 1);
            size_t keyEnd = close == std::string::npos ? pattern.size() : close;
            std::string key = pattern.substr(pos + 1, keyEnd - pos - 1);
            if (const char* value = root_.current->GetString(key.c_str()))
                name += value;
            pos = close == std::string::npos ? pattern.size() : close + 1;
        }
        if (name.size() <= kelp::kMaxDefinitionText)
            Open(name);
    }

    // "@name": the first section of that name among the children of the current section or of
    // one of its enclosing sections lends all its attributes as they stand now.
    void Merge(const std::string& name) {
        DefinitionSection* current = root_.current;
        for (DefinitionSection* level = current; level; level = level->Parent()) {
            if (DefinitionNode* found = level->FindChild(name.c_str())) {
                current->GetAttrs()->Merge(found->GetAttrs());
                return;
            }
        }
    }

    // "key = value" or "key = <item|item|...>"; a line without "=" is a key with an empty value.
    void Attribute(std::string_view line) {
        size_t keyEnd = 0;
        while (keyEnd < line.size() && keyEnd < kelp::kMaxDefinitionKey && line[keyEnd] != '=')
            ++keyEnd;
        std::string key(CutTrailingBlanks(line.substr(0, keyEnd)));
        if (key.empty())
            return;
        size_t pos = keyEnd;
        if (pos < line.size() && line[pos] == '=')
            ++pos;
        pos = SkipBlanks(line, pos);
        if (pos < line.size() && line[pos] == '<') {
            List(key, line.substr(pos + 1));
            return;
        }
        root_.current->GetAttrs()->Set(key.c_str(), std::string(Bounded(line.substr(pos))).c_str(), 0);
    }

    void List(const std::string& key, std::string_view text) {
        Attr* list = root_.current->GetAttrs()->AddList(key.c_str(), 0, 0);
        if (!list)
            throw std::bad_alloc();
        size_t pos = 0;
        for (int index = 0;; ++index) {
            pos = SkipBlanks(text, pos);
            if (pos >= text.size() || text[pos] == '>')
                return;
            std::string_view item;
            if (text[pos] == '"' || text[pos] == '\'') {
                // A quoted item keeps its blanks; what follows the closing quote up to the next
                // "|" is dropped, but the list still ends at ">" or the line end.
                char quote = text[pos++];
                size_t end = pos;
                while (end < text.size() && text[end] != quote && text[end] != '|' && text[end] != '>')
                    ++end;
                item = text.substr(pos, std::min(end - pos, kelp::kMaxDefinitionText));
                pos = text.find_first_of("|>", end);
            } else {
                size_t end = text.find_first_of("|>", pos);
                item = Bounded(text.substr(pos, end == std::string_view::npos ? end : end - pos));
                pos = end;
            }
            list->SetItem(std::string(item).c_str(), index);
            if (pos == std::string_view::npos || text[pos] != '|')
                return;
            ++pos;
        }
    }

    DefinitionRoot& root_;
    const kelp::DefinitionReader& read_;
    std::vector<OpenFile> files_;
};

} // namespace

namespace kelp {

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

DefinitionRoot* LoadDefinitions(const DefinitionReader& read, const char* fileName,
                                bool* fileFound) noexcept {
    if (fileFound)
        *fileFound = false;
    try {
        std::string name = fileName ? fileName : "";
        auto root = std::make_unique<DefinitionRoot>(name);
        bool found = DefinitionParser(*root, read).Parse(name);
        if (fileFound)
            *fileFound = found;
        return root.release();
    } catch (...) {
        return nullptr;
    }
}

} // namespace kelp
