// The checks of the module file: each malformed file is signed, so it fails for its own reason.
#include "webdata/pages/loader/ModuleLoader.h"
#include "webdata/sdk/pack/ModuleKeys.h"

#include <cstring>
#include <gtest/gtest.h>
#include <utility>

namespace {

using wbd::LoadFailure;

// The pack expands to one captureless lambda per index, each returning its own number. The unary
// plus turns a lambda into a plain function pointer, which the cast to the signature-free table
// type needs.
template <std::size_t... I> htmlscan::HostFunctionTable NumberedHostTable(std::index_sequence<I...>) {
    return {reinterpret_cast<htmlscan::TableFunction>(+[]() -> int { return int(I); })...};
}

// Host entry i returns i, so a call shows which entry it was linked to.
const htmlscan::HostFunctionTable& NumberedHost() {
    static const htmlscan::HostFunctionTable table =
        NumberedHostTable(std::make_index_sequence<wbd::kHostFunctionCount>());
    return table;
}

// One 4 KB page, so the data word shares no page with the code and the two can be given different
// permissions.
constexpr uint32_t kDataOffset = 4096;

// mov eax, 7; ret — then, at kDataOffset, one data word.
wbd::Module SmallModule() {
    // The stored image is 4100 bytes: 6 of code, zero padding up to 4096, then the 4-byte data
    // word. The image in memory is 4160 bytes, because 60 zero-initialised bytes follow the stored
    // data (4 + 60 = 64). The malformed cases below depend on these numbers.
    wbd::Module module;
    module.image = {0xB8, 0x07, 0x00, 0x00, 0x00, 0xC3};
    module.image.resize(kDataOffset + 4, 0);
    module.imageSize = kDataOffset + 64;
    module.sectionSizes = {6, 4, 60, 0};
    return module;
}

// Derives the relocation section's size from the records, so a test sets only the records: two of
// them give 18 bytes. The module is taken by value because this changes it.
std::vector<uint8_t> Encoded(wbd::Module module) {
    module.sectionSizes[wbd::kRelocationSection] = uint32_t(module.relocations.size() * wbd::kRelocationSize);
    return wbd::EncodeModule(module);
}

// Writes the low byte first, so 0x12345678 becomes 78 56 34 12. The caller must leave four bytes
// at the offset, since nothing checks the range here.
void PutU32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

// Offsets of the header fields and of section entry sizes.
constexpr std::size_t kSectionCountField = 8, kImageSizeField = 16, kStoredSizeField = 20, kEntryField = 24;
// The section table starts after the 36-byte header with 9 bytes per entry, and the size lies 4
// bytes into an entry. For index 3 that gives 36 + 27 + 4 = 67.
constexpr std::size_t SectionSizeField(std::size_t index) {
    return 36 + index * 9 + 4;
}

class ModuleFormatTest : public ::testing::Test {
protected:
    // Signs the body with the fixture's own key before loading, so a refusal comes from the checks
    // behind the signature. On success the caller has to free the image.
    htmlscan::LoadedModule LoadSigned(const std::vector<uint8_t>& body) {
        return htmlscan::LoadModuleBytes(wbd::SignModule(body, keys.secretKey), NumberedHost(),
                                         keys.publicKey);
    }
    // Frees whatever was loaded, so a malformed file that is wrongly accepted fails its case
    // without leaving an image mapped. After a refusal there is no image, which FreeModule allows.
    LoadFailure FailureOf(const std::vector<uint8_t>& body) {
        const htmlscan::LoadedModule loaded = LoadSigned(body);
        htmlscan::FreeModule(loaded.image);
        return loaded.failure;
    }
    // GoogleTest builds a new fixture object for each test, so each test signs with a fresh pair.
    wbd::KeyPair keys = wbd::MakeKeyPair();
};

TEST_F(ModuleFormatTest, ModuleWithoutRelocationsLoadsAndRuns) {
    const htmlscan::LoadedModule loaded = LoadSigned(Encoded(SmallModule()));
    ASSERT_EQ(loaded.failure, LoadFailure::None);
    ASSERT_NE(loaded.entry, nullptr);
    // SmallModule sets no entry offset, so the entry is the first byte of the image.
    EXPECT_EQ(reinterpret_cast<void*>(loaded.entry), loaded.image);
    // Absolute records patch 32-bit address fields, which can only hold the image's address if it
    // lies this low.
    EXPECT_LT(reinterpret_cast<uintptr_t>(loaded.image), uintptr_t(1) << 31);
    EXPECT_EQ(loaded.entry(nullptr, nullptr), 7);
    htmlscan::FreeModule(loaded.image);
}

TEST_F(ModuleFormatTest, MalformedFilesFailForTheirOwnReason) {
    const std::vector<uint8_t> good = Encoded(SmallModule());
    // Each edit works on its own copy of the good file, so a case contains one deliberate fault
    // and nothing from the cases before it.
    auto edited = [&](auto edit) {
        std::vector<uint8_t> bytes = good;
        edit(bytes);
        return bytes;
    };
    // Going through Encoded keeps the relocation size in step with the records, so these cases
    // pass the size checks and reach the checks of the single records.
    auto withRecords = [](std::vector<wbd::Relocation> records) {
        wbd::Module module = SmallModule();
        module.relocations = std::move(records);
        return Encoded(module);
    };
    const wbd::Relocation goodRecord{0, 0, kDataOffset};
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        LoadFailure failure;
    };
    const Case cases[] = {
        {"35 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 35), LoadFailure::ShortHeader},
        {"bad magic", edited([](auto& b) { b[0] ^= 1; }), LoadFailure::BadMagic},
        {"3 sections", edited([](auto& b) { PutU32(b, kSectionCountField, 3); }), LoadFailure::SectionCount},
        {"21 sections", edited([](auto& b) { PutU32(b, kSectionCountField, 21); }),
         LoadFailure::SectionCount},
        {"section table cut", edited([](auto& b) {
             // Twenty sections pass the count check, but the file ends after 19 entries, at byte
             // 207 instead of 216.
             PutU32(b, kSectionCountField, 20);
             b.resize(36 + 9 * 19);
         }),
         LoadFailure::ShortSectionTable},
        {"stored size above image size", edited([](auto& b) { PutU32(b, kImageSizeField, 4099); }),
         LoadFailure::Sizes},
        {"entry + code above image size", edited([](auto& b) { PutU32(b, kEntryField, kDataOffset + 59); }),
         LoadFailure::Sizes},
        {"entry + code wraps around", edited([](auto& b) {
             // In 32 bits 0xFFFFFFFC + 8 is 4, which would seem to fit the image. The check must
             // hold without that wrap.
             PutU32(b, kEntryField, 0xFFFFFFFC);
             PutU32(b, SectionSizeField(0), 8);
         }),
         LoadFailure::Sizes},
        {"image data cut", edited([](auto& b) { b.resize(b.size() - 1); }), LoadFailure::ShortImage},
        {"stored size wraps the file offset", edited([](auto& b) {
             // The image size is raised as well, so the stored size passes the comparison with it.
             // With four sections the image starts at byte 72, and 72 + 0xFFFFFFF0 wraps to 56 in
             // 32 bits, which would look like an end inside the file.
             PutU32(b, kImageSizeField, 0xFFFFFFFF);
             PutU32(b, kStoredSizeField, 0xFFFFFFF0);
         }),
         LoadFailure::ShortImage},
        {"relocation size not a multiple of 9", edited([](auto& b) { PutU32(b, SectionSizeField(3), 10); }),
         LoadFailure::RelocationSize},
        {"relocation table cut", edited([](auto& b) { PutU32(b, SectionSizeField(3), 9); }),
         LoadFailure::ShortRelocations},
        {"relocation size wraps the file offset",
         edited([](auto& b) { PutU32(b, SectionSizeField(3), 0xFFFFFFFC); }), LoadFailure::ShortRelocations},
        {"offset past the image", withRecords({{0, 0, kDataOffset + 61}}), LoadFailure::RelocationOffset},
        {"offset + 4 wraps around", withRecords({{0, 0, 0xFFFFFFFE}}), LoadFailure::RelocationOffset},
        {"type 2", withRecords({{2, 0, kDataOffset}}), LoadFailure::RelocationType},
        {"host index 75", withRecords({{1, 75, kDataOffset}}), LoadFailure::RelocationIndex},
        {"runtime index 23", withRecords({{4, 23, kDataOffset}}), LoadFailure::RelocationIndex},
        {"good record after a bad one", withRecords({{2, 0, kDataOffset}, goodRecord}),
         LoadFailure::RelocationType},
        {"bad record after good ones", withRecords({goodRecord, goodRecord, {1, 75, 0}}),
         LoadFailure::RelocationIndex},
        {"first fault is the reason", withRecords({goodRecord, {4, 99, 0}, {7, 0, 0}}),
         LoadFailure::RelocationIndex},
    };
    // Comparing names instead of enum values makes a failed case print both reasons as text.
    for (const Case& c : cases)
        EXPECT_EQ(wbd::FailureName(FailureOf(c.body)), wbd::FailureName(c.failure)) << c.name;
    // The same files unsigned never reach the parser.
    for (const Case& c : cases) {
        // The bodies go in without SignModule, so even the ones with a broken header must report
        // the signature and not their own fault.
        const auto loaded = htmlscan::LoadModuleBytes(c.body, NumberedHost(), keys.publicKey);
        EXPECT_EQ(loaded.failure, LoadFailure::Signature) << c.name;
    }
}

TEST_F(ModuleFormatTest, AnyFlippedByteFailsTheSignature) {
    wbd::Module module = SmallModule();
    // A small image keeps the file short, because the loop below runs one load for every byte of
    // it. The single record patches the last stored word, bytes 12 to 15, which lies behind the 6
    // bytes of code.
    module.image.resize(16);
    module.imageSize = 64;
    module.sectionSizes = {6, 0, 0, 0};
    module.relocations = {{0, 8, 12}};
    const std::vector<uint8_t> file = wbd::SignModule(Encoded(module), keys.secretKey);
    {
        const auto loaded = htmlscan::LoadModuleBytes(file, NumberedHost(), keys.publicKey);
        ASSERT_EQ(loaded.failure, LoadFailure::None);
        htmlscan::FreeModule(loaded.image);
    }
    for (std::size_t i = 0; i < file.size(); ++i) {
        std::vector<uint8_t> tampered = file;
        // Flips one bit of one byte. The loop covers the whole signed file, so header, section
        // table, image, relocation record and signature are all hit.
        tampered[i] ^= 0x20;
        EXPECT_EQ(htmlscan::LoadModuleBytes(tampered, NumberedHost(), keys.publicKey).failure,
                  LoadFailure::Signature)
            << "byte " << i;
    }
    // The untouched file must also be refused under a key pair that did not sign it.
    const wbd::KeyPair other = wbd::MakeKeyPair();
    EXPECT_EQ(htmlscan::LoadModuleBytes(file, NumberedHost(), other.publicKey).failure,
              LoadFailure::Signature);
    const std::vector<uint8_t> cut(file.begin(), file.end() - 1);
    EXPECT_EQ(htmlscan::LoadModuleBytes(cut, NumberedHost(), keys.publicKey).failure, LoadFailure::Signature);
}

// sub rsp, 8; call rel32 to the linked entry; add rsp, 8; ret: the callee's result comes back.
std::vector<uint8_t> CallingModule(uint8_t type, uint32_t index) {
    wbd::Module module;
    module.image = {0x48, 0x83, 0xEC, 0x08, 0xE8, 0, 0, 0, 0, 0x48, 0x83, 0xC4, 0x08, 0xC3};
    module.imageSize = uint32_t(module.image.size());
    module.sectionSizes = {module.imageSize, 0, 0, 0};
    module.relocations = {{type, index, 5}};
    return Encoded(module);
}

TEST_F(ModuleFormatTest, CallRecordsLinkTheEntryOfTheirIndex) {
    // Entry 74 is the last one; the malformed cases show that 75 is refused.
    for (uint32_t index : {0u, 7u, 8u, 51u, 73u, 74u}) {
        const htmlscan::LoadedModule loaded = LoadSigned(CallingModule(1, index));
        ASSERT_NE(loaded.entry, nullptr) << index;
        EXPECT_EQ(loaded.entry(nullptr, nullptr), int(index));
        htmlscan::FreeModule(loaded.image);
    }
    // Runtime entry 13 is strlen, called with the entry's first argument.
    const htmlscan::LoadedModule loaded = LoadSigned(CallingModule(4, 13));
    ASSERT_NE(loaded.entry, nullptr);
    char text[] = "hello";
    EXPECT_EQ(loaded.entry(reinterpret_cast<AttrList*>(text), nullptr), 5);
    htmlscan::FreeModule(loaded.image);
}

TEST_F(ModuleFormatTest, AbsoluteRecordsAddTheImageAddressToTheWord) {
    // mov eax, [disp32]; ret. The word holds 4 and the record's value 4092, so it points at kDataOffset.
    wbd::Module module = SmallModule();
    const uint8_t code[] = {0x8B, 0x04, 0x25, 4, 0, 0, 0, 0xC3};
    std::memcpy(module.image.data(), code, sizeof code);
    module.sectionSizes[0] = sizeof code;
    // The result tells the possible mistakes apart: a loader that dropped the word's own 4 would
    // read the zero padding at 4092, and one that dropped the record's value would read code bytes
    // at 4.
    PutU32(module.image, kDataOffset, 0x12345678);
    module.relocations = {{0, kDataOffset - 4, 3}};
    const htmlscan::LoadedModule loaded = LoadSigned(Encoded(module));
    ASSERT_NE(loaded.entry, nullptr);
    EXPECT_EQ(loaded.entry(nullptr, nullptr), 0x12345678);
    htmlscan::FreeModule(loaded.image);
}

TEST_F(ModuleFormatTest, CallOfAnEmptyHostEntryFailsTheLoad) {
    // This is a copy, so emptying entry 9 leaves the shared table intact for the other tests.
    htmlscan::HostFunctionTable host = NumberedHost();
    host[9] = nullptr;
    const auto body = CallingModule(1, 9);
    const auto loaded =
        htmlscan::LoadModuleBytes(wbd::SignModule(body, keys.secretKey), host, keys.publicKey);
    EXPECT_EQ(loaded.entry, nullptr);
    EXPECT_EQ(loaded.failure, LoadFailure::UnboundFunction);
}

} // namespace
