#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A named block of memory that the programs of one user share: the file <runtime>/<name>.shm
// (mode 0600) mapped shared. The first opener clears it; a later opener keeps what it holds.
// "First" means that no other process has the block open, so a block left by a crashed
// program is cleared by the next one to open it.
class SharedBlock {
public:
    // Null when the runtime folder is unsafe, name is not a plain file name, or the file cannot
    // be made or mapped.
    static std::unique_ptr<SharedBlock> Open(const std::string& name, size_t size);
    ~SharedBlock();
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    // True when this opener was the first and cleared the block.
    bool Cleared() const { return cleared_; }

private:
    SharedBlock(int fd, uint8_t* data, size_t size, bool cleared)
        : fd_(fd), data_(data), size_(size), cleared_(cleared) {}
    int fd_;
    uint8_t* data_;
    size_t size_;
    bool cleared_;
};

} // namespace platform
