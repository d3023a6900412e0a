#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace htmlscan {

// Bump allocator for the nodes and texts of one document: everything in it lives exactly as long
// as the document, so it is released in one go and nothing is freed one by one. Only trivially
// destructible objects go in it.
class Arena {
public:
    void* Allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
        std::size_t start = (used_ + alignment - 1) & ~(alignment - 1);
        if (start + size > capacity_) [[unlikely]] {
            NewChunk(size + alignment);
            start = 0;
        }
        used_ = start + size;
        return current_ + start;
    }

    template <class T> T* NewArray(std::size_t count) {
        return static_cast<T*>(Allocate(sizeof(T) * count, alignof(T)));
    }

    // A NUL-terminated copy.
    char* Copy(std::string_view text) {
        char* copy = static_cast<char*>(Allocate(text.size() + 1, 1));
        if (!text.empty())
            std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
        return copy;
    }

private:
    [[gnu::noinline]] void NewChunk(std::size_t atLeast) {
        // Chunks double up to 1 MB, so a small page costs little and a large one few chunks.
        nextSize_ = nextSize_ < (std::size_t{1} << 20) ? nextSize_ * 2 : nextSize_;
        std::size_t size = atLeast > nextSize_ ? atLeast : nextSize_;
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        current_ = chunks_.back().get();
        capacity_ = size;
        used_ = 0;
    }

    std::vector<std::unique_ptr<char[]>> chunks_;
    char* current_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::size_t nextSize_ = 8192;
};

} // namespace htmlscan
