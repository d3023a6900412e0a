#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The web-data module file: a 36-byte header, a table of 9-byte section entries, the stored image
// bytes and a table of 9-byte relocation records, all numbers little-endian; a signed file ends with
// the 8 bytes "WBDSIG01" and an Ed25519 signature over every byte before them.
namespace wbd {

inline constexpr uint32_t kModuleMagic = 0x87654321;
inline constexpr std::size_t kHeaderSize = 36;
inline constexpr std::size_t kSectionEntrySize = 9;
inline constexpr std::size_t kRelocationSize = 9;
inline constexpr uint32_t kMinSections = 4;
inline constexpr uint32_t kMaxSections = 20;
// Section entry 0 sizes the code range, entry 3 the relocation table; the others are carried only.
inline constexpr std::size_t kCodeSection = 0;
inline constexpr std::size_t kRelocationSection = 3;

inline constexpr std::string_view kSignatureMagic = "WBDSIG01";
inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kTrailerSize = kSignatureMagic.size() + kSignatureSize;

using PublicKey = std::array<uint8_t, 32>;
using SecretKey = std::array<uint8_t, 64>;

enum class RelocationType : uint8_t {
    Absolute = 0,    // W += image address + value
    HostCall = 1,    // W += host function [value] - (address of W + 4)
    RuntimeCall = 4, // W += runtime function [value] - (address of W + 4)
};

struct Relocation {
    uint8_t type = 0;
    uint32_t value = 0;
    uint32_t offset = 0;
};

// Why a module was refused. Callers of the loader see only a missing entry point; tests and tools
// see the reason.
enum class LoadFailure {
    None,
    Open,
    Signature,
    ShortHeader,
    BadMagic,
    SectionCount,
    ShortSectionTable,
    Sizes,
    ShortImage,
    RelocationSize,
    ShortRelocations,
    RelocationType,
    RelocationIndex,
    RelocationOffset,
    UnboundFunction,
    Memory,
};

std::string_view FailureName(LoadFailure failure);

// A module as its file describes it. `image` is the stored part; the rest of imageSize is zeros.
struct Module {
    uint32_t imageSize = 0;
    uint32_t entryOffset = 0;
    std::vector<uint32_t> sectionSizes; // N entries; [0] code length, [3] relocation bytes
    std::vector<uint8_t> image;
    std::vector<Relocation> relocations;
};

// A module parsed from unsigned file bytes, with every check of the header, the sizes and the tables'
// extents; each relocation record is checked on its own by CheckRelocation.
struct ParsedModule {
    LoadFailure failure = LoadFailure::None;
    uint32_t imageSize = 0;
    uint32_t entryOffset = 0;
    uint32_t codeLength = 0;
    std::span<const uint8_t> image;       // stored bytes, inside the parsed buffer
    std::span<const uint8_t> relocations; // raw records, inside the parsed buffer
};

ParsedModule ParseModule(std::span<const uint8_t> bytes);
Relocation RelocationAt(std::span<const uint8_t> records, std::size_t index);
// The first fault of one record: its word outside the image, its type, or its table index.
LoadFailure CheckRelocation(const Relocation& record, uint32_t imageSize);

// The file bytes of a module (unsigned); section entry 3 is set from the relocations.
std::vector<uint8_t> EncodeModule(const Module& module);

// The signed part of a file when it ends with a trailer whose signature verifies with the key;
// empty with `verified` false otherwise.
struct SignedBody {
    bool verified = false;
    std::span<const uint8_t> body;
};
SignedBody VerifyModuleSignature(std::span<const uint8_t> file, const PublicKey& key);

uint32_t ReadU32(const uint8_t* p);
void AppendU32(std::vector<uint8_t>& out, uint32_t value);

} // namespace wbd
