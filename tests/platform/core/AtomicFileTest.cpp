/*
 * Checks how files are replaced, cleaned up and set aside on disk, each test in a temporary folder
 * of its own. The atomic write is watched through a sync recorder that notes, at each sync, which
 * path was synced and what the target file held. The other tests compare the folder's names and
 * the files' bytes after the call, so a file wrongly removed, left over or overwritten shows up.
 */
#include "platform/core/AtomicFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/platform/core/SyncRecorder.h"
#include "platform/core/Paths.h"

using namespace eng;

namespace {

std::string ReadAll(const std::string& path) {
    std::string bytes;
    Paths::ReadFile(path, bytes);
    return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The pid of a process that has ended.
pid_t EndedPid() {
    // The child leaves through _exit, which skips the exit handlers it inherited from the test
    // process. Waiting for it matters too: until it is reaped, its pid still counts as existing.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
        char pattern[] = "/tmp/offroad-atomic-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A set, so comparisons don't depend on the order in which the folder lists its entries.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
    std::string dir;
};

}  // namespace

TEST_F(AtomicFileTest, TheFileIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
    const std::string path = dir + "/gamedata.json";
    WriteAll(path, "old");
    // Recording starts after the old content is written, so the syncs seen are those of the atomic
    // write.
    synctest::Start(path);
    ASSERT_TRUE(Paths::WriteFileAtomic(path, "new"));
    const std::vector<synctest::Sync> syncs = synctest::Stop();
    EXPECT_EQ(ReadAll(path), "new");

    bool fileSynced = false, folderSynced = false;
    for (const auto& s : syncs) {
        // The temporary file's name continues after ".tmp", hence the comparison by prefix.
        if (s.path.rfind(path + ".tmp", 0) == 0) {
            fileSynced = true;
            EXPECT_EQ(s.watchedBytes, "old") << "the new bytes are on disk before they take the name";
        } else if (s.path == dir) {
            folderSynced = true;
            EXPECT_EQ(s.watchedBytes, "new") << "the folder is synced once it holds the new name";
        }
    }
    EXPECT_TRUE(fileSynced);
    EXPECT_TRUE(folderSynced);
    EXPECT_EQ(Names(), std::set<std::string>{"gamedata.json"});
}

TEST_F(AtomicFileTest, LeftoversOfEndedWritersGoAndThoseOfLiveOnesStay) {
    const std::string path = dir + "/gamedata.json";
    WriteAll(path, "save");
    const std::string ended = "gamedata.json.tmp" + std::to_string(EndedPid());
    const std::string ours = "gamedata.json.tmp" + std::to_string(::getpid());  // an earlier run with our pid
    const std::string live = "gamedata.json.tmp" + std::to_string(::getppid());
    for (const std::string& name : {ended, ours, live, std::string("gamedata.json.tmpx1"),
                                    std::string("settings.json.tmp1"), std::string("gamedata.json.bad-1")})
        WriteAll(dir + "/" + name, "torn");

    // Two go: the one of the ended process and the one with our own pid. The parent's stays
    // because it is running, and the last three because they lack a numeric pid, belong to another
    // file or are no temporary files.
    EXPECT_EQ(AtomicFile::RemoveLeftovers(path), 2);
    EXPECT_EQ(Names(), (std::set<std::string>{"gamedata.json", live, "gamedata.json.tmpx1", "settings.json.tmp1",
                                              "gamedata.json.bad-1"}));
    EXPECT_EQ(ReadAll(path), "save");
}

TEST_F(AtomicFileTest, KeptAsideFilesNeverReplaceEarlierOnes) {
    const std::string path = dir + "/settings.json";
    const std::string contents[] = {"first", "second", "third"};
    std::vector<std::string> kept;
    for (const std::string& c : contents) {
        WriteAll(path, c);
        std::string why;
        kept.push_back(AtomicFile::MoveAside(path, ".damaged", &why));
        EXPECT_TRUE(why.empty()) << why;
    }
    // The first takes the bare suffix, and numbering starts at 2.
    EXPECT_EQ(kept, (std::vector<std::string>{path + ".damaged", path + ".damaged-2", path + ".damaged-3"}));
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(ReadAll(kept[i]), contents[i]);
    EXPECT_FALSE(std::filesystem::exists(path));

    // A copy takes the next free name and leaves the file in place.
    WriteAll(path, "live");
    EXPECT_EQ(AtomicFile::CopyAside(path, ".damaged", "original"), path + ".damaged-4");
    EXPECT_EQ(ReadAll(path + ".damaged-4"), "original");
    EXPECT_EQ(ReadAll(path), "live");
}

TEST_F(AtomicFileTest, AMoveThatCannotHappenSaysWhyAndLeavesTheFile) {
    // A name one step from the longest a folder entry may have: the suffix makes it too long.
    const std::string path = dir + "/" + std::string(250, 'g');
    // 250 characters still fit the usual limit of 255 for a name; the 15 of the suffix make it
    // 265.
    WriteAll(path, "keep me");
    std::string why;
    EXPECT_EQ(AtomicFile::MoveAside(path, ".bad-1766800000", &why), "");
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadAll(path), "keep me");
}
