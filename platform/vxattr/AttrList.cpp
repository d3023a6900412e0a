#include "platform/vxattr/AttrList.h"

#include "platform/vxattr/NumberText.h"

#include <climits>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Every entry point may be called from C module code: nothing may throw out of it. The only
// thing that can fail is memory; a failed change leaves the attribute as it was or empty.
template <typename Body> void WithoutThrowing(Body body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

class AttrImpl final : public Attr {
public:
    const char* GetValue() override { return value_.c_str(); }

    const char* GetItem(int index) override {
        const std::string* item = ItemAt(index);
        return item ? item->c_str() : nullptr;
    }

    void Unused2() override {}

    int GetItemInt(int index) override {
        const std::string* item = ItemAt(index);
        return item ? vxattr::ReadInt(item->c_str()).value_or(0) : 0;
    }

    void Unused4() override {}

    double GetItemDouble(int index) override {
        const std::string* item = ItemAt(index);
        return item ? vxattr::ReadDouble(item->c_str()).value_or(0.0) : 0.0;
    }

    int GetCount() override { return static_cast<int>(items_.size()); }

    void Unused7() override {}

    void SetItem(const char* text, int index) override {
        WithoutThrowing([&] {
            if (index < 0 || static_cast<size_t>(index) > items_.size() || items_.size() >= INT_MAX)
                return;
            const char* copy = text ? text : "";
            if (static_cast<size_t>(index) == items_.size())
                items_.emplace_back(copy);
            else
                items_[static_cast<size_t>(index)] = copy;
        });
    }

    bool IsList() const { return isList_; }

    // The text is copied before the items go: it may be one of them.
    void SetValue(const char* text) {
        WithoutThrowing([&] {
            std::string value = text ? text : "";
            isList_ = false;
            items_.clear();
            value_ = std::move(value);
        });
    }

    void MakeEmptyList() {
        isList_ = true;
        value_.clear();
        items_.clear();
    }

    void CopyFrom(const AttrImpl& other) {
        MakeEmptyList();
        isList_ = other.isList_;
        WithoutThrowing([&] {
            value_ = other.value_;
            items_ = other.items_;
        });
    }

private:
    const std::string* ItemAt(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= items_.size())
            return nullptr;
        return &items_[static_cast<size_t>(index)];
    }

    bool isList_ = false;
    std::string value_;
    // A deque keeps the texts of earlier items in place while later ones are appended.
    std::deque<std::string> items_;
};

class AttrListImpl final : public AttrList {
public:
    void Set(const char* key, const char* text, int) override {
        if (AttrImpl* attr = Obtain(key))
            attr->SetValue(text);
    }

    Attr* AddList(const char* key, int, int) override {
        AttrImpl* attr = Obtain(key);
        if (attr)
            attr->MakeEmptyList();
        return attr;
    }

    void Unused2() override {}
    void Unused3() override {}
    void Unused4() override {}

    Attr* Find(const char* key) override { return FindImpl(key); }

    const char* GetString(const char* key) override {
        AttrImpl* attr = FindImpl(key);
        return attr ? attr->GetValue() : nullptr;
    }

    int GetInt(const char* key) override { return vxattr::ReadInt(GetString(key)).value_or(0); }

    double GetDouble(const char* key) override { return vxattr::ReadDouble(GetString(key)).value_or(0.0); }

    void Merge(AttrList* other) override {
        if (!other || other == this)
            return;
        // Every list is made by createAttrs, so every list is one of ours.
        auto& source = *static_cast<AttrListImpl*>(other);
        for (const Entry& entry : source.entries_) {
            if (AttrImpl* attr = Obtain(entry.key.c_str()))
                attr->CopyFrom(*entry.attr);
        }
    }

    int Count() const { return static_cast<int>(entries_.size()); }

    const char* KeyAt(int position) const {
        const Entry* entry = EntryAt(position);
        return entry ? entry->key.c_str() : nullptr;
    }

    Attr* At(int position) const {
        const Entry* entry = EntryAt(position);
        return entry ? entry->attr.get() : nullptr;
    }

private:
    struct Entry {
        std::string key;
        std::unique_ptr<AttrImpl> attr;
    };

    AttrImpl* FindImpl(const char* key) const {
        if (!key)
            return nullptr;
        auto found = index_.find(std::string_view(key));
        return found == index_.end() ? nullptr : entries_[found->second].attr.get();
    }

    // The attribute of a key, made empty when the key is new; none when no memory can be had.
    AttrImpl* Obtain(const char* key) {
        if (!key)
            return nullptr;
        if (AttrImpl* attr = FindImpl(key))
            return attr;
        AttrImpl* made = nullptr;
        WithoutThrowing([&] {
            Entry entry{key, std::make_unique<AttrImpl>()};
            // Room first, so that the push below cannot fail after the index names the key.
            if (entries_.size() == entries_.capacity())
                entries_.reserve(entries_.capacity() * 2 + 8);
            index_.emplace(entry.key, entries_.size());
            made = entry.attr.get();
            entries_.push_back(std::move(entry));
        });
        return made;
    }

    const Entry* EntryAt(int position) const {
        if (position < 0 || static_cast<size_t>(position) >= entries_.size())
            return nullptr;
        return &entries_[static_cast<size_t>(position)];
    }

    // Looks keys up by the caller's text as it is, without making a string of it.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };

    // Keys in the order in which they were first set, each attribute at a fixed address.
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index_;
};

} // namespace

extern "C" {

AttrList* createAttrs() {
    return new (std::nothrow) AttrListImpl();
}

void destroyAttrs(AttrList* list) {
    delete static_cast<AttrListImpl*>(list);
}
}

namespace vxattr {

int Count(AttrList* list) {
    return list ? static_cast<AttrListImpl*>(list)->Count() : 0;
}

const char* KeyAt(AttrList* list, int position) {
    return list ? static_cast<AttrListImpl*>(list)->KeyAt(position) : nullptr;
}

Attr* At(AttrList* list, int position) {
    return list ? static_cast<AttrListImpl*>(list)->At(position) : nullptr;
}

bool IsList(Attr* attr) {
    return attr && static_cast<AttrImpl*>(attr)->IsList();
}

} // namespace vxattr
