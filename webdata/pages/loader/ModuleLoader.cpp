/*
 * Turns a module file into code that can be called in this process. The loading functions meet in
 * LoadBody, which parses the body and passes it to MapModule to check the relocations, copy the
 * image, link it and set the page protection; the file and buffer routes verify the signature
 * first. The image address serves as the handle for freeing, since the page before it records the
 * length of the mapping. The C entry points take their host functions from a shared table pointer,
 * so SetHostFunctionTable must run before loading a module that calls the host.
 */
#include "webdata/pages/loader/ModuleLoader.h"

#include "webdata/pages/loader/FileBytes.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace htmlscan {
namespace {

using wbd::LoadFailure;

// The mapping of a module: one page holding its own length and a jump stub per table entry, then
// the image. Stubs sit in the same low mapping as the code, so a 32-bit relative call reaches them;
// each stub jumps through the 64-bit address stored beside it.
constexpr std::size_t kStubSize = 16;
// Leaves room for the 8-byte mapping length and keeps the stubs aligned to 16 bytes.
constexpr std::size_t kStubsStart = 16;
constexpr std::size_t kStubCount = wbd::kHostFunctionCount + wbd::kRuntimeFunctionCount;
// Two addresses below 2^31 differ by less than 2^31, so a signed 32-bit displacement can span
// them.
constexpr uint64_t kLowMemoryEnd = uint64_t(1) << 31;

std::size_t PageSize() {
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

uint64_t RoundUp(uint64_t value, uint64_t unit) {
    // RoundUp(5000, 4096) gives 8192, and an exact multiple stays as it is.
    return (value + unit - 1) / unit * unit;
}

std::atomic<const HostFunctionTable*> installedHostTable{nullptr};

// Six bytes of jump and eight of address take 14 of the 16 bytes. The jump's displacement of 0
// makes it read the address directly behind the instruction, so the target may lie anywhere in
// 64-bit memory.
void WriteStub(uint8_t* stub, TableFunction target) {
    static const uint8_t jumpThroughNextWord[] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x00}; // jmp [rip+0]
    std::memcpy(stub, jumpThroughNextWord, sizeof jumpThroughNextWord);
    const uint64_t address = reinterpret_cast<uintptr_t>(target);
    std::memcpy(stub + sizeof jumpThroughNextWord, &address, sizeof address);
    std::memset(stub + 14, 0xCC, kStubSize - 14);
}

// A record's format fault, else whether the host table offers the function it calls.
LoadFailure CheckRelocation(const wbd::Relocation& record, uint32_t imageSize,
                            const HostFunctionTable& host) {
    // The format check comes first because it proves that record.value is a valid index into host.
    const LoadFailure fault = wbd::CheckRelocation(record, imageSize);
    if (fault == LoadFailure::None && wbd::RelocationType(record.type) == wbd::RelocationType::HostCall &&
        !host[record.value])
        return LoadFailure::UnboundFunction;
    return fault;
}

LoadedModule Refused(LoadFailure failure) {
    return LoadedModule{nullptr, nullptr, failure};
}

// On success the mapping belongs to the caller, who releases it through FreeModule; the failure
// paths after mmap unmap it themselves.
LoadedModule MapModule(const wbd::ParsedModule& parsed, const HostFunctionTable& host) {
    // Every record is examined before anything is mapped; the first fault is the reason.
    const std::size_t recordCount = parsed.relocations.size() / wbd::kRelocationSize;
    LoadFailure firstFault = LoadFailure::None;
    for (std::size_t i = 0; i < recordCount; ++i) {
        const LoadFailure fault =
            CheckRelocation(wbd::RelocationAt(parsed.relocations, i), parsed.imageSize, host);
        if (firstFault == LoadFailure::None)
            firstFault = fault;
    }
    if (firstFault != LoadFailure::None)
        return Refused(firstFault);

    const std::size_t page = PageSize();
    const uint64_t imagePages = RoundUp(parsed.imageSize, page);
    const std::size_t mappingSize = std::size_t(page + imagePages);
    // Written first, made executable only after linking: never writable and executable at once.
    void* mapping =
        mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (mapping == MAP_FAILED)
        return Refused(LoadFailure::Memory);
    uint8_t* base = static_cast<uint8_t*>(mapping);
    // Checked even with MAP_32BIT, because the relocation arithmetic below cuts addresses to 32
    // bits.
    if (reinterpret_cast<uintptr_t>(base) + mappingSize > kLowMemoryEnd) {
        munmap(mapping, mappingSize);
        return Refused(LoadFailure::Memory);
    }
    // FreeModule reads this length back. It has to be stored before the page loses write access.
    std::memcpy(base, &mappingSize, sizeof mappingSize);
    uint8_t* stubs = base + kStubsStart;
    const RuntimeFunctionTable& runtime = RuntimeFunctions();
    // A host entry that is null still gets a stub, but no relocation leads to it, since such
    // records were refused above.
    for (std::size_t i = 0; i < kStubCount; ++i)
        WriteStub(stubs + i * kStubSize, i < host.size() ? host[i] : runtime[i - host.size()]);

    uint8_t* image = base + page;
    // Bytes of the image beyond the stored part need no clearing: anonymous mappings start out as
    // zeros.
    if (!parsed.image.empty())
        std::memcpy(image, parsed.image.data(), parsed.image.size());
    // The file's arithmetic is u32 and wraps by design; addresses fit since the mapping is below 2 GB.
    const uint32_t imageAddress = uint32_t(reinterpret_cast<uintptr_t>(image));
    for (std::size_t i = 0; i < recordCount; ++i) {
        const wbd::Relocation record = wbd::RelocationAt(parsed.relocations, i);
        uint8_t* word = image + record.offset;
        uint32_t value;
        // The offset need not be a multiple of 4, hence the copies in and out. The word's present
        // content is an addend, so two records for one word add up.
        std::memcpy(&value, word, sizeof value);
        const uint32_t next = uint32_t(reinterpret_cast<uintptr_t>(word)) + 4;
        switch (wbd::RelocationType(record.type)) {
        case wbd::RelocationType::Absolute:
            // With the image at 0x40001000, value 0x200 and a word holding 4, the result is
            // 0x40001204.
            value += imageAddress + record.value;
            break;
        case wbd::RelocationType::HostCall:
            // A relative call counts from the end of its word. With stubs at 0x40000010 and the
            // word at 0x40001010, host function 2 gives 0x40000030 - 0x40001014 = 0xFFFFF01C, a
            // jump backwards.
            value += uint32_t(reinterpret_cast<uintptr_t>(stubs + record.value * kStubSize)) - next;
            break;
        case wbd::RelocationType::RuntimeCall:
            value += uint32_t(reinterpret_cast<uintptr_t>(stubs + (host.size() + record.value) * kStubSize)) -
                     next;
            break;
        }
        std::memcpy(word, &value, sizeof value);
    }

    bool protectedOk = mprotect(base, page, PROT_READ | PROT_EXEC) == 0;
    if (parsed.codeLength > 0) {
        // Protection works on whole pages: with 4096-byte pages, entry 0x1100 and length 0x2000
        // cover 0x1000 to 0x4000. Data sharing those pages becomes read-only too, while the
        // image's other pages stay writable.
        const uint64_t codeStart = parsed.entryOffset / page * page;
        const uint64_t codeEnd = RoundUp(uint64_t(parsed.entryOffset) + parsed.codeLength, page);
        protectedOk = protectedOk && mprotect(image + codeStart, std::size_t(codeEnd - codeStart),
                                              PROT_READ | PROT_EXEC) == 0;
    }
    if (!protectedOk) {
        munmap(mapping, mappingSize);
        return Refused(LoadFailure::Memory);
    }
    return LoadedModule{reinterpret_cast<WbdEntry>(image + parsed.entryOffset), image, LoadFailure::None};
}

LoadedModule LoadBody(std::span<const uint8_t> body, const HostFunctionTable& host) {
    const wbd::ParsedModule parsed = wbd::ParseModule(body);
    if (parsed.failure != LoadFailure::None)
        return Refused(parsed.failure);
    return MapModule(parsed, host);
}

const HostFunctionTable& InstalledHostTable() {
    // Used until a table is installed; modules that call host functions are then refused as
    // UnboundFunction.
    static const HostFunctionTable empty{};
    const HostFunctionTable* table = installedHostTable.load(std::memory_order_acquire);
    return table ? *table : empty;
}

} // namespace

LoadedModule LoadModuleBytes(std::span<const uint8_t> file, const HostFunctionTable& host,
                             const wbd::PublicKey& key) {
    const wbd::SignedBody signedBody = wbd::VerifyModuleSignature(file, key);
    if (!signedBody.verified)
        return Refused(LoadFailure::Signature);
    return LoadBody(signedBody.body, host);
}

LoadedModule LoadModuleFile(const char* path, const HostFunctionTable& host, const wbd::PublicKey& key) {
    // The bytes verified are the bytes parsed: the file is read once.
    std::vector<uint8_t> bytes;
    if (!path || !wbd::ReadFileBytes(path, bytes))
        return Refused(LoadFailure::Open);
    return LoadModuleBytes(bytes, host, key);
}

LoadedModule LoadUnsignedModuleForTesting(std::span<const uint8_t> body, const HostFunctionTable& host) {
    return LoadBody(body, host);
}

void FreeModule(void* image) {
    if (!image)
        return;
    // Accepts just the image address a load returned, which lies exactly one page after the start
    // of the mapping.
    uint8_t* base = static_cast<uint8_t*>(image) - PageSize();
    std::size_t mappingSize;
    std::memcpy(&mappingSize, base, sizeof mappingSize);
    munmap(base, mappingSize);
}

// Keeps the address, not a copy, so the table must outlive later loads. Modules already loaded are
// unaffected, as their stubs hold the targets. The release store pairs with the acquire load,
// making the table's contents visible to a loading thread.
void SetHostFunctionTable(const HostFunctionTable& table) {
    installedHostTable.store(&table, std::memory_order_release);
}

} // namespace htmlscan

// Returns null on failure and then leaves *imageOut untouched, so callers should test the returned
// entry.
WbdEntry loadWBD(const char* fileName, void** imageOut) {
    const htmlscan::LoadedModule loaded =
        htmlscan::LoadModuleFile(fileName, htmlscan::InstalledHostTable(), htmlscan::TrustedModuleKey());
    if (loaded.entry && imageOut)
        *imageOut = loaded.image;
    return loaded.entry;
}

void freeWBD(void* image) {
    htmlscan::FreeModule(image);
}

// Takes the route through a temporary file so that the buffer gets the same signature check as a
// file. The file can be deleted right after loading because the module runs from its own memory
// copy.
WbdEntry loadWBDBuffer(const void* buffer, uint32_t length, void** imageOut) {
    if (!buffer && length > 0)
        return nullptr;
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR counts only as an absolute path; unset, empty or relative values fall back to /tmp.
    std::string folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/wbdXXXXXX";
    if (!mkdtemp(folder.data()))
        return nullptr;
    std::string path = folder + "/wbdXXXXXX";
    const int fd = mkstemp(path.data());
    WbdEntry entry = nullptr;
    if (fd >= 0) {
        const bool written = wbd::WriteAllBytes(fd, {static_cast<const uint8_t*>(buffer), length});
        // close comes first in the condition so that the descriptor is released even after a
        // failed write.
        if (close(fd) == 0 && written)
            entry = loadWBD(path.c_str(), imageOut);
        unlink(path.c_str());
    }
    // rmdir removes only an empty folder, so the file has to be unlinked before this.
    rmdir(folder.c_str());
    return entry;
}
