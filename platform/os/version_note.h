#pragma once
// The file version of our binaries: four 16-bit numbers (major, minor, build, fourth) kept in
// an ELF note that each binary carries from build time, and read back from the file on disk
// without running or loading it.
//
// Each binary's main source embeds the build version once, at namespace scope:
//   VC_EMBED_BUILD_VERSION();
// with VC_VERSION_MAJOR, _MINOR, _BUILD and _FOURTH defined by the build (see
// cmake/components.cmake, vc_embed_version). VC_EMBED_VERSION(2, 1, 345, 0) embeds given
// numbers instead.
#include <cstdint>
#include <string>

namespace platform {

struct FileVersion {
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t build = 0;
    uint16_t fourth = 0;
};

// The note's layout: an ELF note owned by "VaultCore" of type 1 whose descriptor is the four
// numbers as 16-bit integers in the file's byte order.
constexpr char kVersionNoteOwner[] = "VaultCore";
constexpr uint32_t kVersionNoteType = 1;

struct VersionNoteRecord {
    uint32_t nameSize = sizeof(kVersionNoteOwner);
    uint32_t descSize = 4 * sizeof(uint16_t);
    uint32_t type = kVersionNoteType;
    char owner[12] = "VaultCore";  // sizeof(kVersionNoteOwner) padded to 4 bytes
    uint16_t numbers[4];
};
static_assert(sizeof(VersionNoteRecord) == 32, "ELF note layout");

// Reads the version note from the ELF file at `path` (32- or 64-bit, either byte order).
// Returns false, leaving `out` untouched, when the file cannot be read, is no ELF file or
// carries no version note.
bool ReadVersionNote(const std::string& path, FileVersion* out);

}  // namespace platform

// The note goes into a section of its own whose name starts with ".note", which makes it an
// SHT_NOTE section; "used" keeps it although nothing refers to it.
#define VC_EMBED_VERSION(major, minor, build, fourth)                                          \
    __attribute__((section(".note.vaultcore.version"), used,                                   \
                   aligned(4))) static const ::platform::VersionNoteRecord vc_version_note = { \
        sizeof(::platform::kVersionNoteOwner),                                                 \
        4 * sizeof(uint16_t),                                                                  \
        ::platform::kVersionNoteType,                                                          \
        "VaultCore",                                                                           \
        {(major), (minor), (build), (fourth)}}

#define VC_EMBED_BUILD_VERSION() \
    VC_EMBED_VERSION(VC_VERSION_MAJOR, VC_VERSION_MINOR, VC_VERSION_BUILD, VC_VERSION_FOURTH)
