/*
 * Translates between module file bytes and the structures the loader works on, and checks the
 * trailer of a signed file. For a signed file, VerifyModuleSignature comes first and yields the
 * body that ParseModule takes. Both return views into the caller's buffer, which must outlive
 * them. Relocation records stay raw until RelocationAt decodes one, and CheckRelocation has to
 * accept it before its offset or index is used.
 */
#include "webdata/pages/loader/ModuleFormat.h"

#include "webdata/pages/loader/FunctionNames.h"

#include <cstring>
#include <sodium.h>

namespace wbd {

uint32_t ReadU32(const uint8_t* p) {
    // Combining single bytes makes the result independent of the machine's byte order and the
    // alignment of p: 21 43 65 87 gives 0x87654321.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    // Lowest byte first, the inverse of ReadU32: 258 is appended as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

std::string_view FailureName(LoadFailure failure) {
    switch (failure) {
    case LoadFailure::None:
        return "none";
    case LoadFailure::Open:
        return "cannot read the file";
    case LoadFailure::Signature:
        return "bad signature";
    case LoadFailure::ShortHeader:
        return "short header";
    case LoadFailure::BadMagic:
        return "bad magic number";
    case LoadFailure::SectionCount:
        return "section count out of range";
    case LoadFailure::ShortSectionTable:
        return "short section table";
    case LoadFailure::Sizes:
        return "sizes do not fit the image";
    case LoadFailure::ShortImage:
        return "short image data";
    case LoadFailure::RelocationSize:
        return "relocation size not a multiple of 9";
    case LoadFailure::ShortRelocations:
        return "short relocation table";
    case LoadFailure::RelocationType:
        return "unknown relocation type";
    case LoadFailure::RelocationIndex:
        return "relocation index out of range";
    case LoadFailure::RelocationOffset:
        return "relocation offset outside the image";
    case LoadFailure::UnboundFunction:
        return "relocation names a function the host does not offer";
    case LoadFailure::Memory:
        return "no memory for the image";
    }
    return "unknown";
}

ParsedModule ParseModule(std::span<const uint8_t> bytes) {
    ParsedModule parsed;
    auto fail = [&](LoadFailure failure) {
        // Fields are filled in before the later checks, so a refusal clears them and leaves just
        // the reason.
        parsed = ParsedModule{};
        parsed.failure = failure;
        return parsed;
    };
    // Every bound is summed in 64 bits: the u32 fields come from the file and must not wrap.
    const uint64_t size = bytes.size();
    if (size < kHeaderSize)
        return fail(LoadFailure::ShortHeader);
    const uint8_t* p = bytes.data();
    if (ReadU32(p) != kModuleMagic)
        return fail(LoadFailure::BadMagic);
    const uint32_t sectionCount = ReadU32(p + 8);
    // The lower limit guarantees that entries 0 and 3, read below, exist.
    if (sectionCount < kMinSections || sectionCount > kMaxSections)
        return fail(LoadFailure::SectionCount);
    // With four sections the image starts at 36 + 4 * 9 = 72.
    const uint64_t imageStart = kHeaderSize + uint64_t(sectionCount) * kSectionEntrySize;
    if (imageStart > size)
        return fail(LoadFailure::ShortSectionTable);
    auto sectionSize = [&](std::size_t index) {
        // The size lies 4 bytes into an entry, so entry 3 has it at 36 + 27 + 4 = 67.
        return ReadU32(p + kHeaderSize + index * kSectionEntrySize + 4);
    };

    parsed.imageSize = ReadU32(p + 16);
    const uint32_t storedSize = ReadU32(p + 20);
    parsed.entryOffset = ReadU32(p + 24);
    parsed.codeLength = sectionSize(kCodeSection);
    // The code range begins at the entry offset and may end exactly at the image's end: entry
    // 0x100 with 0xF00 bytes of code fits an image of 0x1000.
    if (storedSize > parsed.imageSize || uint64_t(parsed.entryOffset) + parsed.codeLength > parsed.imageSize)
        return fail(LoadFailure::Sizes);
    if (imageStart + storedSize > size)
        return fail(LoadFailure::ShortImage);
    const uint32_t relocationBytes = sectionSize(kRelocationSection);
    if (relocationBytes % kRelocationSize != 0)
        return fail(LoadFailure::RelocationSize);
    // The records follow the stored bytes, not the full image size: a start of 72 with 1000 stored
    // bytes puts them at 1072.
    const uint64_t relocationStart = imageStart + storedSize;
    if (relocationStart + relocationBytes > size)
        return fail(LoadFailure::ShortRelocations);
    parsed.image = bytes.subspan(imageStart, storedSize);
    parsed.relocations = bytes.subspan(relocationStart, relocationBytes);
    return parsed;
}

Relocation RelocationAt(std::span<const uint8_t> records, std::size_t index) {
    // There is no bounds check here; index must be below records.size() / 9.
    const uint8_t* p = records.data() + index * kRelocationSize;
    return Relocation{p[0], ReadU32(p + 1), ReadU32(p + 5)};
}

LoadFailure CheckRelocation(const Relocation& record, uint32_t imageSize) {
    // The patched word is 4 bytes wide, so a 100-byte image accepts offset 96 and refuses 97. The
    // 64-bit sum keeps an offset near 2^32 from wrapping to a small one.
    if (uint64_t(record.offset) + 4 > imageSize)
        return LoadFailure::RelocationOffset;
    switch (RelocationType(record.type)) {
    case RelocationType::Absolute:
        return LoadFailure::None;
    case RelocationType::HostCall:
        return record.value < kHostFunctionCount ? LoadFailure::None : LoadFailure::RelocationIndex;
    case RelocationType::RuntimeCall:
        return record.value < kRuntimeFunctionCount ? LoadFailure::None : LoadFailure::RelocationIndex;
    }
    // A type byte that matches no enumerator, such as 2, ends up here.
    return LoadFailure::RelocationType;
}

std::vector<uint8_t> EncodeModule(const Module& module) {
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + module.sectionSizes.size() * kSectionEntrySize + module.image.size() +
                module.relocations.size() * kRelocationSize);
    // Nine words make up the 36-byte header; ParseModule reads the ones at 0, 8, 16, 20 and 24.
    for (uint32_t field : {kModuleMagic, 0u, uint32_t(module.sectionSizes.size()), 0u, module.imageSize,
                           uint32_t(module.image.size()), module.entryOffset, 0u, 0u})
        AppendU32(out, field);
    for (uint32_t sectionSize : module.sectionSizes) {
        AppendU32(out, 0);
        AppendU32(out, sectionSize);
        out.push_back(0);
    }
    out.insert(out.end(), module.image.begin(), module.image.end());
    for (const Relocation& relocation : module.relocations) {
        out.push_back(relocation.type);
        AppendU32(out, relocation.value);
        AppendU32(out, relocation.offset);
    }
    return out;
}

SignedBody VerifyModuleSignature(std::span<const uint8_t> file, const PublicKey& key) {
    // The size test keeps the subtraction below from wrapping. sodium_init may be called
    // repeatedly: it returns 1 when already initialized, so only a negative result is a failure.
    if (file.size() < kTrailerSize || sodium_init() < 0)
        return {};
    // In a 200-byte file the body is bytes 0 to 127, the magic starts at 128 and the signature at
    // 136.
    const std::size_t bodySize = file.size() - kTrailerSize;
    const uint8_t* trailer = file.data() + bodySize;
    if (std::memcmp(trailer, kSignatureMagic.data(), kSignatureMagic.size()) != 0)
        return {};
    if (crypto_sign_verify_detached(trailer + kSignatureMagic.size(), file.data(), bodySize, key.data()) != 0)
        return {};
    return SignedBody{true, file.first(bodySize)};
}

} // namespace wbd
