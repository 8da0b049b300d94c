/*
 * Tests the settings store, a global set of keys and values kept as one JSON object in the data
 * folder. The store reads its file on the first access after a Reload or a change of folder;
 * changes stay in memory until Save or the end of a frame, and Reload drops unsaved ones. Many
 * tests therefore write the file by hand, trigger the read with a getter, and then look at the
 * value, the log and the folder. Content that cannot be used is kept aside under a free name, and
 * where that is impossible Save refuses to replace the file.
 */
#include "platform/core/Settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

#include "tests/platform/core/SyncRecorder.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

using namespace eng;

namespace {

// A missing file reads as an empty string, just like an empty one.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream closes on return, so the bytes are in the file before the store is asked to read it.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Each test gets its own application data folder and a store that has not read anything yet.
class SettingsTest : public ::testing::Test {
protected:
    // The folder is switched before the Reload, so the first access of the test reads from the
    // new, empty folder.
    void SetUp() override {
        previous = Paths::DataFolder();
        char pattern[] = "/tmp/offroad-settings-XXXXXX";
        dir = mkdtemp(pattern);
        Paths::SetDataFolder(dir);
        Settings::Reload();
    }
    // The first Reload drops unsaved changes, which a change of folder would otherwise write out.
    // The second forgets what was read from the test's folder, which is removed last. This also
    // runs after a failed ASSERT.
    void TearDown() override {
        Settings::Reload();
        Paths::SetDataFolder(previous);
        Settings::Reload();
        std::filesystem::remove_all(dir);
    }
    std::string File() const { return dir + "/settings.json"; }

    std::string previous;
    std::string dir;
};

}  // namespace

TEST_F(SettingsTest, ValuesSurviveARestartOfTheStore) {
    Settings::SetInt("privacy_policy", 1);
    Settings::SetInt("target_fps", -60);
    Settings::SetFloat("steering", 0.1f);
    // 1e-40 lies below the smallest normal float, about 1.18e-38, so a writer or reader that
    // flushes such values to zero would be noticed.
    Settings::SetFloat("tiny", 1e-40f);
    Settings::SetString("anonymous_id", "J\xC3\xB6hn \xF0\x9F\x9A\x97");
    ASSERT_TRUE(Settings::Save());
    EXPECT_EQ(Settings::FilePath(), File());

    // Empties the memory copy, so the values below can come only from the file.
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("privacy_policy", 0), 1);
    EXPECT_EQ(Settings::GetInt("target_fps", 0), -60);
    // Comparing the bits demands an exact round trip; a loss in the last digit of the text form
    // would show.
    EXPECT_EQ(std::bit_cast<uint32_t>(Settings::GetFloat("steering", 0)), std::bit_cast<uint32_t>(0.1f));
    EXPECT_EQ(std::bit_cast<uint32_t>(Settings::GetFloat("tiny", 0)), std::bit_cast<uint32_t>(1e-40f));
    EXPECT_EQ(Settings::GetString("anonymous_id", ""), "J\xC3\xB6hn \xF0\x9F\x9A\x97");

    // One JSON object of key to value, the float in its short form.
    const nlohmann::json file = nlohmann::json::parse(ReadAll(File()));
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file.size(), 5u);
    EXPECT_EQ(file["privacy_policy"], 1);
    EXPECT_NE(ReadAll(File()).find("\"steering\":0.1"), std::string::npos) << ReadAll(File());
}

TEST_F(SettingsTest, MissingKeysAndOtherTypesGiveTheDefault) {
    EXPECT_EQ(Settings::GetInt("absent", 7), 7);
    EXPECT_EQ(Settings::GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(Settings::GetString("absent", "dflt"), "dflt");
    EXPECT_FALSE(Settings::HasKey("absent"));

    Settings::SetString("name", "x");
    Settings::SetFloat("ratio", 0.75f);
    Settings::SetInt("count", 3);
    // Nothing is converted to fit: text does not become a number, 0.75 is not rounded to an int,
    // and an int is not turned into text.
    EXPECT_EQ(Settings::GetInt("name", 9), 9);
    EXPECT_EQ(Settings::GetInt("ratio", 9), 9);
    EXPECT_EQ(Settings::GetString("count", "d"), "d");
    EXPECT_EQ(Settings::GetFloat("count", 0), 3.0f);  // an int is also a float
    EXPECT_TRUE(Settings::HasKey("name"));

    Settings::DeleteKey("name");
    EXPECT_FALSE(Settings::HasKey("name"));
    EXPECT_EQ(Settings::GetString("name", "gone"), "gone");
    // A deletion has to be saved like any other change, or the key would come back from the file
    // at the Reload.
    ASSERT_TRUE(Settings::Save());
    Settings::Reload();
    EXPECT_FALSE(Settings::HasKey("name"));
    EXPECT_TRUE(Settings::HasKey("count"));

    Settings::DeleteAll();
    ASSERT_TRUE(Settings::Save());
    Settings::Reload();
    EXPECT_FALSE(Settings::HasKey("count"));
}

TEST_F(SettingsTest, HandEditedValuesOutOfRangeGiveTheDefault) {
    // 4294967296 is 2^32 and would wrap to 0 in 32 bits; 1e300 fits a double but not a float,
    // whose limit is about 3.4e38; 12.0 has no fraction and so may be read as an int.
    WriteAll(File(), R"({"big":4294967296,"huge":1e300,"whole":12.0,"list":[1]})");
    EXPECT_EQ(Settings::GetInt("big", -1), -1);
    EXPECT_EQ(Settings::GetFloat("huge", -1), -1.0f);
    EXPECT_EQ(Settings::GetInt("whole", -1), 12);
    EXPECT_EQ(Settings::GetInt("list", -1), -1);
    // HasKey tells that the key is present, even where the getter for a type cannot use its value.
    EXPECT_TRUE(Settings::HasKey("list"));
}

TEST_F(SettingsTest, UnsavedChangesAreNotOnDiskAndReloadForgetsThem) {
    Settings::SetInt("a", 1);
    ASSERT_TRUE(Settings::Save());
    // No runtime is stepping frames in this test, so nothing writes the 2 unless Save is called.
    Settings::SetInt("a", 2);
    EXPECT_EQ(nlohmann::json::parse(ReadAll(File()))["a"], 1);
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("a", 0), 1);
}

TEST_F(SettingsTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // The first four do not parse; the last two are valid JSON but not an object, which counts as
    // damage too. The zero bytes need their explicit length, as the literal would otherwise end at
    // the first one.
    const std::string damaged[] = {
        std::string(R"({"privacy_policy":1,"steer)"),  // cut short by a crash
        std::string("\x00\x00\x00\x00", 4),             // zeroed by the file system
        std::string("\xFF\xFE garbage \x01"),
        std::string(),
        std::string("[1,2,3]"),
        std::string("\"just text\""),
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // The Reload makes the getter below read the file anew. Removing the earlier copy frees
        // the plain ".damaged" name, which would otherwise be taken and lead to a numbered one.
        Settings::Reload();
        std::filesystem::remove(File() + ".damaged");
        WriteAll(File(), bytes);
        LogCapture log;
        // This first access reads the file, logs the warning and moves the file aside, so the log
        // capture has to be in place before it.
        EXPECT_EQ(Settings::GetInt("privacy_policy", 0), 0);
        EXPECT_TRUE(log.HasContaining(LogLevel::Warning, "settings file"));
        EXPECT_FALSE(std::filesystem::exists(File()));
        EXPECT_EQ(ReadAll(File() + ".damaged"), bytes);

        // The store works on, and its next save is a good file.
        Settings::SetInt("privacy_policy", 1);
        ASSERT_TRUE(Settings::Save());
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("privacy_policy", 0), 1);
    }
}

TEST_F(SettingsTest, SavingLeavesNoTemporaryFilesBehind) {
    for (int i = 0; i < 5; ++i) {
        // The value differs in each round, since setting a value the store already holds is no
        // change.
        Settings::SetInt("i", i);
        ASSERT_TRUE(Settings::Save());
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsTest, TheStoreFollowsTheApplicationDataFolder) {
    Settings::SetString("where", "first");  // not saved yet
    const std::string first = dir;
    char pattern[] = "/tmp/offroad-settings-XXXXXX";
    const std::string second = mkdtemp(pattern);

    Paths::SetDataFolder(second);
    // No Reload is needed: the store notices the new folder by itself, and the pending value is
    // not carried over into it.
    EXPECT_FALSE(Settings::HasKey("where"));
    EXPECT_EQ(Settings::FilePath(), second + "/settings.json");
    Settings::SetString("where", "second");
    ASSERT_TRUE(Settings::Save());

    Paths::SetDataFolder(first);
    EXPECT_EQ(Settings::GetString("where"), "first");  // saved when the folder changed
    // TearDown removes only the folder in dir, so this one has to go here.
    std::filesystem::remove_all(second);
}

TEST_F(SettingsTest, AFileTheStoreCannotHoldIsKeptAsideWhateverTheReason) {
    // Valid JSON, but beyond what the store's values can hold; once this crashed every start, and
    // later it cost every other value of the file.
    const std::string bytes = R"({"speed":1e400,"privacy_policy":1})";
    WriteAll(File(), bytes);
    LogCapture log;
    EXPECT_EQ(Settings::GetInt("speed", 0), 0);
    EXPECT_EQ(Settings::GetInt("privacy_policy", 0), 1);
    EXPECT_TRUE(log.HasContaining(LogLevel::Warning, "kept aside as " + File() + ".damaged"));
    EXPECT_EQ(ReadAll(File() + ".damaged"), bytes);
    // A file still stands under its own name, unlike one that does not parse at all, which is
    // moved away.
    EXPECT_TRUE(std::filesystem::exists(File()));
}

TEST_F(SettingsTest, AValueTheStoreCannotHoldTakesItsDefaultAndTheRestOfTheFileIsKept) {
    // dropped lists the keys that must be lost; an empty list means the file counts as good. The
    // last occurrence of a key decides, so 1e400 followed by 3 gives 3, while 3 followed by 1e400
    // loses the key and does not fall back to 3. A bad number deep inside a list costs the whole
    // top-level key.
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> dropped;
    } cases[] = {
        {"too large", R"({"privacy_policy":1,"speed":1e400,"name":"Ann"})", {"speed"}},
        {"too small", R"({"privacy_policy":1,"speed":-1e400,"name":"Ann"})", {"speed"}},
        {"inside a list", R"({"privacy_policy":1,"speed":[1,{"a":2e999}],"name":"Ann"})", {"speed"}},
        {"two of them", R"({"speed":1e400,"privacy_policy":1,"throttle":9e9999,"name":"Ann"})", {"speed", "throttle"}},
        {"a later good value counts", R"({"speed":1e400,"privacy_policy":1,"name":"Ann","speed":3})", {}},
        {"a later bad value counts", R"({"speed":3,"privacy_policy":1,"name":"Ann","speed":1e400})", {"speed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(File() + ".damaged");
        WriteAll(File(), c.file);
        Settings::Reload();
        LogCapture log;
        EXPECT_EQ(Settings::GetInt("privacy_policy", 0), 1);
        EXPECT_EQ(Settings::GetString("name", ""), "Ann");
        for (const std::string& key : c.dropped) {
            // The key is gone altogether, so it also gives the default for a read as float, not
            // infinity or the largest float.
            EXPECT_FALSE(Settings::HasKey(key)) << key;
            EXPECT_EQ(Settings::GetFloat(key, 0.25f), 0.25f) << key;
            EXPECT_TRUE(log.HasContaining(LogLevel::Warning, "'" + key + "'")) << key;
        }
        if (c.dropped.empty()) {
            EXPECT_EQ(Settings::GetInt("speed", 0), 3);
            EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
            EXPECT_FALSE(std::filesystem::exists(File() + ".damaged"));
            continue;
        }
        // The file as it was is kept aside; the store's own file keeps everything else.
        EXPECT_EQ(ReadAll(File() + ".damaged"), c.file);
        // Gives Save something new to write. Afterwards the file no longer holds the bad value,
        // and the copy aside must still be the original, byte for byte.
        Settings::SetInt("target_fps", 30);
        ASSERT_TRUE(Settings::Save());
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("privacy_policy", 0), 1);
        EXPECT_EQ(Settings::GetString("name", ""), "Ann");
        EXPECT_EQ(Settings::GetInt("target_fps", 0), 30);
        EXPECT_EQ(ReadAll(File() + ".damaged"), c.file);
    }

    // However many there are, the warning names a few and counts the rest.
    std::string many = R"({"privacy_policy":1)";
    for (int i = 0; i < 8; ++i) many += ",\"k" + std::to_string(i) + "\":1e400";
    WriteAll(File(), many + "}");
    Settings::Reload();
    LogCapture log;
    EXPECT_EQ(Settings::GetInt("privacy_policy", 0), 1);
    // Eight keys, k0 to k7, are dropped: five are named and 8 - 5 = 3 are counted.
    EXPECT_TRUE(log.HasContaining(LogLevel::Warning, "'k0', 'k1', 'k2', 'k3', 'k4' and 3 more"));
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(Settings::HasKey("k" + std::to_string(i)));
}

TEST_F(SettingsTest, AFileWithAValueItCannotHoldIsNotWrittenOverWhenItCannotBeKeptAside) {
    WriteAll(File() + ".damaged", "kept");
    // Together with the plain name, this takes all 10000 names that the store tries.
    for (int n = 2; n <= 10000; ++n) WriteAll(File() + ".damaged-" + std::to_string(n), "kept");
    const std::string bytes = R"({"speed":1e400,"privacy_policy":1})";
    WriteAll(File(), bytes);
    LogCapture log;
    // The good value can still be read, although no copy could be made.
    EXPECT_EQ(Settings::GetInt("privacy_policy", 0), 1);
    EXPECT_TRUE(log.HasContaining(LogLevel::Warning, "could not be kept aside"));
    Settings::SetInt("a", 1);
    // Saving would replace the only file that still holds the dropped value, so it has to fail and
    // leave the bytes as they are.
    EXPECT_FALSE(Settings::Save());
    EXPECT_EQ(ReadAll(File()), bytes);
}

TEST_F(SettingsTest, EveryDamagedFileIsKeptNoneReplacesAnEarlierOne) {
    for (const std::string bytes : {"{", "[]", "x"}) {
        WriteAll(File(), bytes);
        Settings::Reload();
        // HasKey is enough to make the store read the file; without an access in each round,
        // nothing would be set aside before the next write.
        EXPECT_FALSE(Settings::HasKey("a"));
    }
    EXPECT_EQ(ReadAll(File() + ".damaged"), "{");
    EXPECT_EQ(ReadAll(File() + ".damaged-2"), "[]");
    EXPECT_EQ(ReadAll(File() + ".damaged-3"), "x");
}

TEST_F(SettingsTest, AValueOfTheWrongTypeIsToldOnceAndGivesTheDefault) {
    // 1e308 fits a double, so it survives loading, but it is out of range for both an int and a
    // float and is therefore told when it is read.
    WriteAll(File(), R"({"privacy_policy":"1","throttle":1e308,"MP_Region":7})");
    const struct {
        const char* key;
        std::function<void()> read;
    } cases[] = {
        {"privacy_policy", [] { EXPECT_EQ(Settings::GetInt("privacy_policy", 0), 0); }},
        {"throttle", [] { EXPECT_EQ(Settings::GetInt("throttle", 0), 0); }},
        {"throttle", [] { EXPECT_EQ(Settings::GetFloat("throttle", 0.5f), 0.5f); }},
        {"MP_Region", [] { EXPECT_EQ(Settings::GetString("MP_Region", "us"), "us"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Also resets the record of what was already told; the two throttle cases would otherwise
        // share a single warning.
        Settings::Reload();
        LogCapture log;
        c.read();
        c.read();  // read every frame by some: said once
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_NE(log.Lines()[0].text.find(std::string("'") + c.key + "' in " + File()), std::string::npos)
            << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find("using the default"), std::string::npos) << log.Lines()[0].text;
    }
    EXPECT_TRUE(std::filesystem::exists(File())) << "a wrong value is no damaged file";
}

TEST_F(SettingsTest, AValueOfTheWrongTypeIsToldWithoutTheValueOrTheDefault) {
    // Some settings hold key material: neither what the file holds nor the default is logged.
    WriteAll(File(), R"({"secret_text":31415926,"secret_int":"hush-found","secret_float":"hush-found-too"})");
    const struct {
        const char* key;
        std::function<void()> read;
        // What must not show up in the log: the value found for secret_text, the default for the
        // two numbers. The texts on the other side all contain "hush", which is searched for in
        // each case.
        const char* hidden;
    } cases[] = {
        {"secret_text", [] { EXPECT_EQ(Settings::GetString("secret_text", "hush-default"), "hush-default"); }, "31415926"},
        {"secret_int", [] { EXPECT_EQ(Settings::GetInt("secret_int", 271828), 271828); }, "271828"},
        {"secret_float", [] { EXPECT_EQ(Settings::GetFloat("secret_float", 1.5f), 1.5f); }, "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // No Reload is needed between the cases: a warning is given once per key, and each case
        // reads a different key.
        LogCapture log;
        c.read();
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
        const std::string& text = log.Lines()[0].text;
        EXPECT_NE(text.find(std::string("'") + c.key + "'"), std::string::npos) << text;
        EXPECT_NE(text.find("using the default"), std::string::npos) << text;
        EXPECT_EQ(text.find("hush"), std::string::npos) << text;
        EXPECT_EQ(text.find(c.hidden), std::string::npos) << text;
    }
}

TEST_F(SettingsTest, LeftoversOfAWriteCutShortAreRemovedWhenTheFileIsRead) {
    WriteAll(File(), R"({"a":1})");
    // Temporary files are named after the target, followed by ".tmp"; this one carries the id of
    // the running process.
    const std::string leftover = File() + ".tmp" + std::to_string(::getpid());
    WriteAll(leftover, R"({"a":)");
    // The 1 comes from the real file; the half-written one is never taken as a source.
    EXPECT_EQ(Settings::GetInt("a", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileIsToldAndLeftAlone) {
    std::filesystem::create_directory(File());
    LogCapture log;
    // A folder cannot be read as settings, yet it is not moved aside like a damaged file.
    EXPECT_EQ(Settings::GetInt("a", 4), 4);
    EXPECT_TRUE(log.HasContaining(LogLevel::Warning, "is a folder"));
    EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(SettingsTest, ChangesReachTheFileByTheEndOfTheFrameInOneWrite) {
    HeadlessRuntime runtime;
    // This first frame creates the file, so there is something to parse below. Recording starts
    // after it, which keeps its write out of the count.
    Settings::SetInt("steering", 1);
    runtime.Step();
    synctest::Start(File());
    Settings::SetInt("target_fps", 1);
    Settings::SetInt("speed", 1);
    Settings::SetFloat("volume", 0.5f);
    EXPECT_EQ(nlohmann::json::parse(ReadAll(File())).count("target_fps"), 0u) << "nothing written within the frame";
    runtime.Step();
    auto writes = [](const std::vector<synctest::Sync>& syncs, const std::string& file) {
        size_t n = 0;
        // rfind with position 0 tests for a prefix, and the comparison adds 1 or 0. Syncs of
        // temporary files stand for writes of the store; other paths are not counted.
        for (const auto& s : syncs) n += s.path.rfind(file + ".tmp", 0) == 0;
        return n;
    };
    // Three changes within one frame are gathered into a single write.
    EXPECT_EQ(writes(synctest::Stop(), File()), 1u);
    const nlohmann::json file = nlohmann::json::parse(ReadAll(File()));
    EXPECT_EQ(file["steering"], 1);
    EXPECT_EQ(file["target_fps"], 1);
    EXPECT_EQ(file["speed"], 1);

    // A frame without changes writes nothing; a value set to what it holds is no change.
    synctest::Start(File());
    Settings::SetInt("speed", 1);
    runtime.Step();
    EXPECT_EQ(writes(synctest::Stop(), File()), 0u);
}

TEST_F(SettingsTest, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    // Every name the file could be kept under is taken.
    WriteAll(File() + ".damaged", "kept");
    for (int n = 2; n <= 10000; ++n) WriteAll(File() + ".damaged-" + std::to_string(n), "kept");
    WriteAll(File(), "{damaged");
    LogCapture log;
    // Nothing in this file can be parsed, so the default is all there is, unlike a file with one
    // bad value, whose other keys stay readable.
    EXPECT_EQ(Settings::GetInt("a", 3), 3);
    EXPECT_TRUE(log.HasContaining(LogLevel::Warning, "could not be kept aside"));
    Settings::SetInt("a", 1);
    // Setting a value works in memory, but Save has to report failure, because the damaged bytes
    // exist nowhere else.
    EXPECT_FALSE(Settings::Save());
    EXPECT_EQ(ReadAll(File()), "{damaged");
}
