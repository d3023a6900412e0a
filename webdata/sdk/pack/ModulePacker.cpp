/*
 * Turns the bytes of an ELF object into a module in four steps that depend on their order.
 * ReadSections copies the section headers and finds the symbol table, Layout gives allocated
 * sections their offsets in the image, LinkEntry writes the opening jump, and Relocate patches
 * references or records them for the loader. The steps share one Packer, whose `placement` turns
 * symbols and relocation places into image offsets. A failing step leaves a message in `error` and
 * ends the run before a module is written.
 */
#include "webdata/sdk/pack/ModulePacker.h"

#include "webdata/pages/loader/FunctionNames.h"
#include "webdata/pages/loader/ModuleFormat.h"

#include <cstring>
#include <elf.h>
#include <optional>

namespace wbd {
namespace {

constexpr uint64_t kDataAlignment = 4096;
constexpr uint32_t kTrampolineSize = 16; // jmp rel32 to WbdEntry, padded with int3
constexpr std::string_view kEntryName = "WbdEntry";

// Rounds up to a multiple: 4097 with 4096 gives 8192, and 8192 stays. ELF writes no alignment as 0
// or 1, and 0 would divide by zero.
uint64_t AlignUp(uint64_t value, uint64_t alignment) {
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

// Reads the object's structures with bounds checks; an object file is outside input.
class ObjectFile {
public:
    explicit ObjectFile(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    template <typename T> bool Read(uint64_t offset, T& out) const {
        // Written as a subtraction because offset + sizeof(T) could wrap for an offset near 2^64
        // and pass the test.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T))
            return false;
        std::memcpy(&out, bytes_.data() + offset, sizeof(T));
        return true;
    }
    bool Contains(uint64_t offset, uint64_t size) const {
        return offset <= bytes_.size() && bytes_.size() - offset >= size;
    }
    // Makes no check itself; callers establish the range with Contains first.
    const uint8_t* At(uint64_t offset) const { return bytes_.data() + offset; }
    // A NUL-terminated name inside a string table section.
    std::optional<std::string_view> Name(const Elf64_Shdr& table, uint64_t offset) const {
        if (offset >= table.sh_size || !Contains(table.sh_offset, table.sh_size))
            return std::nullopt;
        const char* start = reinterpret_cast<const char*>(At(table.sh_offset + offset));
        // The search ends with the table, so a name without a NUL yields none instead of running
        // into the bytes that follow.
        const void* end = std::memchr(start, 0, table.sh_size - offset);
        if (!end)
            return std::nullopt;
        return std::string_view(start, std::size_t(static_cast<const char*>(end) - start));
    }

private:
    // Not a copy: the names handed out point into these bytes, so the caller's buffer must outlive
    // them.
    std::span<const uint8_t> bytes_;
};

// The state of one run over one object. imageSize counts the module's extent in memory and `image`
// holds the bytes to store; zero-initialised data advances imageSize alone.
struct Packer {
    Packer(const ObjectFile& object, std::string& error) : object(object), error(error) {}

    const ObjectFile& object;
    std::string& error;
    std::vector<Elf64_Shdr> sections;
    // Indexed like `sections`. None means that the section is left out: symbols in it cannot be
    // resolved and its relocations are skipped.
    std::vector<std::optional<uint64_t>> placement; // image offset of each packed section
    Elf64_Shdr symbolTable{};
    Elf64_Shdr symbolNames{};
    std::vector<uint8_t> image; // stored bytes
    uint64_t imageSize = 0;
    uint32_t codeLength = 0;
    uint64_t dataStart = 0;
    std::vector<Relocation> relocations;

    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }

    std::string SectionName(std::size_t index) const {
        if (index >= sections.size())
            return "section " + std::to_string(index);
        const Elf64_Shdr* names = nullptr;
        Elf64_Ehdr header{};
        if (object.Read(0, header) && header.e_shstrndx < sections.size())
            names = &sections[header.e_shstrndx];
        std::optional<std::string_view> name;
        if (names)
            name = object.Name(*names, sections[index].sh_name);
        return name ? std::string(*name) : "section " + std::to_string(index);
    }

    bool ReadSections() {
        Elf64_Ehdr header{};
        if (!object.Read(0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
            return Fail("not an ELF file");
        if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
            header.e_machine != EM_X86_64)
            return Fail("not an x86-64 object");
        if (header.e_type != ET_REL)
            return Fail("not a relocatable object (compile with -c)");
        if (header.e_shentsize != sizeof(Elf64_Shdr))
            return Fail("unexpected section header size");
        sections.resize(header.e_shnum);
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (!object.Read(header.e_shoff + i * sizeof(Elf64_Shdr), sections[i]))
                return Fail("section table cut short");
        placement.assign(sections.size(), std::nullopt);
        bool haveSymbols = false;
        for (const Elf64_Shdr& section : sections) {
            if (section.sh_type != SHT_SYMTAB)
                continue;
            // SymbolAt looks up relocation symbols in this one table without consulting the
            // relocation section's sh_link, which is correct only while there is a single table.
            if (haveSymbols)
                return Fail("more than one symbol table");
            if (section.sh_link >= sections.size() || section.sh_entsize != sizeof(Elf64_Sym))
                return Fail("malformed symbol table");
            symbolTable = section;
            symbolNames = sections[section.sh_link];
            haveSymbols = true;
        }
        if (!haveSymbols)
            return Fail("no symbol table");
        return true;
    }

    // Places one group of sections at the end of the image; stored groups grow `image`.
    bool Place(bool wanted(const Elf64_Shdr&), bool stored) {
        // An unstored group has to come after the stored ones, or the resize below would write its
        // zeros into the file.
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const Elf64_Shdr& section = sections[i];
            if (!(section.sh_flags & SHF_ALLOC) || !wanted(section))
                continue;
            if (section.sh_size == 0) { // compilers emit empty .data and .bss; they take no room
                placement[i] = imageSize;
                continue;
            }
            // The loader maps the image on a page boundary; a larger alignment could not be kept.
            if (section.sh_addralign > kDataAlignment)
                return Fail(SectionName(i) + ": alignment above 4096 bytes is not supported");
            const uint64_t offset = AlignUp(imageSize, section.sh_addralign);
            // The size is tested alone first, since a size near 2^64 would make the sum wrap to a
            // small number and pass.
            if (section.sh_size > UINT32_MAX || offset + section.sh_size > UINT32_MAX)
                return Fail("the image would pass 4 GB");
            placement[i] = offset;
            imageSize = offset + section.sh_size;
            if (stored) {
                if (!object.Contains(section.sh_offset, section.sh_size))
                    return Fail(SectionName(i) + " is cut short");
                // Fills the alignment gap with zeros. For the first data section it reaches from
                // the end of the code to the page boundary, for example from 300 to 4096.
                image.resize(std::size_t(offset), 0);
                image.insert(image.end(), object.At(section.sh_offset),
                             object.At(section.sh_offset) + section.sh_size);
            }
        }
        return true;
    }

    // Refuses unsupported sections before placing any. An allocated section then fits exactly one
    // of the three groups: NOBITS makes it zero data, otherwise the execute flag decides between
    // code and data, so read-only constants land among the data.
    bool Layout() {
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const Elf64_Shdr& section = sections[i];
            if (!(section.sh_flags & SHF_ALLOC))
                continue;
            if (section.sh_flags & SHF_TLS)
                return Fail(SectionName(i) + ": thread-local data is not supported");
            if (section.sh_type == SHT_INIT_ARRAY || section.sh_type == SHT_FINI_ARRAY ||
                section.sh_type == SHT_PREINIT_ARRAY)
                return Fail(SectionName(i) + ": constructors and destructors are never run");
        }
        // Reserved before any code is placed, so no symbol resolves below offset 16. LinkEntry
        // overwrites five of these bytes and the other eleven stay int3.
        image.assign(kTrampolineSize, 0xCC);
        imageSize = kTrampolineSize;
        static constexpr auto isCode = [](const Elf64_Shdr& s) {
            return (s.sh_flags & SHF_EXECINSTR) && s.sh_type != SHT_NOBITS;
        };
        static constexpr auto isData = [](const Elf64_Shdr& s) {
            return !(s.sh_flags & SHF_EXECINSTR) && s.sh_type != SHT_NOBITS;
        };
        static constexpr auto isZeroData = [](const Elf64_Shdr& s) { return s.sh_type == SHT_NOBITS; };
        if (!Place(isCode, true))
            return false;
        codeLength = uint32_t(imageSize);
        // Code pages become read+execute and data pages read+write, so data starts on a page of its own.
        dataStart = AlignUp(imageSize, kDataAlignment);
        const uint64_t codeEnd = imageSize;
        imageSize = dataStart;
        // With 300 bytes of code and nothing but an 8192-byte zero buffer, the buffer goes to
        // 4096, imageSize ends at 12288 and `image` still holds 300 bytes.
        if (!Place(isData, true) || !Place(isZeroData, false))
            return false;
        if (imageSize == dataStart) // no data at all: nothing to keep apart from the code
            imageSize = codeEnd;
        return true;
    }

    struct Symbol {
        std::string_view name;
        Elf64_Sym entry{};
    };

    // Refuses index 0, ELF's reserved null symbol, as well as indexes past the table. An
    // unreadable name is no failure here and becomes empty.
    std::optional<Symbol> SymbolAt(uint64_t index) {
        Symbol symbol;
        if (index == 0 || index >= symbolTable.sh_size / sizeof(Elf64_Sym) ||
            !object.Read(symbolTable.sh_offset + index * sizeof(Elf64_Sym), symbol.entry)) {
            Fail("bad symbol index " + std::to_string(index));
            return std::nullopt;
        }
        const auto name = object.Name(symbolNames, symbol.entry.st_name);
        symbol.name = name ? *name : std::string_view();
        if (ELF64_ST_TYPE(symbol.entry.st_info) == STT_SECTION && symbol.entry.st_shndx < sections.size())
            symbol.name = {}; // named by its section below when needed
        return symbol;
    }

    // The image offset of a defined symbol, or none with a message.
    std::optional<uint64_t> Resolve(const Symbol& symbol) {
        const uint16_t index = symbol.entry.st_shndx;
        if (index == SHN_COMMON) {
            Fail(std::string(symbol.name) + " is a common symbol (compile with -fno-common)");
            return std::nullopt;
        }
        // Reserved indexes such as SHN_ABS lie above any ordinary section count and end here too.
        // The bounds test must come before the use of `placement`.
        if (index == SHN_UNDEF || index >= sections.size() || !placement[index]) {
            Fail(std::string(symbol.name.empty() ? SectionName(index) : symbol.name) +
                 " is not in the packed image");
            return std::nullopt;
        }
        // Equality is allowed, because a symbol may mark the end of its section.
        if (symbol.entry.st_value > sections[index].sh_size) {
            Fail(std::string(symbol.name) + " lies outside its section");
            return std::nullopt;
        }
        return *placement[index] + symbol.entry.st_value;
    }

    void Put32(uint64_t offset, uint32_t value) { std::memcpy(image.data() + offset, &value, 4); }

    // Handles one relocation whose field lies at image offset `place`. Distances inside the image
    // do not change when it is loaded elsewhere, so they are written now; absolute addresses and
    // outside functions become records.
    bool ApplyOne(const Elf64_Rela& rela, uint64_t place, const std::string& where) {
        const uint32_t type = uint32_t(ELF64_R_TYPE(rela.r_info));
        const auto symbol = SymbolAt(ELF64_R_SYM(rela.r_info));
        if (!symbol)
            return false;
        // Target and place are below 4 GB, so a 32-bit addend keeps the 64-bit sums below from
        // overflowing.
        if (rela.r_addend < INT32_MIN || rela.r_addend > INT32_MAX)
            return Fail(where + ": addend out of range");
        const uint64_t width = type == R_X86_64_64 ? 8 : 4;
        // Checks the whole field, not just its first byte: with 5000 stored bytes, a 4-byte field
        // at 4998 would end at 5002 and is refused.
        if (place + width > image.size())
            return Fail(where + ": relocation outside the stored image");
        const bool undefined = symbol->entry.st_shndx == SHN_UNDEF;
        const std::string name(symbol->name);
        switch (type) {
        case R_X86_64_32:
        case R_X86_64_32S:
        case R_X86_64_64: {
            if (undefined)
                return Fail(where + ": the address of " + name +
                            " is taken; host and runtime functions can only be called");
            const auto target = Resolve(*symbol);
            if (!target)
                return false;
            // The field is cleared because the record carries the target: addend 4 on data placed
            // at 4096 gives the value 4100.
            std::memset(image.data() + place, 0, width);
            relocations.push_back(
                {uint8_t(RelocationType::Absolute), uint32_t(*target + rela.r_addend), uint32_t(place)});
            return true;
        }
        case R_X86_64_PC32:
        case R_X86_64_PLT32: {
            if (!undefined) {
                const auto target = Resolve(*symbol);
                if (!target)
                    return false;
                // The processor counts from the end of the 4-byte field, which the usual addend of
                // -4 allows for. A call field at 100 with target 200 stores 200 - 4 - 100 = 96,
                // and 104 + 96 is 200.
                const int64_t distance = int64_t(*target) + rela.r_addend - int64_t(place);
                if (distance < INT32_MIN || distance > INT32_MAX)
                    return Fail(where + ": relative reference out of range");
                Put32(place, uint32_t(distance));
                return true;
            }
            // For a symbol outside the object, PLT32 is what marks a call, so a PC32 reference is
            // refused.
            if (type != R_X86_64_PLT32)
                return Fail(where + ": " + name +
                            " is used as data; host and runtime functions can only be called");
            // The loader adds function - (place + 4); the call wants function + addend - place.
            const uint32_t word = uint32_t(rela.r_addend + 4);
            // With the usual addend of -4 the stored word is 0. Host functions are looked up
            // before runtime functions.
            if (const auto host = FindHostFunction(name)) {
                Put32(place, word);
                relocations.push_back({uint8_t(RelocationType::HostCall), *host, uint32_t(place)});
                return true;
            }
            if (const auto runtime = FindRuntimeFunction(name)) {
                Put32(place, word);
                relocations.push_back({uint8_t(RelocationType::RuntimeCall), *runtime, uint32_t(place)});
                return true;
            }
            return Fail(where + ": " + name + " is neither a host function nor a runtime function");
        }
        default:
            return Fail(where + ": relocation type " + std::to_string(type) +
                        (name.empty() ? "" : " against " + name) + " is not supported");
        }
    }

    bool Relocate() {
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const Elf64_Shdr& section = sections[i];
            if (section.sh_type != SHT_RELA && section.sh_type != SHT_REL)
                continue;
            if (section.sh_info >= sections.size() || !placement[section.sh_info])
                continue; // relocations of sections that are not packed, such as debug information
            // Tested after the skip above, so a REL section matters only when it applies to a
            // packed section.
            if (section.sh_type == SHT_REL)
                return Fail(SectionName(i) + ": REL relocations are not supported");
            if (sections[section.sh_info].sh_type == SHT_NOBITS)
                return Fail(SectionName(i) + " relocates zero-initialised data");
            const uint64_t count = section.sh_size / sizeof(Elf64_Rela);
            for (uint64_t r = 0; r < count; ++r) {
                Elf64_Rela rela{};
                if (!object.Read(section.sh_offset + r * sizeof(Elf64_Rela), rela))
                    return Fail(SectionName(i) + " is cut short");
                const std::string where = SectionName(section.sh_info) + "+" + std::to_string(rela.r_offset);
                if (rela.r_offset > sections[section.sh_info].sh_size)
                    return Fail(where + ": relocation outside its section");
                // r_offset counts from the start of its section: 8 in a section placed at 4096
                // becomes 4104.
                if (!ApplyOne(rela, *placement[section.sh_info] + rela.r_offset, where))
                    return false;
            }
        }
        return true;
    }

    // Points the jump at the first defined symbol named WbdEntry, passing over undefined ones. It
    // needs the placement and codeLength that Layout sets.
    bool LinkEntry() {
        const uint64_t count = symbolTable.sh_size / sizeof(Elf64_Sym);
        for (uint64_t i = 1; i < count; ++i) {
            const auto symbol = SymbolAt(i);
            if (!symbol)
                return false;
            if (symbol->name != kEntryName || symbol->entry.st_shndx == SHN_UNDEF)
                continue;
            if (ELF64_ST_TYPE(symbol->entry.st_info) != STT_FUNC)
                return Fail("WbdEntry is not a function");
            const auto target = Resolve(*symbol);
            if (!target)
                return false;
            if (*target >= codeLength)
                return Fail("WbdEntry is not in the code");
            image[0] = 0xE9; // jmp rel32
            // The distance counts from the end of the 5-byte jump, so an entry at 48 stores 43.
            // Code starts at 16, so the difference stays positive.
            Put32(1, uint32_t(*target - 5));
            return true;
        }
        return Fail("no function WbdEntry");
    }
};

} // namespace

// The chain stops at the first refusal, and `module` is assigned only after all four steps
// succeed, so a failure leaves it untouched.
bool PackObject(std::span<const uint8_t> objectBytes, std::vector<uint8_t>& module, std::string& error) {
    const ObjectFile object(objectBytes);
    Packer packer(object, error);
    if (!packer.ReadSections() || !packer.Layout() || !packer.LinkEntry() || !packer.Relocate())
        return false;
    Module layout;
    layout.imageSize = uint32_t(packer.imageSize);
    layout.entryOffset = 0;
    const uint32_t stored = uint32_t(packer.image.size());
    // Without stored data, `image` ends with the code and dataStart may lie past it; the smaller
    // value keeps the data size below at 0 instead of wrapping.
    const uint32_t dataStart = uint32_t(std::min<uint64_t>(packer.dataStart, stored));
    // Taken before the moves below empty the vectors. With 300 bytes of code, 100 of data at 4096
    // and an 8192-byte buffer aligned to 4224, the first three sizes are 300, 100 and 8220; the
    // last includes 28 bytes of alignment, and the gap after the code is in none.
    layout.sectionSizes = {packer.codeLength, stored - dataStart, layout.imageSize - stored,
                           uint32_t(packer.relocations.size() * kRelocationSize)};
    layout.image = std::move(packer.image);
    layout.relocations = std::move(packer.relocations);
    module = EncodeModule(layout);
    return true;
}

} // namespace wbd
