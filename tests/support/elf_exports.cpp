/*
 * Collects exported names from two sources so that they can be compared: the dynamic symbol table
 * of a built library and the "global:" part of a linker version script. The library is read whole
 * into memory and walked from the ELF header to the section headers, then to each dynamic symbol
 * table and the string table it links to. Both functions return sorted sets, and input that is
 * missing or lacks the expected structure gives an empty set, not an error.
 */
#include "tests/support/elf_exports.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <vector>

namespace testsupport {

std::set<std::string> DynamicExports(const std::string& libraryPath) {
    std::ifstream in(libraryPath, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::set<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 ||
        file[EI_CLASS] != ELFCLASS64)
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    // The section table must end inside the file before it is copied. With 64-byte headers, 30
    // sections at offset 1000 need a file of at least 2920 bytes.
    if (header.e_shoff + header.e_shnum * sizeof(Elf64_Shdr) > file.size()) return names;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), file.data() + header.e_shoff, header.e_shnum * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& section : sections) {
        // For a dynamic symbol table, sh_link is the index of the section that holds its names.
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        if (section.sh_offset + section.sh_size > file.size() ||
            strings.sh_offset + strings.sh_size > file.size())
            return {};
        // Only whole entries are read: at 24 bytes each, a section of 100 bytes gives the four at
        // 0, 24, 48 and 72.
        for (size_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, file.data() + section.sh_offset + at, sizeof symbol);
            const int binding = ELF64_ST_BIND(symbol.st_info);
            const int visibility = ELF64_ST_VISIBILITY(symbol.st_other);
            // Undefined symbols are imports. Unique binding is accepted beside global and weak
            // because g++ gives it to some template and inline statics, which other modules can
            // also bind to.
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size ||
                (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) ||
                (visibility != STV_DEFAULT && visibility != STV_PROTECTED))
                continue;
            names.insert(file.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

std::set<std::string> MapExports(const std::string& mapPath) {
    std::ifstream in(mapPath);
    std::stringstream text;
    text << in.rdbuf();
    // Comments out, then the words between "global:" and "local:".
    const std::string script = std::regex_replace(text.str(), std::regex(R"(/\*[\s\S]*?\*/)"), "");
    const size_t global = script.find("global:");
    const size_t local = script.find("local:");
    std::set<std::string> names;
    if (global == std::string::npos) return names;
    // 7 is the length of "global:". Without a "local:" part the list runs to the end of the
    // script.
    const std::string list = script.substr(
        global + 7, local == std::string::npos ? std::string::npos : local - global - 7);
    const std::regex name(R"([A-Za-z_][A-Za-z0-9_]*)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), name);
         it != std::sregex_iterator(); ++it)
        names.insert(it->str());
    return names;
}

}  // namespace testsupport
