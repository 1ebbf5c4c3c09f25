#pragma once
// The library's wiping with the user in view: the configured pass count, and a progress window
// with a Cancel button unless the wipe is quiet (the wiping itself is core/tools/file_wipe.h).
#include "core/tools/file_wipe.h"

#include <string>

namespace vc {

// The wiping routine the rest of the library calls: `passCount` -1 means the configured count
// (Options/wipecount). Unless `quiet`, a progress window with a Cancel button shows the passes.
// True when the file was wiped and deleted.
bool WipeFileSecurely(const std::string& path, bool quiet, int passCount);
WipeResult WipeFileWithProgress(const std::string& path, bool quiet, int passCount);

// The WipeFile export: a file dialog, then WipeChosenFile.
void RunWipeFile();
// A missing file is reported; otherwise, once the user confirms, the file is wiped with the
// configured pass count and a progress window, and a failed or cancelled wipe is reported.
void WipeChosenFile(const std::string& path);

}  // namespace vc
