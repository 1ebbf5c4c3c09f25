#include "platform/os/version_note.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform {
namespace {

// The file's bytes are outside input: every offset and size is checked against the file.
class ElfFile {
public:
    explicit ElfFile(const std::string& path) : in_(path, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = static_cast<uint64_t>(std::max<std::streamoff>(0, in_.tellg()));
        }
    }

    bool Read(uint64_t offset, uint64_t length, void* into) {
        if (!in_ || offset > size_ || length > size_ - offset) return false;
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(static_cast<char*>(into), static_cast<std::streamsize>(length));
        return static_cast<bool>(in_);
    }
    uint64_t size() const { return size_; }

private:
    std::ifstream in_;
    uint64_t size_ = 0;
};

struct Decoder {
    bool swap;
    uint16_t U16(uint16_t v) const { return swap ? __builtin_bswap16(v) : v; }
    uint32_t U32(uint32_t v) const { return swap ? __builtin_bswap32(v) : v; }
    uint64_t U64(uint64_t v) const { return swap ? __builtin_bswap64(v) : v; }
};

struct Section {
    uint32_t type;
    uint64_t offset;
    uint64_t size;
};

// The section headers, in a class-neutral form.
template <class Ehdr, class Shdr>
bool ReadSections(ElfFile& file, const Decoder& d, std::vector<Section>* sections) {
    Ehdr header;
    if (!file.Read(0, sizeof header, &header)) return false;
    const uint64_t tableOffset = d.U64(header.e_shoff);
    const uint16_t count = d.U16(header.e_shnum);
    if (tableOffset == 0 || count == 0 || d.U16(header.e_shentsize) != sizeof(Shdr)) return false;
    for (uint16_t i = 0; i < count; ++i) {
        Shdr s;
        if (!file.Read(tableOffset + uint64_t(i) * sizeof(Shdr), sizeof s, &s)) return false;
        sections->push_back({d.U32(s.sh_type), d.U64(s.sh_offset), d.U64(s.sh_size)});
    }
    return true;
}

// Walks the notes of one SHT_NOTE section looking for ours.
bool FindNote(ElfFile& file, const Decoder& d, const Section& section, FileVersion* out) {
    if (section.size > file.size()) return false;
    std::vector<unsigned char> bytes(section.size);
    if (!file.Read(section.offset, section.size, bytes.data())) return false;
    auto padded = [](uint64_t n) { return (n + 3) & ~uint64_t(3); };
    uint64_t at = 0;
    while (bytes.size() - at >= 12) {
        uint32_t word[3];
        std::memcpy(word, bytes.data() + at, sizeof word);
        const uint64_t nameSize = d.U32(word[0]), descSize = d.U32(word[1]);
        const uint32_t type = d.U32(word[2]);
        const uint64_t name = at + 12, desc = name + padded(nameSize);
        if (desc > bytes.size() || padded(descSize) > bytes.size() - desc) return false;
        if (type == kVersionNoteType && nameSize == sizeof(kVersionNoteOwner) &&
            std::memcmp(bytes.data() + name, kVersionNoteOwner, nameSize) == 0 &&
            descSize == 4 * sizeof(uint16_t)) {
            uint16_t numbers[4];
            std::memcpy(numbers, bytes.data() + desc, sizeof numbers);
            *out = {d.U16(numbers[0]), d.U16(numbers[1]), d.U16(numbers[2]), d.U16(numbers[3])};
            return true;
        }
        at = desc + padded(descSize);
    }
    return false;
}

}  // namespace

bool ReadVersionNote(const std::string& path, FileVersion* out) {
    ElfFile file(path);
    unsigned char ident[EI_NIDENT];
    if (!file.Read(0, sizeof ident, ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return false;
    const bool fileLittle = ident[EI_DATA] == ELFDATA2LSB;
    if (!fileLittle && ident[EI_DATA] != ELFDATA2MSB) return false;
    const Decoder d{fileLittle != (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)};

    std::vector<Section> sections;
    bool read = false;
    if (ident[EI_CLASS] == ELFCLASS64)
        read = ReadSections<Elf64_Ehdr, Elf64_Shdr>(file, d, &sections);
    else if (ident[EI_CLASS] == ELFCLASS32)
        read = ReadSections<Elf32_Ehdr, Elf32_Shdr>(file, d, &sections);
    if (!read) return false;
    for (const Section& s : sections)
        if (s.type == SHT_NOTE && FindNote(file, d, s, out)) return true;
    return false;
}

}  // namespace platform
