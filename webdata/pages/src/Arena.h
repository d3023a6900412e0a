#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace htmlscan {

// Bump allocator for the nodes and texts of one document: everything in it lives exactly as long
// as the document, so it is released in one go and nothing is freed one by one. Only trivially
// destructible objects go in it.
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena();

    // Sets aside room for about `size` bytes in one mapping, of which only what is used costs
    // memory. A large page's tree then takes few page faults (huge pages where the system gives
    // them) instead of one per 4 KB.
    void Reserve(std::size_t size);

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
    struct Chunk {
        char* memory;
        std::size_t size;
        bool mapped; // from mmap rather than malloc
    };

    [[gnu::noinline]] void NewChunk(std::size_t atLeast);
    void Use(Chunk chunk);

    std::vector<Chunk> chunks_;
    char* current_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::size_t nextSize_ = 8192;
};

} // namespace htmlscan
