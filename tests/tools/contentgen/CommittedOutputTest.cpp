// offroad_contentgen draws the pictures, builds the models and writes the music that are kept
// under content/; a fresh run into an empty folder must give exactly those files, byte for byte, so
// that what is committed is what the tool makes. (The map files offroad_mapgen makes at build time
// are not kept, and the documents are written by hand, but for the workshop's test area.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Made at build time and left out of the repository (see .gitignore).
const char* const buildTimeFolders[] = {"Maps", "Models/Scenery"};

bool UnderBuildTimeFolder(const std::string& relative) {
    for (const char* folder : buildTimeFolders)
        if (relative.rfind(std::string(folder) + "/", 0) == 0) return true;
    return false;
}

// Every file below root, by its path relative to root with forward slashes.
std::set<std::string> FilesBelow(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).generic_string());
    return files;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class FreshFolder {
public:
    FreshFolder() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("offroad-contentgen-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path / "out");
    }
    ~FreshFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;
    fs::path path;
};

}  // namespace

TEST(ContentGen, AFreshRunMakesTheCommittedFilesByteForByte) {
    FreshFolder folder;
    const fs::path out = folder.path / "out";
    const std::string command = std::string("\"") + OFFROAD_CONTENTGEN + "\" \"" + out.string() + "\" > \"" +
                                (folder.path / "log.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Bytes(folder.path / "log.txt");

    const std::set<std::string> made = FilesBelow(out);
    ASSERT_FALSE(made.empty());
    const fs::path content = OFFROAD_CONTENT_DIR;
    for (const std::string& file : made) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(UnderBuildTimeFolder(file)) << "the content tool writes into a folder the build fills";
        ASSERT_TRUE(fs::exists(content / file)) << "made by the content tool but not under content/";
        const std::string fresh = Bytes(out / file);
        const std::string kept = Bytes(content / file);
        EXPECT_TRUE(fresh == kept) << "content/" << file << " differs from a fresh run of the content tool ("
                                   << kept.size() << " bytes kept, " << fresh.size() << " made)";
    }

    // Every picture, model and sound kept under content/ is one the tool makes.
    for (const std::string& file : FilesBelow(content)) {
        if (UnderBuildTimeFolder(file) || fs::path(file).extension() == ".json") continue;
        EXPECT_TRUE(made.count(file)) << "content/" << file << " is kept but the content tool no longer makes it";
    }
}
