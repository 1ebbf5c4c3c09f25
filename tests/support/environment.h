#pragma once
// Every test program runs with HOME, the XDG folders and the registry folder pointed at a
// fresh temporary folder (made by the shared test main), so no test touches the real ones.
#include <string>

namespace testsupport {

// The temporary folder of this test process, ending without "/". Removed when the process ends.
const std::string& TestRoot();

// Writes the lowest cost of the key derivation into the settings file, as every suite starts:
// a test that replaces the settings file calls it again before it makes keys.
void WriteCheapKeyCost();

// A new empty folder under TestRoot(), named after `hint`.
std::string MakeTempDir(const std::string& hint);

// Writes `bytes` to `path`, replacing it. Returns false when the file cannot be written.
bool WriteFile(const std::string& path, const std::string& bytes);

// The whole file, or an empty text when it cannot be read.
std::string ReadFile(const std::string& path);

// Makes a database file read-only for SQLite: its write version is set beyond what SQLite
// knows, which (unlike file modes) also holds when the tests run as root; the mode becomes 0444
// as well. Fails the current test when the file cannot be rewritten.
void MakeReadOnly(const std::string& path);

}  // namespace testsupport
