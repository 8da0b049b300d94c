// The content's scene list, as the game reads it at start.
#include "app/SceneList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Paths.h"

namespace offroad {
namespace {

TEST(SceneList, TheContentsOwnListStartsAtStartAndEveryDocumentIsThere) {
    SceneList list;
    std::string error;
    ASSERT_TRUE(SceneList::Load(SceneList::DefaultPath(), list, error)) << error;
    EXPECT_EQ(list.first, "Start");
    bool hasHome = false;
    for (const SceneEntry& scene : list.scenes) {
        // The flag is or-ed over the whole loop, so Home may stand anywhere in the list.
        hasHome = hasHome || scene.name == "Home";
        // Document paths are relative to the content folder; a folder of that name fails here just
        // as a missing file does.
        EXPECT_TRUE(std::filesystem::is_regular_file(eng::Paths::ContentFolder() + "/" + scene.document))
            << scene.name << ": " << scene.document;
    }
    EXPECT_TRUE(hasHome) << "the way home after a map";
}

TEST(SceneList, ABadListLeavesTheOneReadBeforeAsItWas) {
    SceneList list;
    std::string error;
    ASSERT_TRUE(SceneList::Read(R"({"first": "A", "scenes": [{"name": "A", "document": "Scenes/A.json"}]})", "good",
                                list, error))
        << error;
    // Well-formed JSON whose only flaw is that "B" matches no scene's name; it is read into the
    // list that already holds "A".
    EXPECT_FALSE(SceneList::Read(R"({"first": "B", "scenes": [{"name": "A", "document": "Scenes/A.json"}]})", "bad",
                                 list, error));
    EXPECT_EQ(error, "bad: the first scene 'B' is not in the list");
    EXPECT_EQ(list.first, "A");
    // Entries cleared by the failed read would give 0, appended ones 2; stopping here also guards
    // the index below.
    ASSERT_EQ(list.scenes.size(), 1u);
    EXPECT_EQ(list.scenes[0].document, "Scenes/A.json");
}

}  // namespace
}  // namespace offroad
