// A texture whose pixels nothing reads again lets them go once the device has its copy, and still
// draws as before; one that is read keeps them; content pictures come back for a reader that asks.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/render/Components.h"
#include "platform/render/ContentTextures.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// A box filling the view under white ambient light only, so the screen shows the texture's colour.
MeshDrawer* TexturedBox(const std::shared_ptr<Texture>& texture) {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -2});
    auto* camera = cam->AttachComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::Black();
    SceneLighting::ambientLight = Color::White();
    auto* box = GameObject::Create("Box")->AttachComponent<MeshDrawer>();
    box->mesh = Mesh::Box();
    auto material = std::make_shared<Material>();
    material->SetTexture("_MainTex", texture);
    box->SetCommonMaterial(material);
    return box;
}

ColorBytes Centre() {
    const Image shot = test::Shoot();
    return shot.GetPixel(shot.width() / 2, shot.height() / 2);
}

TEST(TexturePixels, UnkeptPixelsGoAtTheUploadAndTheTextureStillDraws) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    HeadlessRuntime rt;
    struct Case {
        bool keep;
        bool mipmaps;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{false, false}}) {
        auto texture = Texture::FromImage(Image(4, 2, {0, 200, 0, 255}));
        texture->keepPixels = c.keep;
        texture->mipmaps = c.mipmaps;
        MeshDrawer* box = TexturedBox(texture);
        EXPECT_FALSE(texture->pixelsLetGo()) << "nothing is let go before the upload";
        ColorBytes seen = Centre();
        EXPECT_GE(seen.g, 190) << c.keep;
        EXPECT_LE(seen.r, 5) << c.keep;
        EXPECT_EQ(texture->pixelsLetGo(), !c.keep);
        EXPECT_EQ(texture->image.empty(), !c.keep);
        EXPECT_EQ(texture->width(), 4);
        EXPECT_EQ(texture->height(), 2);
        EXPECT_TRUE(texture->HasPicture());
        // A change of sampling after the pixels went keeps the device's copy, not a white one.
        texture->filter = FilterMode::Point;
        texture->wrap = WrapMode::Clamp;
        texture->MarkChanged();
        seen = Centre();
        EXPECT_GE(seen.g, 190) << c.keep;
        EXPECT_LE(seen.r, 5) << c.keep << ": drawn white after the change";
        // New pixels put in are drawn, and go again once uploaded unless kept.
        texture->image = Image(4, 2, {200, 0, 0, 255});
        texture->MarkChanged();
        seen = Centre();
        EXPECT_GE(seen.r, 190) << c.keep;
        EXPECT_LE(seen.g, 5) << c.keep;
        EXPECT_EQ(texture->image.empty(), !c.keep);
        Destroy(box->gameObject);
        Destroy(GameObject::Find("Camera"));
        rt.Step();
    }
}

// The device makes a picture's storage once with all its levels: new pixels of another size, or a
// change of mipmaps, get storage of their own shape and draw as a first upload would.
TEST(TexturePixels, NewPixelsOfAnotherShapeDrawAsAFirstUploadWould) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    HeadlessRuntime rt;
    struct Case {
        int width, height;
        bool mipmaps;
        ColorBytes colour;
    };
    auto texture = Texture::FromImage(Image(4, 2, {0, 200, 0, 255}));
    MeshDrawer* box = TexturedBox(texture);
    EXPECT_GE(Centre().g, 190);
    for (const Case c : {Case{4, 2, true, {200, 0, 0, 255}}, Case{16, 8, true, {0, 0, 200, 255}},
                         Case{16, 8, false, {200, 200, 0, 255}}, Case{3, 5, false, {0, 200, 200, 255}},
                         Case{3, 5, true, {200, 0, 200, 255}}, Case{64, 64, true, {0, 200, 0, 255}}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.mipmaps ? " mipmapped" : ""));
        texture->image = Image(c.width, c.height, c.colour);
        texture->mipmaps = c.mipmaps;
        texture->MarkChanged();
        const ColorBytes seen = Centre();
        EXPECT_NEAR(seen.r, c.colour.r, 10);
        EXPECT_NEAR(seen.g, c.colour.g, 10);
        EXPECT_NEAR(seen.b, c.colour.b, 10);
    }
    Destroy(box->gameObject);
    Destroy(GameObject::Find("Camera"));
    rt.Step();
}

TEST(TexturePixels, ContentPicturesComeBackForAReaderThatAsks) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    HeadlessRuntime rt;
    const std::string path = "Pictures/Effects/mud_clod.png";
    Image fromFile;
    ASSERT_TRUE(Png::ReadFile(Paths::ContentFolder() + "/" + path, fromFile));
    auto texture = ContentTextures::Load(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->keepPixels);
    MeshDrawer* box = TexturedBox(texture);
    Centre();
    ASSERT_TRUE(texture->pixelsLetGo());
    EXPECT_EQ(ContentTextures::Load(path), texture) << "one texture while it is in use";
    EXPECT_TRUE(texture->pixelsLetGo()) << "a drawer's load does not read the file again";
    auto read = ContentTextures::Load(path, true);
    ASSERT_EQ(read, texture);
    EXPECT_EQ(read->image, fromFile);
    EXPECT_EQ(read->width(), fromFile.width());
    Destroy(box->gameObject);
    rt.Step();
}

}  // namespace
}  // namespace eng
