// A paired extension's requests, as the native host answers them: the request inside the box
// is the input (any JSON, or none), sealed with the extension's key under the channel's
// session and the next number, so that it passes the channel and reaches the actions over a
// logged-on database and the real core library. Every answer must be a JSON text. The file
// is put back after each request; the session is started again after a "lock". Without a
// display the actions that show a window answer that there is none.
#include "browser/native_host/native_host.h"
#include "browser/native_host/secure_channel.h"
#include "core/storage/template_database.h"
#include "platform/os/canonical_path.h"
#include "platform/os/module_path.h"
#include "tests/fuzz/fuzz_home.h"
#include "session_client/core_binding.h"
#include "session_client/shared_session.h"

#include <dlfcn.h>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Extension {
    unsigned char publicKey[crypto_box_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_box_SECRETKEYBYTES];
    unsigned char hostKey[crypto_box_PUBLICKEYBYTES] = {};
    std::string session;
    int64_t number = 0;

    std::string Seal(const std::string& plain) const {
        unsigned char nonce[crypto_box_NONCEBYTES];
        randombytes_buf(nonce, sizeof nonce);
        std::vector<unsigned char> box(plain.size() + crypto_box_MACBYTES);
        if (crypto_box_easy(box.data(), reinterpret_cast<const unsigned char*>(plain.data()),
                            plain.size(), nonce, hostKey, secretKey) != 0)
            std::abort();
        return json{{"nonce", nativehost::Base64(nonce, sizeof nonce)},
                    {"box", nativehost::Base64(box.data(), box.size())}}
            .dump();
    }
    json Open(const std::string& answer) const {
        const json reply = json::parse(answer);
        const auto box = nativehost::FromBase64(reply.value("box", ""));
        unsigned char nonce[crypto_box_NONCEBYTES];
        if (!box || box->size() < crypto_box_MACBYTES ||
            !nativehost::FromBase64(reply.value("nonce", ""), nonce, sizeof nonce))
            return nullptr;
        std::string plain(box->size() - crypto_box_MACBYTES, '\0');
        if (crypto_box_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 reinterpret_cast<const unsigned char*>(box->data()), box->size(),
                                 nonce, hostKey, secretKey) != 0)
            return nullptr;
        return json::parse(plain);
    }
};

Extension extension;
std::unique_ptr<formband::CoreBinding> binding;
std::unique_ptr<nativehost::NativeHost> host;
std::string database, pristine, fileKey;

void StartSession() {
    formband::StartSharedSession(1, fileKey, platform::CanonicalPath(database));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& home = fuzzing::FuzzHome();
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (sodium_init() < 0) std::abort();
    database = home + "/vault.spm";
    pristine = home + "/pristine.spm";
    if (!vc::CreateProtectedDatabase(pristine, nullptr, &fileKey)) std::abort();
    fs::copy_file(pristine, database, fs::copy_options::overwrite_existing);
    const std::string settings = home + "/VaultCore.ini";
    platform::WritePrivateProfileString("Options", "iedbpath", database, settings);
    binding = std::make_unique<formband::CoreBinding>(
        platform::ModuleFolderOf(reinterpret_cast<const void*>(&LLVMFuzzerInitialize)) + "../bin/",
        settings);
    // Loaded once for good: the host loads and frees it for each request, and the fuzzer's
    // coverage of a freed library would point into memory that is gone.
    if (!dlopen(binding->CoreLibraryPath().c_str(), RTLD_NOW)) std::abort();
    StartSession();
    std::atexit([] {
        host.reset();
        formband::StartSharedSession(formband::kNoUser, "", "");
    });

    crypto_box_keypair(extension.publicKey, extension.secretKey);
    host = std::make_unique<nativehost::NativeHost>(
        home + "/pairing.json", *binding, [](const nativehost::PairingQuestion&) { return true; });
    const json paired = json::parse(host->Answer(
        json{{"pair", nativehost::Base64(extension.publicKey, sizeof extension.publicKey)}}
            .dump()));
    if (!nativehost::FromBase64(paired.value("paired", ""), extension.hostKey,
                                sizeof extension.hostKey))
        std::abort();
    const json hello = extension.Open(host->Answer(
        extension.Seal(json{{"action", "hello"}, {"seq", ++extension.number}}.dump())));
    if (!hello.is_object() || !hello.contains("session")) std::abort();
    extension.session = hello["session"].get<std::string>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    json request = json::parse(text, nullptr, false);
    std::string inside = text;
    if (request.is_object()) {
        // A new session would refuse every later request: "hello" is answered as it comes.
        if (request.value("action", json()).is_string() && request["action"] == "hello") return -1;
        request["session"] = extension.session;
        request["seq"] = ++extension.number;
        inside = request.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    const std::string answer = host->Answer(extension.Seal(inside));
    if (!json::accept(answer)) __builtin_trap();  // every answer is JSON

    fs::copy_file(pristine, database, fs::copy_options::overwrite_existing);
    if (!formband::SharedSessionAlive()) StartSession();
    return 0;
}
