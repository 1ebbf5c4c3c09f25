#pragma once
// The shell's special folders, by their Windows numbers, mapped to the XDG folders of the
// current user. Only the folders the system asks for are known.
#include <string>

namespace platform {

constexpr int CSIDL_PERSONAL = 5;        // the documents folder
constexpr int CSIDL_LOCAL_APPDATA = 28;  // the user's application data

// The folder's path ending with "/", or "" for an unknown number or when it cannot be found
// (no HOME). 28: $XDG_DATA_HOME, else ~/.local/share. 5: $XDG_DOCUMENTS_DIR, else the
// XDG_DOCUMENTS_DIR entry of user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config), else
// ~/Documents. Relative paths in the variables are ignored, as XDG asks. The folder need not
// exist yet.
std::string GetSpecialFolderPath(int folderId);

}  // namespace platform
