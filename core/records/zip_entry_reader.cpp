/*
 * Parses the archive in three stages driven by Put: TakeHeader gathers and decodes the local
 * header and opens the sink, TakeContents copies or inflates the entry into it through Emit, and
 * what follows is collected in tail_. Each stage returns how many bytes it used, so chunks may be
 * cut anywhere. Emit keeps the running CRC and byte count, which Finish compares with the central
 * directory parsed out of tail_. Finish must come after the last Put, since the sink receives
 * contents before they are verified.
 */
#include "core/records/zip_entry_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vc {
namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kDescriptor = 0x08074b50;
constexpr uint32_t kEnd = 0x06054b50;
constexpr uint32_t kZip64End = 0x06064b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr size_t kLocalFixed = 30;
constexpr size_t kCentralFixed = 46;
// The central directory of one entry (name, extra field and comment of up to 64 KiB each), the
// end records and the archive's comment (up to 64 KiB) fit within this.
constexpr size_t kMaxTail = 512 * 1024;
constexpr size_t kOutPiece = 1024 * 1024;

[[noreturn]] void Damaged() {
    throw std::runtime_error("The stored file is damaged.");
}

// Zip numbers are little-endian and may be unaligned, so they are built byte by byte: 50 4b 03 04
// reads as 0x04034b50 through U32.
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(U16(p)) | (static_cast<uint32_t>(U16(p + 2)) << 16);
}
uint64_t U64(const unsigned char* p) {
    return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}

// The sizes a zip64 extra field gives for the fields that hold 0xFFFFFFFF, in their order
// (uncompressed, then compressed); false when the field is missing or short.
bool Zip64Sizes(const unsigned char* extra, size_t length, bool wantUncompressed,
                bool wantCompressed, uint64_t* uncompressed, uint64_t* compressed) {
    for (size_t at = 0; at + 4 <= length;) {
        const uint16_t id = U16(extra + at);
        const size_t size = U16(extra + at + 2);
        if (at + 4 + size > length) return false;
        if (id == 0x0001) {
            const unsigned char* p = extra + at + 4;
            // Only the sizes asked for are present: with just the compressed one wanted, need is 8
            // and it is read from the first eight bytes.
            size_t need = (wantUncompressed ? 8 : 0) + (wantCompressed ? 8 : 0);
            if (size < need) return false;
            if (wantUncompressed) *uncompressed = U64(p), p += 8;
            if (wantCompressed) *compressed = U64(p);
            return true;
        }
        at += 4 + size;
    }
    return false;
}

}  // namespace

ZipEntryReader::ZipEntryReader(Open open) : open_(std::move(open)) {}

ZipEntryReader::~ZipEntryReader() {
    // Set once inflateInit2 has succeeded and before open_ runs, so the zlib state is released
    // even when open_ throws.
    if (inflating_) inflateEnd(&inflate_);
    // The buffers held the file's contents.
    std::fill(out_.begin(), out_.end(), '\0');
    std::fill(tail_.begin(), tail_.end(), 0);
}

void ZipEntryReader::Put(const char* data, size_t size) {
    while (size > 0) {
        size_t used = 0;
        switch (state_) {
            case State::Header:
                used = TakeHeader(data, size);
                break;
            case State::Contents:
                used = TakeContents(data, size);
                break;
            case State::Tail:
                if (tail_.size() + size > kMaxTail) Damaged();
                tail_.insert(tail_.end(), data, data + size);
                used = size;
                break;
        }
        data += used;
        size -= used;
    }
}

size_t ZipEntryReader::TakeHeader(const char* data, size_t size) {
    // The fixed part first, then the name and extra field whose lengths it gives.
    size_t need = kLocalFixed;
    // With a name of 8 bytes and an extra field of 4, need becomes 42: one call takes the first 30
    // bytes, and Put's loop calls again for the other 12.
    if (header_.size() >= kLocalFixed)
        need += U16(header_.data() + 26) + static_cast<size_t>(U16(header_.data() + 28));
    const size_t take = std::min(size, need - header_.size());
    header_.insert(header_.end(), data, data + take);
    if (header_.size() == 4 && U32(header_.data()) != kLocalHeader) {
        if (U32(header_.data()) == kEnd || U32(header_.data()) == kCentralHeader)
            throw std::runtime_error("The stored file is damaged: the archive must hold one file.");
        throw std::runtime_error("The stored file is damaged: not an archive.");
    }
    if (header_.size() < kLocalFixed) return take;
    if (header_.size() < kLocalFixed + U16(header_.data() + 26) + U16(header_.data() + 28))
        return take;

    const unsigned char* h = header_.data();
    flags_ = U16(h + 6);
    method_ = U16(h + 8);
    localCrc_ = U32(h + 14);
    // The header gives the compressed size first, the reverse of the zip64 field's order. Both are
    // held in 64 bits so that Zip64Sizes can replace a 0xFFFFFFFF.
    uint64_t compressed = U32(h + 18);
    uint64_t uncompressed = U32(h + 22);
    const size_t nameLength = U16(h + 26);
    name_.assign(reinterpret_cast<const char*>(h + kLocalFixed), nameLength);
    const unsigned char* extra = h + kLocalFixed + nameLength;
    const size_t extraLength = U16(h + 28);
    // A zip64 field in the local header means the data descriptor, if any, has 8-byte sizes.
    for (size_t at = 0; at + 4 <= extraLength; at += 4 + static_cast<size_t>(U16(extra + at + 2)))
        if (U16(extra + at) == 0x0001) zip64_ = true;
    if ((compressed == 0xFFFFFFFF || uncompressed == 0xFFFFFFFF) &&
        !Zip64Sizes(extra, extraLength, uncompressed == 0xFFFFFFFF, compressed == 0xFFFFFFFF,
                    &uncompressed, &compressed))
        Damaged();
    if (flags_ & 0x0001) throw std::runtime_error("The stored file is damaged: it is encrypted.");
    // Bit 3 says that the CRC and sizes come in a descriptor after the contents. Deflate data
    // marks its own end, so a deflated entry can still be read this way.
    const bool sizesFollow = flags_ & 0x0008;
    if (method_ == 0) {
        if (sizesFollow) Damaged();  // a stored entry must say where it ends
        storedLeft_ = compressed;
    } else if (method_ == 8) {
        // Negative window bits select raw deflate, since zip entries carry no zlib header or
        // checksum.
        if (inflateInit2(&inflate_, -MAX_WBITS) != Z_OK) Damaged();
        inflating_ = true;
    } else {
        Damaged();
    }
    // Set before open_ is called, so the callback can already ask for DeclaredSize().
    declaredSize_ = sizesFollow ? 0 : uncompressed;
    out_.resize(kOutPiece);
    sink_ = open_(name_);
    state_ = State::Contents;
    if (method_ == 0 && storedLeft_ == 0) state_ = State::Tail;
    return take;
}

size_t ZipEntryReader::TakeContents(const char* data, size_t size) {
    if (method_ == 0) {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(size, storedLeft_));
        Emit(data, take);
        storedLeft_ -= take;
        if (storedLeft_ == 0) state_ = State::Tail;
        return take;
    }
    inflate_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    inflate_.avail_in = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    const size_t offered = inflate_.avail_in;
    int rc = Z_OK;
    // A full output buffer may mean more output is waiting inside zlib even with no input left, so
    // the loop goes round again. Input that inflates to 2.5 MiB gives pieces of 1, 1 and 0.5 MiB.
    while (rc == Z_OK && (inflate_.avail_in > 0 || inflate_.avail_out == 0)) {
        inflate_.next_out = reinterpret_cast<Bytef*>(out_.data());
        inflate_.avail_out = static_cast<uInt>(out_.size());
        rc = inflate(&inflate_, Z_NO_FLUSH);
        // Z_BUF_ERROR means only that no progress was possible, as when the extra round after an
        // exactly full buffer finds nothing left.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) Damaged();
        Emit(out_.data(), out_.size() - inflate_.avail_out);
        if (rc == Z_BUF_ERROR) break;  // wants more input
    }
    // Input left over at the end of the deflate stream is the start of the tail, so it is not
    // counted as used and Put hands it on.
    const size_t used = offered - inflate_.avail_in;
    if (rc == Z_STREAM_END) state_ = State::Tail;
    return used;
}

void ZipEntryReader::Emit(const char* data, size_t size) {
    // An empty entry therefore opens its sink but never calls it.
    if (size == 0) return;
    crc_ = static_cast<uint32_t>(
        crc32(crc_, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
    written_ += size;
    sink_(data, size);
}

void ZipEntryReader::Finish() {
    if (state_ == State::Header) {
        if (header_.empty())
            throw std::runtime_error("The stored file is damaged: not an archive.");
        Damaged();
    }
    if (state_ != State::Tail) Damaged();  // the contents end early
    const unsigned char* p = tail_.data();
    size_t left = tail_.size();
    uint32_t crc = localCrc_;
    if (flags_ & 0x0008) {
        // The descriptor's signature is optional in the format. With it the descriptor takes 16
        // bytes, or 24 with zip64 sizes. Its CRC replaces the local header's; its sizes are passed
        // over, as the central directory's are used below.
        if (left >= 4 && U32(p) == kDescriptor) p += 4, left -= 4;
        const size_t sizes = zip64_ ? 16 : 8;
        if (left < 4 + sizes) Damaged();
        crc = U32(p);
        p += 4 + sizes;
        left -= 4 + sizes;
    }
    // The central directory: one entry, naming the one read.
    if (left < kCentralFixed || U32(p) != kCentralHeader) {
        if (left >= 4 && U32(p) == kLocalHeader)
            throw std::runtime_error("The stored file is damaged: the archive must hold one file.");
        Damaged();
    }
    const size_t nameLength = U16(p + 28);
    const size_t extraLength = U16(p + 30);
    // A name of 8 bytes with no extra field or comment gives 54. The length is checked against
    // left before the name or extra field is read.
    const size_t entryLength = kCentralFixed + nameLength + extraLength + U16(p + 32);
    if (left < entryLength) Damaged();
    if (U16(p + 10) != method_ ||
        std::string(reinterpret_cast<const char*>(p + kCentralFixed), nameLength) != name_)
        Damaged();
    const uint32_t centralCrc = U32(p + 16);
    uint64_t compressed = U32(p + 20);
    uint64_t uncompressed = U32(p + 24);
    if ((compressed == 0xFFFFFFFF || uncompressed == 0xFFFFFFFF) &&
        !Zip64Sizes(p + kCentralFixed + nameLength, extraLength, uncompressed == 0xFFFFFFFF,
                    compressed == 0xFFFFFFFF, &uncompressed, &compressed))
        Damaged();
    p += entryLength;
    left -= entryLength;
    // A zip64 archive has its own end record ahead of the ordinary one, hence more than one
    // accepted signature. Another central header here means a second entry.
    if (left < 4 || (U32(p) != kEnd && U32(p) != kZip64End && U32(p) != kZip64Locator)) {
        if (left >= 4 && U32(p) == kCentralHeader)
            throw std::runtime_error("The stored file is damaged: the archive must hold one file.");
        Damaged();
    }
    // Three CRCs must agree: the one from the local header or descriptor, the central directory's,
    // and the one computed over what the sink received.
    if (crc != centralCrc || crc_ != centralCrc || written_ != uncompressed) Damaged();
}

}  // namespace vc
