// A message from the browser to the native host, as the host takes it apart: the nesting
// check, the JSON parser, the enciphered channel (boxes that must not open, sessions and
// numbers) and, for a request that carries a page, the page snapshot turned into the document
// model and asked what changed.
#include "browser/native_host/framing.h"
#include "browser/native_host/secure_channel.h"
#include "browser/native_host/snapshot_page.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const nativehost::Pairing pairing = nativehost::NewPairing(nativehost::Key{});
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!nativehost::NestingWithin(text, 32)) return 0;
    const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object()) return 0;
    nativehost::SecureChannel channel(pairing);
    nlohmann::json request;
    channel.OpenRequest(message, &request);
    const auto page = message.find("page");
    if (page != message.end()) {
        std::string error;
        if (auto snapshot = nativehost::SnapshotPage::FromJson(*page, &error)) {
            snapshot->Browser();
            snapshot->Changes();
        }
    }
    return 0;
}
