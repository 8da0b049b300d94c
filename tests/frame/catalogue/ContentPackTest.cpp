#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/catalogue/ContentDirectoryManager.h"
#include "frame/catalogue/ContentPackRootAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

using namespace offroad;

namespace {
// Two packs under a scratch streaming-assets folder; "shared" is in both, "late" only in the second.
class ContentPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("offroad-packs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        Pack("First", R"({"shared": "Templates/A.json"})");
        Pack("Second", R"({"shared": "Templates/B.json", "late": "Templates/B.json"})");
        saved = eng::Paths::ContentFolder();
        eng::Paths::SetContentFolder(root.string());
    }
    void TearDown() override {
        eng::Paths::SetContentFolder(saved);
        std::filesystem::remove_all(root);
    }
    void Pack(const std::string& name, const std::string& assets) {
        const auto dir = root / name;
        std::filesystem::create_directories(dir / "Templates");
        std::ofstream(dir / "catalog.json") << R"({"rootAssets": ["Root.json"]})";
        std::ofstream(dir / "Root.json") << R"({"type": "ContentPackRootAsset", "name": ")" << name
                                         << R"(", "assets": )" << assets << "}";
        std::ofstream(dir / "Templates/A.json") << R"({"name": "A"})";
        std::ofstream(dir / "Templates/B.json") << R"({"name": "B"})";
    }
    eng::HeadlessRuntime runtime;
    std::filesystem::path root;
    std::string saved;
};
}  // namespace

TEST_F(ContentPackTest, NoPackRegisteredResolvesNothingSilently) {
    eng::LogCapture log;
    EXPECT_EQ(ContentPackRootAsset::Resolve("shared"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ContentPackTest, FirstListedPackWinsAndEveryEarlierMissIsLogged) {
    auto* manager = eng::GameObject::Create("Content")->AttachComponent<ContentDirectoryManager>();
    manager->Register("First");
    manager->Register("Second");
    manager->Register("First");  // once
    EXPECT_EQ(manager->Handles().size(), 2u);

    auto shared = ContentPackRootAsset::Resolve("shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->directory().path, (root / "First").string());

    eng::LogCapture log;
    auto late = ContentPackRootAsset::Resolve("late");
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(log.Has(eng::LogLevel::Error, "First has no asset with the key late"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u);

    log.Clear();
    EXPECT_EQ(ContentPackRootAsset::Resolve("absent"), nullptr);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2u);  // one line per pack asked

    auto status = late->LoadAsync();
    ASSERT_TRUE(runtime.RunUntil([&] { return status.IsCompleted(); }, 1.0));
    EXPECT_EQ(status.Result(), eng::LoadStatus::Loaded);
    EXPECT_EQ(late->Result()->name, "B");
}

TEST_F(ContentPackTest, ManagerRegistersContentPackOnItsFirstUpdate) {
    Pack("ContentPack", R"({"k": "Templates/A.json"})");
    eng::GameObject::Create("Content")->AttachComponent<ContentDirectoryManager>();
    EXPECT_EQ(ContentPackRootAsset::Resolve("k"), nullptr);
    runtime.Step();
    EXPECT_NE(ContentPackRootAsset::Resolve("k"), nullptr);
}
