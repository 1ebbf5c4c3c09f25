#pragma once
// Reads a one-entry zip archive as its bytes arrive, front to back, and hands the entry's
// contents on as they are inflated: no part of the archive is kept but a few buffers and its
// small tail (the central directory).
//
// `Open` is called with the entry's stored name once the local header is read and returns where
// the contents go (it may throw to stop). Finish checks what only the end of the archive tells:
// exactly one entry, the central directory naming the same entry, and the contents' CRC and
// size. Whatever does not fit throws std::runtime_error with a message for the user; the caller
// keeps nothing it was handed before a successful Finish.
#include "core/storage/encryption.h"

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vc {

class ZipEntryReader {
public:
    using Open = std::function<ByteSink(const std::string& name)>;
    explicit ZipEntryReader(Open open);
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    void Put(const char* data, size_t size);
    void Finish();
    // The entry's uncompressed size as the local header gives it (0 when it does not say).
    uint64_t DeclaredSize() const { return declaredSize_; }

private:
    enum class State { Header, Contents, Tail };
    size_t TakeHeader(const char* data, size_t size);
    size_t TakeContents(const char* data, size_t size);
    void Emit(const char* data, size_t size);

    Open open_;
    ByteSink sink_;
    State state_ = State::Header;
    std::vector<unsigned char> header_;
    std::vector<unsigned char> tail_;
    std::string name_;
    uint16_t flags_ = 0;
    uint16_t method_ = 0;
    uint32_t localCrc_ = 0;
    bool zip64_ = false;
    uint64_t storedLeft_ = 0;  // bytes still to copy of a stored (uncompressed) entry
    uint64_t declaredSize_ = 0;
    uint64_t written_ = 0;
    uint32_t crc_ = 0;
    z_stream inflate_{};
    bool inflating_ = false;
    std::vector<char> out_;
};

}  // namespace vc
