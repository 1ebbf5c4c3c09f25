// Unpacking an attachment's archive as it arrives: whatever the pieces it comes in, the entry
// comes out byte for byte; an archive that is not exactly one intact entry is refused, however
// it was made to look right at its start.
#include "core/records/zip_entry_reader.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <random>
#include <stdexcept>

namespace {

struct Entry {
    std::string name;
    std::string bytes;
};

// A zip archive made by minizip, as attachments are packed.
std::string MakeArchive(const std::vector<Entry>& entries, int method = Z_DEFLATED) {
    const std::string path = testsupport::MakeTempDir("zip_reader") + "/a.zip";
    zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(z, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        method, Z_DEFAULT_COMPRESSION, 1),
                  ZIP_OK);
        zipWriteInFileInZip(z, e.bytes.data(), static_cast<unsigned>(e.bytes.size()));
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
    const std::string archive = testsupport::ReadFile(path);
    std::filesystem::remove(path);
    return archive;
}

struct Result {
    std::string name;
    std::string contents;
};

// Feeds the archive in pieces of `piece` bytes.
Result Read(const std::string& archive, size_t piece) {
    Result result;
    vc::ZipEntryReader reader([&](const std::string& name) -> vc::ByteSink {
        result.name = name;
        return [&](const char* data, size_t n) { result.contents.append(data, n); };
    });
    for (size_t at = 0; at < archive.size(); at += piece)
        reader.Put(archive.data() + at, std::min(piece, archive.size() - at));
    reader.Finish();
    return result;
}

std::string RandomBytes(size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

TEST(ZipEntryReader, TheEntryComesOutWholeWhateverThePieces) {
    std::string text;
    while (text.size() < 3 * 1024 * 1024) text += "a line that compresses very well\n";
    const Entry entries[] = {
        {"empty.txt", ""}, {"random.bin", RandomBytes(300000)}, {"text.txt", text}};
    for (const Entry& e : entries) {
        for (int method : {Z_DEFLATED, 0}) {
            const std::string archive = MakeArchive({e}, method);
            for (size_t piece : {size_t{1}, size_t{7}, size_t{65536}, archive.size()}) {
                if (piece == 1 && e.bytes.size() > 300000) continue;  // slow and adds nothing
                SCOPED_TRACE(e.name + " method " + std::to_string(method) + " pieces of " +
                             std::to_string(piece));
                const Result got = Read(archive, piece);
                EXPECT_EQ(got.name, e.name);
                EXPECT_TRUE(got.contents == e.bytes);
            }
        }
    }
}

TEST(ZipEntryReader, RefusesAnythingButOneIntactEntry) {
    const std::string good = MakeArchive({{"a.txt", RandomBytes(5000)}});
    // The offset of the central directory's copy of the name (46 bytes into its header).
    const size_t central = good.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);

    std::string otherCentralName = good;
    otherCentralName[central + 46] = 'b';
    std::string wrongCrc = good;
    wrongCrc[central + 16] ^= 1;
    wrongCrc[14] ^= 1;  // the local header's copy too
    std::string damagedData = good;
    damagedData[200] ^= 0x55;
    const std::string cases[] = {
        "",
        "not a zip archive at all",
        MakeArchive({}),
        MakeArchive({{"a.txt", "one"}, {"b.txt", "two"}}),
        good.substr(0, good.size() / 2),
        good.substr(0, central),
        otherCentralName,
        wrongCrc,
        damagedData,
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(Read(cases[i], 4096), std::runtime_error);
    }
    EXPECT_EQ(Read(good, 4096).name, "a.txt");  // the untouched archive reads
}

}  // namespace
