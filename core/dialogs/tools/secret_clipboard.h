#pragma once
// Copying a secret (a generated password) to the clipboard for a short while: after the delay
// the clipboard is emptied, unless something else was copied in the meantime, which is then
// left alone. Only a digest of the secret is kept for that comparison.
#include <wx/string.h>

namespace vc {

// Puts `secret` on the clipboard and, for `seconds` > 0, clears it after that many seconds.
// A later call replaces an earlier pending clear. False when the clipboard could not be opened.
bool CopySecretToClipboard(const wxString& secret, int seconds);
// Empties the clipboard now if it still holds the secret copied last; anything copied since is
// left alone.
void ClearSecretFromClipboard();

}  // namespace vc
