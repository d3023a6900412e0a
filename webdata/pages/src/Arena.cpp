#include "webdata/pages/src/Arena.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace htmlscan {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// No single reservation beyond this; more comes in ordinary chunks.
constexpr std::size_t kMaxReserve = std::size_t{1} << 30;

} // namespace

Arena::~Arena() {
    for (const Chunk& chunk : chunks_) {
        if (chunk.mapped)
            munmap(chunk.memory, chunk.size);
        else
            std::free(chunk.memory);
    }
}

void Arena::Reserve(std::size_t size) {
    if (size < kHugePage)
        return;
    size = (size < kMaxReserve ? size : kMaxReserve) + kHugePage - 1;
    size &= ~(kHugePage - 1);
    void* memory =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        return; // ordinary chunks serve instead
    madvise(memory, size, MADV_HUGEPAGE);
    Use({static_cast<char*>(memory), size, true});
}

void Arena::NewChunk(std::size_t atLeast) {
    // Chunks double up to 1 MB, so a small page costs little and a large one few chunks.
    nextSize_ = nextSize_ < (std::size_t{1} << 20) ? nextSize_ * 2 : nextSize_;
    std::size_t size = atLeast > nextSize_ ? atLeast : nextSize_;
    void* memory = std::malloc(size);
    if (!memory)
        throw std::bad_alloc();
    Use({static_cast<char*>(memory), size, false});
}

void Arena::Use(Chunk chunk) {
    chunks_.push_back(chunk);
    current_ = chunk.memory;
    capacity_ = chunk.size;
    used_ = 0;
}

} // namespace htmlscan
