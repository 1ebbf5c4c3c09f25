#pragma once
// A whole registry hive, or a part of it, as lines a test can compare as a set.
#include "platform/win/registry.h"

#include <set>
#include <string>

namespace testsupport {

// Every key below `path` of `hive` as a "path" line and every value as "path|name='text'" or
// "path|name=number", paths joined with "\".
std::set<std::string> DumpRegistry(platform::Hive hive, const std::string& path = "");

}  // namespace testsupport
