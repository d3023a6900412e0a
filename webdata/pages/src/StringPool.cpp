/*
 * Keeps one NUL-terminated copy of a text and finds it again through a hash table with linear
 * probing. A lookup starts at the slot its hash selects and walks on until it meets an equal text
 * or a free slot; a new text is copied into a block and recorded in that slot. Growing moves
 * slots, not texts, so pointers handed out earlier stay valid.
 */
#include "webdata/pages/src/StringPool.h"

#include "webdata/pages/src/TextHash.h"

#include <cstring>

namespace htmlscan {

const char* StringPool::Intern(std::string_view text) {
    // Also makes the first table, since 0 * 2 >= 0 holds. A table at most half full has a free
    // slot, without which the probe below might not end.
    if (count_ * 2 >= slots_.size())
        Grow();
    std::uint32_t hash = HashText(text);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (!slot.text) {
            slot = {Store(text), static_cast<std::uint32_t>(text.size()), hash};
            ++count_;
            return slot.text;
        }
        // An empty view may hold no pointer at all, which memcmp must not be given.
        if (slot.hash == hash && slot.length == text.size() &&
            (text.empty() || std::memcmp(slot.text, text.data(), text.size()) == 0))
            return slot.text;
    }
}

const char* StringPool::Store(std::string_view text) {
    char* copy;
    if (text.size() + 1 >= kBlockSize) {
        // A long text gets a block of its own, sized to fit; small texts keep filling the newest.
        blocks_.push_back(std::make_unique<char[]>(text.size() + 1));
        copy = blocks_.back().get();
    } else {
        if (kBlockSize - newestUsed_ < text.size() + 2) {
            blocks_.push_back(std::make_unique<char[]>(kBlockSize));
            newest_ = blocks_.back().get();
            newestUsed_ = 0;
        }
        copy = newest_ + newestUsed_;
        newestUsed_ += text.size() + 1;
    }
    // The block was zero-filled, so the byte after the copy already ends the text.
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    return copy;
}

void StringPool::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.text)
            continue;
        std::size_t i = slot.hash & mask;
        // Pooled texts are all distinct, so finding a free slot needs no comparison.
        while (slots_[i].text)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

} // namespace htmlscan
