#pragma once
// The library's small utility exports: file versions, special folders, help, field-name
// translation and the about box. Exported by name (see core/VaultCore.map); none throws.
#include <cstdint>
#include <string>

extern "C" {

// The version of the file `fileName` in the library's folder: 1 and the four parts, or 0 with
// the outputs untouched when the file has no readable version.
int32_t GetAppVersion(int32_t* major, int32_t* minor, int32_t* build, int32_t* fourth,
                      std::string fileName);

// The special folder `folderId` (28: application data, 5: documents) ending with "/", or "".
void GetFolderPathEx(int32_t folderId, std::string* path);

// Opens the help book at `contextId`; returns what the help viewer returns (1 shown, 0 not).
int32_t OpenHelpFile(int32_t contextId);

// Renames the fixed fields of the database after the translation for `languageId` (1036
// French, 1049 Russian) found in the library's folder; other languages change nothing.
void UpdateFieldsName(int32_t languageId, std::string databasePath);

// Shows the about box; the text is not used.
void RunAboutDlg(std::string text);
}

namespace vc {

// The translation file of a language in the library's folder, or "" for other languages.
std::string FieldNamesFile(int32_t languageId);

}  // namespace vc
