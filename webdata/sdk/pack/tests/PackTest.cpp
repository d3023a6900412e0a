/*
 * Checks the packer and the key functions through their public calls. Compiled test objects are
 * read from a folder that the build names, packed, and parsed back to compare layout and
 * relocation records. Refusals are recognised by their message, first for objects whose source
 * asks for something unsupported, then for copies of a good object that ObjectEditor damages in
 * memory. The last two tests cover signatures and key files and need no object.
 */
#include "webdata/pages/loader/FunctionNames.h"
#include "webdata/pages/loader/ModuleFormat.h"
#include "webdata/sdk/pack/ModuleKeys.h"
#include "webdata/sdk/pack/ModulePacker.h"

#include <cstring>
#include <elf.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

const std::string kObjectDir = TEST_OBJECT_DIR;

std::vector<uint8_t> Object(const std::string& name) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(wbd::ReadFile(kObjectDir + "/" + name + ".o", bytes, error)) << error;
    return bytes;
}

TEST(PackTest, LaysOutCodeThenPageAlignedDataThenZeroData) {
    std::vector<uint8_t> module;
    std::string error;
    ASSERT_TRUE(wbd::PackObject(Object("layout"), module, error)) << error;
    const wbd::ParsedModule parsed = wbd::ParseModule(module);
    ASSERT_EQ(parsed.failure, wbd::LoadFailure::None);
    EXPECT_EQ(parsed.entryOffset, 0u);
    EXPECT_EQ(parsed.image[0], 0xE9); // the code range starts with a jump to WbdEntry
    // The stored distance counts from the end of the 5-byte jump, so 5 is added back. Code begins
    // at 16, where Helper stands before WbdEntry, hence the strict comparison below.
    const uint32_t jumpTarget = 5 + wbd::ReadU32(parsed.image.data() + 1);
    EXPECT_GT(jumpTarget, 16u);
    EXPECT_LT(jumpTarget, parsed.codeLength);
    EXPECT_LT(parsed.codeLength, 4096u);
    // Data from 4096 on (counter and the pointer table), the 8192-byte zero buffer beyond the stored size.
    EXPECT_GT(parsed.image.size(), 4096u);
    // At least and not exactly, since alignment may leave a gap before the buffer.
    EXPECT_GE(parsed.imageSize, parsed.image.size() + 8192);
    std::map<int, std::vector<uint32_t>> valuesByType;
    for (std::size_t i = 0; i < parsed.relocations.size() / wbd::kRelocationSize; ++i) {
        const wbd::Relocation r = wbd::RelocationAt(parsed.relocations, i);
        EXPECT_EQ(wbd::CheckRelocation(r, parsed.imageSize), wbd::LoadFailure::None);
        valuesByType[r.type].push_back(r.value);
        if (r.type == 0) {
            EXPECT_LT(r.value, parsed.imageSize);
            // The packer puts the target in the record and clears the field itself.
            EXPECT_EQ(wbd::ReadU32(parsed.image.data() + r.offset), 0u);
        }
    }
    EXPECT_EQ(valuesByType[1], std::vector<uint32_t>{unsigned(wbd::HostFunction::OpenUrl)});
    EXPECT_EQ(valuesByType[4], std::vector<uint32_t>{unsigned(wbd::RuntimeFunction::Strlen)});
    // The pointer table, the buffer's address and the table's two 64-bit pointers; the other references
    // are relative and resolved by the packer.
    EXPECT_EQ(valuesByType[0].size(), 4u);
    // Lookups with [] add missing keys, so types 0, 1 and 4 are present by now; a size of 3 shows
    // that no other type occurred.
    EXPECT_EQ(valuesByType.size(), 3u);
}

TEST(PackTest, RefusesWhatTheModuleFormatCannotExpress) {
    const struct {
        const char* object;
        const char* error;
    } cases[] = {
        {"takes_host_address",
         "the address of OpenUrl is taken; host and runtime functions can only be called"},
        {"calls_unknown", "puts is neither a host function nor a runtime function"},
        {"thread_local", ".tbss: thread-local data is not supported"},
        {"uses_extern_data", "elsewhere is used as data; host and runtime functions can only be called"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> module;
        std::string error;
        EXPECT_FALSE(wbd::PackObject(Object(c.object), module, error)) << c.object;
        // Looks for the text as a part, because a message can begin with the section and offset of
        // the reference.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.object << ": " << error;
    }
    std::vector<uint8_t> module;
    std::string error;
    // Three bytes cannot hold an ELF header, so the packer stops before it looks for sections.
    EXPECT_FALSE(wbd::PackObject(std::vector<uint8_t>{0x7f, 'E', 'L'}, module, error));
    EXPECT_EQ(error, "not an ELF file");
}

// Edits the structures of a real object in place, to make the faults that a broken or hostile file holds.
class ObjectEditor {
public:
    // The header is copied once, so later edits of its bytes would not change where sections are
    // looked up. Nothing here checks bounds: the object passed in must be well formed.
    explicit ObjectEditor(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
        std::memcpy(&header_, bytes_.data(), sizeof header_);
    }
    std::vector<uint8_t>& Bytes() { return bytes_; }

    // Copies the structure out and back, since its place in the bytes need not be aligned for T.
    // Callers name T, because it cannot be deduced from a lambda.
    template <typename T> void Edit(uint64_t offset, const std::function<void(T&)>& edit) {
        T value;
        std::memcpy(&value, bytes_.data() + offset, sizeof value);
        edit(value);
        std::memcpy(bytes_.data() + offset, &value, sizeof value);
    }
    uint64_t SectionOffset(std::size_t index) const { return header_.e_shoff + index * sizeof(Elf64_Shdr); }
    Elf64_Shdr Section(std::size_t index) const {
        Elf64_Shdr section;
        std::memcpy(&section, bytes_.data() + SectionOffset(index), sizeof section);
        return section;
    }
    std::string SectionName(std::size_t index) const {
        return reinterpret_cast<const char*>(bytes_.data() + Section(header_.e_shstrndx).sh_offset +
                                             Section(index).sh_name);
    }
    std::size_t FindSection(const std::string& name) const {
        for (std::size_t i = 0; i < header_.e_shnum; ++i)
            if (SectionName(i) == name)
                return i;
        // Marks the test as failed but lets it go on, so a value must still be returned.
        ADD_FAILURE() << "no section " << name;
        return 0;
    }
    // Gives the file offset of the symbol's table entry, not the symbol's address, so that it can
    // be passed to Edit.
    uint64_t SymbolOffset(const std::string& name) const {
        const Elf64_Shdr symbols = Section(FindSection(".symtab"));
        const Elf64_Shdr names = Section(symbols.sh_link);
        for (uint64_t at = symbols.sh_offset; at < symbols.sh_offset + symbols.sh_size;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes_.data() + at, sizeof symbol);
            if (name == reinterpret_cast<const char*>(bytes_.data() + names.sh_offset + symbol.st_name))
                return at;
        }
        ADD_FAILURE() << "no symbol " << name;
        return 0;
    }

private:
    std::vector<uint8_t> bytes_;
    Elf64_Ehdr header_{};
};

TEST(PackTest, RefusesBrokenObjects) {
    const struct {
        const char* name;
        std::function<void(ObjectEditor&)> edit;
        const char* error;
    } cases[] = {
        {"symbol in no section",
         [](ObjectEditor& o) {
             // A reserved index above the section count has no placement. The error comes up once
             // a relocation refers to counter.
             o.Edit<Elf64_Sym>(o.SymbolOffset("counter"), [](auto& s) { s.st_shndx = SHN_ABS; });
         },
         "counter is not in the packed image"},
        {"symbol outside its section",
         [](ObjectEditor& o) {
             // Resolve compares the value with the section's size before it adds the placement.
             o.Edit<Elf64_Sym>(o.SymbolOffset("counter"), [](auto& s) { s.st_value = uint64_t(1) << 62; });
         },
         "counter lies outside its section"},
        {"addend out of range",
         [](ObjectEditor& o) {
             // Changes the first relocation of the code. Adding 4, as the packer does for outside
             // calls, would pass INT64_MAX by one, so the range must be checked before any sum.
             o.Edit<Elf64_Rela>(o.Section(o.FindSection(".rela.text")).sh_offset,
                                [](auto& r) { r.r_addend = INT64_MAX - 3; });
         },
         "addend out of range"},
        {"zero data past 4 GB",
         [](ObjectEditor& o) {
             // This is 2^64 - 132. Added to an offset of 4096 it would wrap to 3964 and look
             // small, so the size must be tested alone.
             o.Edit<Elf64_Shdr>(o.SectionOffset(o.FindSection(".bss")),
                                [](auto& s) { s.sh_size = ~uint64_t(0) - 131; });
         },
         "the image would pass 4 GB"},
        {"alignment above a page",
         [](ObjectEditor& o) {
             o.Edit<Elf64_Shdr>(o.SectionOffset(o.FindSection(".data")),
                                [](auto& s) { s.sh_addralign = 8192; });
         },
         ".data: alignment above 4096 bytes is not supported"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one case's damage out of the next.
        ObjectEditor object(Object("layout"));
        c.edit(object);
        std::vector<uint8_t> module;
        std::string error;
        EXPECT_FALSE(wbd::PackObject(object.Bytes(), module, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PackTest, SignedModuleVerifiesOnlyWithItsKey) {
    const wbd::KeyPair pair = wbd::MakeKeyPair();
    EXPECT_EQ(wbd::PublicKeyOf(pair.secretKey), pair.publicKey);
    const std::vector<uint8_t> body = {1, 2, 3};
    const std::vector<uint8_t> file = wbd::SignModule(body, pair.secretKey);
    // The trailer follows the 3 body bytes, so its 8-character marker fills positions 3 to 10.
    ASSERT_EQ(file.size(), 3 + wbd::kTrailerSize);
    EXPECT_EQ(std::string(file.begin() + 3, file.begin() + 11), "WBDSIG01");
    const wbd::SignedBody verified = wbd::VerifyModuleSignature(file, pair.publicKey);
    ASSERT_TRUE(verified.verified);
    EXPECT_EQ(std::vector<uint8_t>(verified.body.begin(), verified.body.end()), body);
    // The same intact file with an unrelated key: the result must depend on the key.
    EXPECT_FALSE(wbd::VerifyModuleSignature(file, wbd::MakeKeyPair().publicKey).verified);
}

TEST(PackTest, KeyFilesRoundTripAndAreNeverReplaced) {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/pack-test-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const wbd::KeyPair pair = wbd::MakeKeyPair();
    std::string error;
    ASSERT_TRUE(wbd::WriteNewKeyFile(folder + "/k.key", pair.secretKey, 0600, error)) << error;
    EXPECT_EQ(std::filesystem::status(folder + "/k.key").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Refused even though key and mode are the same, since the file already exists.
    EXPECT_FALSE(wbd::WriteNewKeyFile(folder + "/k.key", pair.secretKey, 0600, error));
    wbd::SecretKey read{};
    ASSERT_TRUE(wbd::ReadKeyFile(folder + "/k.key", read, error)) << error;
    EXPECT_EQ(read, pair.secretKey);
    wbd::PublicKey wrongSize{};
    // The buffer's size sets how many digits the file must hold, so a secret key file cannot be
    // read as a public key.
    EXPECT_FALSE(wbd::ReadKeyFile(folder + "/k.key", wrongSize, error));
    std::filesystem::remove_all(folder);
}

} // namespace
