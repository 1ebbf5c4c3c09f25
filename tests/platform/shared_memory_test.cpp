// Named shared memory: per-user names, private objects, and the refusal of objects that others
// could read or write.
#include "platform/shared_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

std::string UniqueName(const char* hint) {
    return std::string("shm-test-") + hint + "-" + std::to_string(getpid());
}

TEST(SharedMemory, NamesArePerUserAndObjectsPrivate) {
    const std::string name = UniqueName("private");
    EXPECT_EQ(
        platform::SharedMemoryObjectName(name).rfind("/" + std::to_string(geteuid()) + ".", 0), 0u);

    bool created = false;
    auto first = platform::SharedMemory::OpenOrCreate(name, 256, &created);
    ASSERT_TRUE(first);
    EXPECT_TRUE(created);
    struct stat st {};
    ASSERT_EQ(stat(("/dev/shm" + platform::SharedMemoryObjectName(name)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second opener sees the same memory.
    ASSERT_TRUE(platform::WriteSharedText(*first, "shared text"));
    auto second = platform::SharedMemory::OpenOrCreate(name, 256, &created);
    ASSERT_TRUE(second);
    EXPECT_FALSE(created);
    EXPECT_EQ(platform::ReadSharedText(*second), "shared text");

    // Texts are whole or not written at all.
    EXPECT_TRUE(platform::WriteSharedText(*first, std::string(255, 'x')));
    EXPECT_FALSE(platform::WriteSharedText(*first, std::string(256, 'y')));
    EXPECT_EQ(platform::ReadSharedText(*second), std::string(255, 'x'));

    EXPECT_TRUE(first->StillNamed());
    EXPECT_TRUE(platform::RemoveSharedMemory(name));
    EXPECT_FALSE(first->StillNamed());
    EXPECT_FALSE(platform::SharedMemory::OpenExisting(name, 256));
}

TEST(SharedMemory, AnObjectOthersCanReachIsNeverTrustedNorRemoved) {
    const std::string name = UniqueName("open-to-all");
    const std::string objectName = platform::SharedMemoryObjectName(name);
    const int fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchmod(fd, 0644), 0);
    ASSERT_EQ(ftruncate(fd, 256), 0);
    close(fd);

    EXPECT_FALSE(platform::SharedMemory::OpenExisting(name, 256));
    EXPECT_FALSE(platform::SharedMemory::OpenOrCreate(name, 256));
    EXPECT_FALSE(platform::RemoveSharedMemory(name));
    shm_unlink(objectName.c_str());
}

TEST(SharedMemory, AnObjectSmallerThanAskedIsRefused) {
    const std::string name = UniqueName("small");
    auto small = platform::SharedMemory::CreateNew(name, 16);
    ASSERT_TRUE(small);
    EXPECT_FALSE(platform::SharedMemory::OpenExisting(name, 256));
    EXPECT_FALSE(platform::SharedMemory::CreateNew(name, 256)) << "it exists already";
    platform::RemoveSharedMemory(name);
}

}  // namespace
