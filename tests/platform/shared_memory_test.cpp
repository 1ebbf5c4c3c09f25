// Named shared memory: per-user names, private objects, the refusal of objects that others own
// or could read or write, the locks that tie an object to its holder, and scoped removal.
#include "platform/os/shared_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

// The process id keeps test runs side by side apart. Within one process the same hint gives the
// same name, so a test that reuses a hint must first remove the earlier object.
std::string UniqueName(const char* hint) {
    return std::string("shm-test-") + hint + "-" + std::to_string(getpid());
}

TEST(SharedMemory, NamesArePerUserAndObjectsPrivate) {
    const std::string name = UniqueName("private");
    EXPECT_EQ(platform::SharedMemoryPath(name), platform::SharedMemoryFolder() + "/" + name);

    platform::SharedMemoryOutcome outcome{};
    auto first = platform::SharedMemory::OpenOrCreate(name, 256, &outcome);
    ASSERT_TRUE(first);
    EXPECT_EQ(outcome, platform::SharedMemoryOutcome::Created);
    struct stat st {};
    ASSERT_EQ(stat(platform::SharedMemoryPath(name).c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second opener sees the same memory.
    ASSERT_TRUE(platform::WriteSharedText(*first, "shared text"));
    auto second = platform::SharedMemory::OpenOrCreate(name, 256, &outcome);
    ASSERT_TRUE(second);
    EXPECT_EQ(outcome, platform::SharedMemoryOutcome::Opened);
    EXPECT_EQ(platform::ReadSharedText(*second), "shared text");

    // Texts are whole or not written at all.
    EXPECT_TRUE(platform::WriteSharedText(*first, std::string(255, 'x')));
    // An object of 256 bytes takes 255 bytes of text and refuses 256. The refused text must leave
    // the earlier one intact, not a shortened copy of itself.
    EXPECT_FALSE(platform::WriteSharedText(*first, std::string(256, 'y')));
    EXPECT_EQ(platform::ReadSharedText(*second), std::string(255, 'x'));

    EXPECT_TRUE(first->StillNamed());
    // Removal takes away the name while the open handles live on. StillNamed is how a holder
    // learns that later openers can no longer reach its object.
    EXPECT_TRUE(platform::RemoveSharedMemory(name));
    EXPECT_FALSE(first->StillNamed());
    EXPECT_FALSE(platform::SharedMemory::OpenExisting(name, 256));
}

// Each object may hold a master key: one that another user owns, or that anybody but its owner
// may read or write, is never used, written, wiped or removed, and is reported as squatted.
TEST(SharedMemory, AnObjectOthersOwnOrCanReachIsNeverTrustedNorRemoved) {
    const uid_t other = geteuid() == 0 ? 12345 : geteuid();
    // Apart from 0666, the open modes add a single group or other bit to 0600, so a check that
    // forgets one bit fails on that row alone.
    const struct {
        mode_t mode;
        uid_t owner;
    } kCases[] = {
        {0640, geteuid()}, {0620, geteuid()}, {0610, geteuid()}, {0604, geteuid()},
        {0602, geteuid()}, {0601, geteuid()}, {0666, geteuid()}, {0600, other},
    };
    for (const auto& c : kCases) {
        if (c.owner != geteuid() && geteuid() != 0) continue;  // only root can give it away
        SCOPED_TRACE(testing::Message()
                     << "mode " << std::oct << c.mode << std::dec << ", owner " << c.owner);
        const std::string name = UniqueName("foreign");
        const std::string objectPath = platform::SharedMemoryPath(name);
        // Plain system calls build the object, since its mode and owner must be ones the class
        // refuses. O_EXCL makes the row fail if an earlier one left its object behind.
        const int fd = open(objectPath.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        // The size equals the one asked for below, so a refusal cannot be due to a short object.
        ASSERT_EQ(ftruncate(fd, 256), 0);
        ASSERT_EQ(write(fd, "planted", 7), 7);
        ASSERT_EQ(fchown(fd, c.owner, static_cast<gid_t>(-1)), 0);
        // The mode given to open is cut by the umask, which could turn 0666 into 0644. fchmod sets
        // it exactly.
        ASSERT_EQ(fchmod(fd, c.mode), 0);

        EXPECT_FALSE(platform::SharedMemory::OpenExisting(name, 256));
        platform::SharedMemoryOutcome outcome{};
        EXPECT_FALSE(platform::SharedMemory::OpenOrCreate(name, 256, &outcome));
        EXPECT_EQ(outcome, platform::SharedMemoryOutcome::Foreign);
        EXPECT_FALSE(platform::SharedMemory::CreateNew(name, 256, 0, &outcome));
        EXPECT_EQ(outcome, platform::SharedMemoryOutcome::Foreign);
        EXPECT_FALSE(platform::RemoveSharedMemory(name));
        EXPECT_FALSE(platform::WipeAndRemoveSharedMemory(name));

        char text[8] = {};
        // Reads through the descriptor opened at the start, which would show a wipe even if the
        // name had gone. pread starts at offset 0, although the write left the file position at 7.
        ASSERT_EQ(pread(fd, text, 7, 0), 7);
        EXPECT_STREQ(text, "planted") << "left as it was";
        close(fd);
        // Removed by hand because the library refuses to, and the next row needs the name free.
        unlink(objectPath.c_str());
    }
}

// The locks tie an object to the life of its holder: they keep others out while it lives and
// end with it, also when it is killed.
TEST(SharedMemory, SlotLocksEndWithTheirHolder) {
    const std::string name = UniqueName("slots");
    // The last argument makes the creator hold slot 0 from the start, as the reader's check below
    // confirms.
    auto holder = platform::SharedMemory::CreateNew(name, 256, 0);
    ASSERT_TRUE(holder);
    // Both handles are in one process and must still see each other's locks, so ownership goes
    // with the opened handle and not with the process.
    auto reader = platform::SharedMemory::OpenExisting(name, 256);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->SlotLockedElsewhere(0));
    EXPECT_FALSE(holder->SlotLockedElsewhere(0)) << "its own lock is in nobody's way";
    // This call has to fail at once: the holder is in the same thread, so waiting for it would
    // never end.
    EXPECT_FALSE(reader->LockSlot(0, platform::SharedMemory::SlotLock::Shared, false));
    EXPECT_FALSE(reader->SlotLockedElsewhere(1));

    // Shared locks go together; an exclusive one waits for the last to go.
    ASSERT_TRUE(holder->LockSlot(1, platform::SharedMemory::SlotLock::Shared, false));
    EXPECT_TRUE(reader->LockSlot(1, platform::SharedMemory::SlotLock::Shared, false));
    // The reader's own shared lock is no obstacle, but the holder still has its shared lock on the
    // slot.
    EXPECT_FALSE(reader->LockSlot(1, platform::SharedMemory::SlotLock::Exclusive, false));
    // Dropping the handle frees its locks on slots 0 and 1 but keeps the object and its name,
    // which the child opens later.
    holder.reset();
    EXPECT_FALSE(reader->SlotLockedElsewhere(0));
    EXPECT_TRUE(reader->LockSlot(1, platform::SharedMemory::SlotLock::Exclusive, false));

    // A holder that is killed lets go too.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child needs a handle of its own. The inherited reader shares its lock ownership with
        // the parent's, so a lock taken through it would not count as held elsewhere.
        auto memory = platform::SharedMemory::OpenExisting(name, 256);
        reader.reset();
        const bool locked =
            memory && memory->LockSlot(2, platform::SharedMemory::SlotLock::Exclusive, false);
        (void)!write(ready[1], locked ? "1" : "0", 1);
        // Stays alive with the lock held until the parent kills it, so no orderly cleanup can
        // release the lock.
        pause();
        _exit(0);
    }
    char answer = 0;
    // Waits until the child has tried its lock. Without this the check on slot 2 could run too
    // early.
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, '1');
    EXPECT_TRUE(reader->SlotLockedElsewhere(2));
    kill(child, SIGKILL);
    // kill only sends the signal. The lock is sure to be gone once the child has been reaped.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(reader->SlotLockedElsewhere(2));
    close(ready[0]);
    close(ready[1]);
    platform::RemoveSharedMemory(name);
}

// The objects live in a folder of the user's own in the session's runtime folder: one made by
// anybody else, open to others, or a link, is never used, and nothing is made in it.
TEST(SharedMemory, TheFolderIsTheUsersOwnOrNoneIsUsed) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // string literal.
    char runtime[] = "/dev/shm/vc-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    // Copied before the variable changes, because the pointer from getenv may not outlive setenv.
    const std::string saved = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    const std::string folder = std::string(runtime) + "/vaultcore";
    const std::string name = UniqueName("folder");

    // The variable must be read afresh here: a folder remembered from an earlier test in this
    // process would be the wrong one.
    EXPECT_EQ(platform::SharedMemoryFolder(), folder);
    {
        auto object = platform::SharedMemory::CreateNew(name, 256);
        ASSERT_TRUE(object);
        struct stat st {};
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(stat((folder + "/" + name).c_str(), &st), 0);
        EXPECT_TRUE(platform::RemoveSharedMemory(name));
    }
    // The cases below need this path free, and rmdir succeeds only if the object's removal left
    // the folder empty.
    ASSERT_EQ(rmdir(folder.c_str()), 0);

    // The link's target is private and the user's own, so the link itself is the only ground for
    // refusing it.
    char elsewhere[] = "/dev/shm/vc-elsewhere-XXXXXX";
    ASSERT_NE(mkdtemp(elsewhere), nullptr);
    const struct {
        const char* what;
        std::function<void()> make;
    } kCases[] = {
        {"open to others", [&] { ASSERT_EQ(mkdir(folder.c_str(), 0755), 0); }},
        {"a link to a private folder", [&] { ASSERT_EQ(symlink(elsewhere, folder.c_str()), 0); }},
        {"made by another user",
         [&] {
             ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
             ASSERT_EQ(chown(folder.c_str(), 12345, 12345), 0);
         }},
    };
    for (const auto& c : kCases) {
        if (std::string(c.what) == "made by another user" && geteuid() != 0) continue;
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(platform::SharedMemoryFolder(), "");
        platform::SharedMemoryOutcome outcome{};
        EXPECT_FALSE(platform::SharedMemory::OpenOrCreate(name, 256, &outcome));
        EXPECT_EQ(outcome, platform::SharedMemoryOutcome::Foreign);
        EXPECT_FALSE(platform::SharedMemory::CreateNew(name, 256, 0, &outcome));
        EXPECT_EQ(outcome, platform::SharedMemoryOutcome::Foreign);
        struct stat st {};
        // An object made through the link would land in the target folder, so both places are
        // checked.
        EXPECT_NE(stat((std::string(elsewhere) + "/" + name).c_str(), &st), 0);
        EXPECT_NE(stat((folder + "/" + name).c_str(), &st), 0) << "nothing made in it";
        // Both calls run for each case: unlink removes the link and rmdir a real folder, while the
        // one that does not apply simply fails.
        unlink(folder.c_str());
        rmdir(folder.c_str());
    }
    rmdir(elsewhere);
    rmdir(runtime);
    if (saved.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(SharedMemory, ScopedRemovalWipesEveryObjectOfTheScopeAndNothingElse) {
    const std::string outside = UniqueName("outside");
    auto kept = platform::SharedMemory::CreateNew(outside, 256);
    ASSERT_TRUE(kept);
    const std::string scope = "scoped-" + std::to_string(getpid());
    // Set only after the outside object exists, so that object lies beyond the scope. The process
    // id in the scope lets the short names "one" and "two" be used without meeting those of
    // another run.
    setenv("VAULTCORE_SHM_SCOPE", scope.c_str(), 1);
    auto first = platform::SharedMemory::CreateNew("one", 256);
    auto second = platform::SharedMemory::CreateNew("two", 256);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(platform::WriteSharedText(*first, "secret"));
    EXPECT_EQ(platform::RemoveScopedSharedMemory(), 2);
    EXPECT_FALSE(first->StillNamed());
    EXPECT_FALSE(second->StillNamed());
    // The mapping outlives the name, so the open handle can still show that the text was cleared.
    EXPECT_EQ(platform::ReadSharedText(*first), "") << "wiped before it went";
    unsetenv("VAULTCORE_SHM_SCOPE");
    EXPECT_TRUE(kept->StillNamed());
    EXPECT_EQ(platform::RemoveScopedSharedMemory(), 0) << "without a scope nothing goes";
    EXPECT_TRUE(kept->StillNamed());
    platform::RemoveSharedMemory(outside);
}

TEST(SharedMemory, AnObjectSmallerThanAskedIsRefused) {
    const std::string name = UniqueName("small");
    // Mapping 256 bytes over a 16-byte object could succeed, but touching pages past its end would
    // kill the process, so the size must be checked on opening.
    auto small = platform::SharedMemory::CreateNew(name, 16);
    ASSERT_TRUE(small);
    EXPECT_FALSE(platform::SharedMemory::OpenExisting(name, 256));
    EXPECT_FALSE(platform::SharedMemory::CreateNew(name, 256)) << "it exists already";
    platform::RemoveSharedMemory(name);
}

}  // namespace
