/*
 * Checks how content directories are registered, listed and loaded from. A directory's
 * catalog.json names its root assets, a root asset maps keys to template ids, and a loadable turns
 * an id into a detached tree that can be instantiated into the scene. Loads end on a later frame,
 * so the tests hand their tasks to Await, which runs frames until they are done. Registrations are
 * shared state that goes away with a runtime reset, so a directory has to be registered after the
 * HeadlessRuntime is made, and its handle is of no use after the next reset.
 */
#include "platform/content/ContentLoader.h"

#include <gtest/gtest.h>

#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "tests/platform/content/TestComponents.h"

using namespace eng;
using namespace contenttest;

namespace {

// The shape of a pack's root asset as the game reads it.
struct PackRoot {
    std::string type;
    std::string name;
    std::map<std::string, std::string> assets;
    // Populate fills the record through this table, so a member left out of it would keep its
    // initial value.
    ENG_FIELDS(PackRoot, type, name, assets)
};

std::string PackDir() { return Paths::ContentFolder() + "/ContentPack"; }

// A pack of its own in a temporary folder: catalogue, root assets and templates.
void WritePack(const TempDir& dir, const std::string& name, const std::string& key, const std::string& object) {
    // The catalogue lists a second asset of another type so that a query by type has something to
    // leave out. The template named by object is not written here; registering a pack and listing
    // its root assets work without it.
    dir.Write("catalog.json", R"({"rootAssets": ["Root.json", "Other.json"]})");
    // The three texts are put into the JSON as they are, without escaping, so they must not
    // contain quotes or backslashes.
    dir.Write("Root.json", R"({"type": "ContentPackRootAsset", "name": ")" + name + R"(", "assets": {")" + key +
                               R"(": ")" + object + R"("}})");
    dir.Write("Other.json", R"({"type": "SomethingElse", "name": "Other"})");
}

// Runs frames for at most two seconds. If the task is still open then, Loading is returned in
// place of a result, so a comparison with an end status fails and Result is not asked of an
// unfinished task.
LoadStatus Await(HeadlessRuntime& rt, Task<LoadStatus> task) {
    EXPECT_TRUE(rt.RunUntil([&] { return task.IsCompleted(); }, 2.0));
    return task.IsCompleted() ? task.Result() : LoadStatus::Loading;
}

}  // namespace

TEST(ContentLoader, ExamplePackListsItsRootAssetAndLoadsItsTemplate) {
    HeadlessRuntime rt;
    ContentDirectory dir = ContentLoader::RegisterDirectory(PackDir());
    ASSERT_TRUE(dir.valid());
    auto roots = ContentLoader::RootAssets("ContentPackRootAsset");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->name, "BasePack");
    EXPECT_EQ(roots[0]->directory, dir);
    PackRoot root;
    ASSERT_TRUE(roots[0]->Populate(root));
    ASSERT_EQ(root.assets.count("test_crate"), 1u);

    // The count check above has to come first: on a missing key, operator[] would insert an empty
    // id and the load would fail for a misleading reason.
    auto loadable = ContentLoader::Loadable(dir, root.assets["test_crate"]);
    Task<LoadStatus> task = loadable->LoadAsync();
    EXPECT_FALSE(task.IsCompleted()) << "a load ends on a later frame";
    EXPECT_EQ(loadable->status(), LoadStatus::Loading);
    EXPECT_EQ(loadable->Result(), nullptr);
    EXPECT_EQ(Await(rt, task), LoadStatus::Loaded);
    EXPECT_EQ(loadable->status(), LoadStatus::Loaded);
    ASSERT_NE(loadable->Result(), nullptr);
    EXPECT_EQ(loadable->Result()->name, "TestCrate");
    EXPECT_TRUE(loadable->Result()->IsDetached());

    GameObject* crate = Instantiate(loadable->Result(), Vector3(0, 3, 0), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(crate->tag, "Cargo");
    EXPECT_TRUE(crate->ActiveInScene());
    ASSERT_NE(crate->transform()->Find("Lid"), nullptr);
    // Strap is switched off in the template while the crate around it is active. Find returns
    // inactive children too.
    EXPECT_FALSE(crate->transform()->Find("Strap")->gameObject->ActiveInScene());
    // The crate is placed at height 3 and its lid sits 0.5 above it, which gives 3.5.
    EXPECT_EQ(crate->transform()->Find("Lid")->position(), Vector3(0, 3.5f, 0));

    loadable->Release();
    EXPECT_EQ(loadable->status(), LoadStatus::None);
    EXPECT_EQ(loadable->Result(), nullptr);
    EXPECT_EQ(crate->name, "TestCrate") << "copies outlive the release of their template";
    loadable->Release();  // a second release changes nothing
    EXPECT_EQ(loadable->status(), LoadStatus::None);
}

TEST(ContentLoader, RootAssetsComeInRegistrationOrderThenCatalogueOrder) {
    HeadlessRuntime rt;
    TempDir first, second;
    WritePack(first, "First", "truck", "Templates/Truck.json");
    WritePack(second, "Second", "truck", "Templates/Truck.json");
    // This replaces the catalogue that WritePack made, so Other.json stays on disk but is no
    // longer listed. It has to happen before the directory is registered, as the catalogue is read
    // then.
    second.Write("catalog.json", R"({"rootAssets": ["Root.json", "Extra.json"]})");
    second.Write("Extra.json", R"({"type": "ContentPackRootAsset", "assets": {}})");

    // The pack called Second is registered first, so the expected order cannot come about by
    // sorting names.
    ContentDirectory b = ContentLoader::RegisterDirectory(second.Path());
    // The trailing slash is dropped for comparison: the same path without it gives the same handle
    // below.
    ContentDirectory a = ContentLoader::RegisterDirectory(first.Path() + "/");
    ASSERT_TRUE(a.valid());
    ASSERT_TRUE(b.valid());
    EXPECT_NE(a, b);
    EXPECT_EQ(ContentLoader::RegisterDirectory(first.Path()), a) << "registering again gives the first handle";

    auto roots = ContentLoader::RootAssets("ContentPackRootAsset");
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->name, "Second");
    EXPECT_EQ(roots[1]->name, "Extra") << "a root asset without a name is named after its file";
    EXPECT_EQ(roots[2]->name, "First");
    EXPECT_EQ(roots[2]->directory, a);
    auto others = ContentLoader::RootAssets("SomethingElse");
    ASSERT_EQ(others.size(), 1u) << "the second pack's catalogue does not list its Other.json";
    EXPECT_EQ(others[0]->directory, a);
    EXPECT_TRUE(ContentLoader::RootAssets("Unknown").empty());
    auto dirs = ContentLoader::Directories();
    // Three calls were made, but the repeated one added no entry.
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(dirs[0], b);
    EXPECT_EQ(dirs[1], a);
}

TEST(ContentLoader, NothingRegisteredListsNothing) {
    HeadlessRuntime rt;
    LogCapture capture;
    EXPECT_TRUE(ContentLoader::RootAssets("ContentPackRootAsset").empty());
    // Having no directories is an ordinary state, so the query leaves no warning behind.
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(ContentLoader, ResetForgetsDirectoriesAndStaleHandlesFail) {
    // Declared outside the block so that the handle outlives the runtime it was made under.
    ContentDirectory old;
    {
        HeadlessRuntime rt;
        old = ContentLoader::RegisterDirectory(PackDir());
        ASSERT_TRUE(old.valid());
    }
    HeadlessRuntime rt;
    EXPECT_TRUE(ContentLoader::RootAssets("ContentPackRootAsset").empty());
    LogCapture capture;
    // A stale handle is accepted here without complaint. The failure shows when the load is run.
    auto loadable = ContentLoader::Loadable(old, "Templates/TestCrate.json");
    EXPECT_EQ(Await(rt, loadable->LoadAsync()), LoadStatus::Failed);
    EXPECT_TRUE(capture.HasContaining(LogLevel::Error, "is not registered"));
    ContentDirectory again = ContentLoader::RegisterDirectory(PackDir());
    EXPECT_NE(again, old) << "a handle from before a reset never names a later directory";
}

TEST(ContentLoader, BadDirectoriesGiveInvalidHandlesAndLog) {
    HeadlessRuntime rt;
    TempDir noCatalog, badCatalog, badEntries;
    badCatalog.Write("catalog.json", R"({"rootAssets": 3})");
    // Four of the five entries are bad: a file that does not exist, a path that climbs out of the
    // pack, a number, and an asset without a type. They account for the four errors counted below,
    // and Good.json remains.
    badEntries.Write("catalog.json", R"({"rootAssets": ["Missing.json", "../Escape.json", 7, "NoType.json", "Good.json"]})");
    badEntries.Write("NoType.json", R"({"name": "X"})");
    badEntries.Write("Good.json", R"({"type": "ContentPackRootAsset"})");
    LogCapture capture;
    EXPECT_FALSE(ContentLoader::RegisterDirectory(noCatalog.Path()).valid());
    EXPECT_TRUE(capture.HasContaining(LogLevel::Error, "catalog.json: cannot be read"));
    EXPECT_FALSE(ContentLoader::RegisterDirectory(badCatalog.Path()).valid());
    EXPECT_TRUE(capture.HasContaining(LogLevel::Error, "'rootAssets' should be a list of files"));
    // Without this the count below would include the errors of the two directories refused above.
    capture.Clear();
    ContentDirectory partial = ContentLoader::RegisterDirectory(badEntries.Path());
    EXPECT_TRUE(partial.valid()) << "bad entries are left out, the rest stays usable";
    EXPECT_EQ(capture.Count(LogLevel::Error), 4u);
    auto roots = ContentLoader::RootAssets("ContentPackRootAsset");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->name, "Good");
    // The two refused directories leave no entry in the list.
    EXPECT_EQ(ContentLoader::Directories().size(), 1u);
}

TEST(ContentLoader, MissingObjectEndsFailedWithALoggedError) {
    HeadlessRuntime rt;
    ContentDirectory dir = ContentLoader::RegisterDirectory(PackDir());
    // The ids are a file that does not exist, an empty id, a path that leaves the pack and
    // returns, an absolute path and a folder. The third leads to a template that does exist, so it
    // is refused for its route and not for being absent. All five give the same error text.
    for (const char* id : {"Templates/NoSuchCrate.json", "", "../ContentPack/Templates/TestCrate.json", "/etc/passwd",
                           "Templates"}) {
        // Made anew for each id, so an error logged for an earlier one cannot satisfy the check.
        LogCapture capture;
        auto loadable = ContentLoader::Loadable(dir, id);
        EXPECT_EQ(Await(rt, loadable->LoadAsync()), LoadStatus::Failed) << id;
        EXPECT_EQ(loadable->status(), LoadStatus::Failed);
        EXPECT_EQ(loadable->Result(), nullptr);
        EXPECT_TRUE(capture.Has(LogLevel::Error, "content directory '" + dir.path + "' has no object '" + id + "'"))
            << id;
    }
}

TEST(ContentLoader, BadTemplateEndsFailedAndLogsItsErrors) {
    HeadlessRuntime rt;
    // Lamp has to be a known type, otherwise the document would fail for that and not for its
    // dangling reference.
    RegisterTestComponents();
    TempDir pack;
    WritePack(pack, "P", "bad", "Templates/Bad.json");
    pack.Write("Templates/Bad.json", R"({"components": [{"type": "Lamp", "fields": {"hinge": {"ref": "Nope"}}}]})");
    ContentDirectory dir = ContentLoader::RegisterDirectory(pack.Path());
    LogCapture capture;
    auto loadable = ContentLoader::Loadable(dir, "Templates/Bad.json");
    EXPECT_EQ(Await(rt, loadable->LoadAsync()), LoadStatus::Failed);
    EXPECT_TRUE(capture.Has(LogLevel::Error, "Templates/Bad.json: 'components[0].fields.hinge' is a dangling reference: "
                                             "no object at 'Nope'; left none"));
    // Two errors are logged for one failure: the reader's, which gives the place in the document,
    // and the loader's, which gives the directory and the object.
    EXPECT_TRUE(capture.Has(LogLevel::Error, "content directory '" + dir.path + "': object 'Templates/Bad.json' did not load"));
}

TEST(ContentLoader, PackTemplatesNameOtherTemplatesOfTheirPack) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    TempDir pack;
    WritePack(pack, "P", "lamp", "Templates/Lamp.json");
    // The path is taken from the root of the pack and not from the folder of the document that
    // names it. Lamp.json itself lies in Templates and still writes the folder out.
    pack.Write("Templates/Lamp.json", R"({"name": "L", "components": [{"type": "Lamp", "fields": {"prefab": "Templates/Bulb.json"}}]})");
    pack.Write("Templates/Bulb.json", R"({"name": "Bulb"})");
    ContentDirectory dir = ContentLoader::RegisterDirectory(pack.Path());
    auto loadable = ContentLoader::Loadable(dir, "Templates/Lamp.json");
    ASSERT_EQ(Await(rt, loadable->LoadAsync()), LoadStatus::Loaded);
    auto* lamp = loadable->Result()->FindComponent<Lamp>();
    ASSERT_TRUE(lamp->prefab);
    EXPECT_EQ(lamp->prefab.Get()->name, "Bulb");
}

TEST(ContentLoader, LoadsOfOneObjectShareTheTreeWhileHeld) {
    HeadlessRuntime rt;
    ContentDirectory dir = ContentLoader::RegisterDirectory(PackDir());
    auto first = ContentLoader::Loadable(dir, "Templates/TestCrate.json");
    auto second = ContentLoader::Loadable(dir, "Templates/TestCrate.json");
    // All three loads begin before a frame has run, so sharing is tested both within one loadable
    // and between two.
    Task<LoadStatus> a = first->LoadAsync();
    Task<LoadStatus> again = first->LoadAsync();
    Task<LoadStatus> b = second->LoadAsync();
    EXPECT_EQ(Await(rt, a), LoadStatus::Loaded);
    EXPECT_EQ(Await(rt, again), LoadStatus::Loaded) << "a second call during the load shares it";
    EXPECT_EQ(Await(rt, b), LoadStatus::Loaded);
    EXPECT_EQ(first->Result(), second->Result());
    Task<LoadStatus> done = first->LoadAsync();
    EXPECT_TRUE(done.IsCompleted()) << "a loaded object answers at once";
    EXPECT_EQ(done.Result(), LoadStatus::Loaded);

    // A weak pointer watches the tree without holding it, so that the two loadables alone decide
    // when it is freed.
    std::weak_ptr<GameObject> tree = first->SharedResult();
    first->Release();
    EXPECT_FALSE(tree.expired()) << "still held by the second loadable";
    second->Release();
    EXPECT_TRUE(tree.expired()) << "released by all, the template is freed";

    // Loading after a release reads the document again.
    EXPECT_EQ(Await(rt, first->LoadAsync()), LoadStatus::Loaded);
    EXPECT_NE(first->Result(), nullptr);
}

TEST(ContentLoader, ReleaseDuringALoadEndsItWithNone) {
    HeadlessRuntime rt;
    ContentDirectory dir = ContentLoader::RegisterDirectory(PackDir());
    auto loadable = ContentLoader::Loadable(dir, "Templates/TestCrate.json");
    Task<LoadStatus> task = loadable->LoadAsync();
    loadable->Release();
    // No frame has run since the release, so Release itself completes the waiting task.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), LoadStatus::None);
    // These frames give the abandoned load the chance to finish late and write its result into the
    // loadable, which it must not do.
    rt.Frames(3);
    EXPECT_EQ(loadable->status(), LoadStatus::None) << "the abandoned load leaves nothing behind";
    EXPECT_EQ(loadable->Result(), nullptr);
}

TEST(ContentLoader, DroppedLoadableEndsItsLoadWithNone) {
    HeadlessRuntime rt;
    ContentDirectory dir = ContentLoader::RegisterDirectory(PackDir());
    auto loadable = ContentLoader::Loadable(dir, "Templates/TestCrate.json");
    Task<LoadStatus> task = loadable->LoadAsync();
    // Letting go of the loadable while its task is open must still end the task, or a coroutine
    // waiting for it would hang.
    loadable.reset();
    EXPECT_EQ(Await(rt, task), LoadStatus::None);
}

TEST(ContentLoader, LoadCutShortByAResetCanStartAgain) {
    HeadlessRuntime rt;
    ContentDirectory dir = ContentLoader::RegisterDirectory(PackDir());
    auto loadable = ContentLoader::Loadable(dir, "Templates/TestCrate.json");
    Task<LoadStatus> abandoned = loadable->LoadAsync();
    // The reset drops the pending work, so the first task stays open for good. The loadable must
    // not go on treating that load as its current one.
    Runtime::Reset();
    EXPECT_FALSE(abandoned.IsCompleted());
    ContentDirectory again = ContentLoader::RegisterDirectory(PackDir());
    auto fresh = ContentLoader::Loadable(again, "Templates/TestCrate.json");
    EXPECT_EQ(Await(rt, fresh->LoadAsync()), LoadStatus::Loaded);
    LogCapture capture;
    // The old directory handle went stale with the reset, so a new attempt fails. Waiting on the
    // abandoned task instead would run into the limit in Await and give Loading.
    EXPECT_EQ(Await(rt, loadable->LoadAsync()), LoadStatus::Failed) << "a new load, not the abandoned one";
    EXPECT_TRUE(capture.HasContaining(LogLevel::Error, "is not registered"));
}

TEST(ContentLoader, LoadAwaitedFromACoroutine) {
    HeadlessRuntime rt;
    ContentDirectory dir = ContentLoader::RegisterDirectory(PackDir());
    GameObject* made = nullptr;
    // The captures live in the lambda object and not in the coroutine's frame. The lambda is
    // therefore kept in a named variable that outlives the task; calling a temporary would leave
    // the captures dangling after the first wait.
    auto load = [&]() -> Task<> {
        auto loadable = ContentLoader::Loadable(dir, "Templates/TestCrate.json");
        // On a failed load made stays null, which the check after the run catches.
        if (co_await loadable->LoadAsync() != LoadStatus::Loaded) co_return;
        made = Instantiate(loadable->Result());
        loadable->Release();
    };
    Task<> task = load();
    ASSERT_TRUE(rt.RunUntil([&] { return task.IsCompleted(); }, 2.0));
    task.Result();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "TestCrate");
    EXPECT_EQ(SceneManager::GetActiveScene()->FindRoot("TestCrate"), made);
}

TEST(ContentLoader, StatusTexts) {
    EXPECT_EQ(ToString(LoadStatus::Loaded), "loaded");
    EXPECT_EQ(ToString(LoadStatus::Failed), "failed");
    EXPECT_EQ(ToString(LoadStatus::Loading), "loading");
    EXPECT_EQ(ToString(LoadStatus::None), "none");
}
