#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace htmlscan {

// The attribute texts of one document. Equal texts are stored once: Intern returns the pooled
// copy of a text when there is one. Texts sit in zero-filled blocks of 2048 bytes; a hash index
// beside the blocks finds an equal text without searching them, so interning stays linear in the
// size of the page.
class StringPool {
public:
    static constexpr std::size_t kBlockSize = 2048;

    // A pooled NUL-terminated text equal to `text`; stable until the pool is destroyed.
    const char* Intern(std::string_view text);

    std::size_t BlockCount() const { return blocks_.size(); }

private:
    struct Slot {
        const char* text = nullptr;
        std::uint32_t length = 0;
        std::uint32_t hash = 0;
    };

    const char* Store(std::string_view text);
    void Grow();

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* newest_ = nullptr; // the block that small texts are appended to
    std::size_t newestUsed_ = kBlockSize;
    std::vector<Slot> slots_; // open addressing, a power of two in size
    std::size_t count_ = 0;
};

} // namespace htmlscan
