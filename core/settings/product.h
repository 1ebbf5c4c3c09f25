#pragma once
// The product's names, files and settings sections, which every part of the library shares,
// and the folder the library's own files are looked for in.
#include "exports/vault_core.h"

#include <string>

namespace vc {

inline constexpr char kProductName[] = "Zorvane Vidazave Dodazid";
inline constexpr char kProductWord[] = "Zorvane";
// Our binaries, all looked for in the library's own folder.
inline constexpr const auto& kLibraryFileName = exports::kCoreLibraryFileName;
inline constexpr const auto& kHostFileName = exports::kHostFileName;
inline constexpr const auto& kToolbarFileName = exports::kToolbarFileName;
// The help book (a wxHTML help project), relative to the library's folder.
inline constexpr char kHelpFileName[] = "help/VaultCore.hhp";
// Stored times: always UTC when written.
inline constexpr char kDateTimeFormat[] = "%m/%d/%Y %H:%M:%S";
inline constexpr char kSectionGeneral[] = "General";
inline constexpr char kSectionBackUp[] = "BackUp";
inline constexpr char kDatabaseExtension[] = "spm";
inline constexpr char kBackupExtension[] = ".buspm";
// The backup folder in the documents folder when the options name none.
inline constexpr char kDefaultBackupFolder[] = "Zorvane BackUp";
// Where the profile calls of the application go (the current user's software key).
inline constexpr char kRegistryKeyBase[] = "Brontigo\\Vidazave Dodazid";
inline constexpr char kProfileName[] = "Zorvane Vidazave Dodazid";

// The folder of the library's own file (or of the program it is linked into), ending "/".
std::string LibraryFolder();

}  // namespace vc
