#pragma once
// Where a test finds what the build made and the source tree it was made from. Both are looked
// up when the test runs, so that no path of one checkout is compiled into the tests and the
// compiler cache serves every checkout alike.
#include <string>

namespace testsupport {

// The folder of the running test program, which holds every built program and library
// (build/bin), without a trailing "/".
const std::string& BinDir();

// The root of the source tree the build was configured from, without a trailing "/": named in
// the file "source_dir" beside the build's bin folder. Fails the program when that is missing.
const std::string& SourceDir();

}  // namespace testsupport
