// VaultCore: the command-line host program. It creates databases and users and holds a
// logged-on session, writing what the core library expects of its host.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "Usage: VaultCore COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  --help                 show this text\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, stdout);
        return argc < 2 ? 1 : 0;
    }
    std::fprintf(stderr, "VaultCore: unknown command \"%s\" (see VaultCore --help)\n", argv[1]);
    return 1;
}
