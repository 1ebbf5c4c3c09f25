// The registrar script parser: any text with the replacements the toolbar uses. Only parsed,
// never run: running writes the registry.
#include "platform/win/com/registrar.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    const platform::Replacements replacements = {{"MODULE", "/opt/vault core/libFormBand.so"}};
    std::string error;
    platform::RegistrarScript::Parse(script, replacements, &error);
    return 0;
}
