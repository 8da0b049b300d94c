// The registry of material programs: what a shader name finds, the render types replacement
// cameras pick by, and the GL device drawing each material with its registered program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/render/Components.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Graphics.h"
#include "platform/render/MaterialPrograms.h"
#include "platform/render/ProgramInputs.h"
#include "platform/render/ReplacementShaders.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// An unlit program painting everything one colour: the material's "_Tint" through the callback,
// or a colour of the source when the program sets none.
MaterialProgram FlatProgram(std::string name, bool prefix, std::string renderType, const char* colour = "uTint") {
    MaterialProgram p;
    p.name = std::move(name);
    p.matchesPrefix = prefix;
    p.renderType = std::move(renderType);
    // The colour argument is pasted in as a GLSL expression. It can be the uniform, a constant
    // such as vec4(1.0, 1.0, 0.0, 1.0), or an undeclared name when a test wants a program that
    // does not build.
    p.fragmentSource = std::string("#version 330 core\n") + gl::kLitFragmentCommon +
                       "uniform vec4 uTint;\nout vec4 fragColor;\nvoid main() { fragColor = " + colour + "; }\n";
    return p;
}

TEST(MaterialPrograms, FindsByExactNameFirstThenByTheLongestPrefix) {
    // The three names overlap on purpose: "TestCar" begins both of the others, so the order of
    // precedence decides which one a lookup returns.
    const test::ProgramForTest exact(FlatProgram("TestCarBody", false, "Opaque"));
    const test::ProgramForTest shortPrefix(FlatProgram("TestCar", true, "Opaque"));
    const test::ProgramForTest longPrefix(FlatProgram("TestCarWheel", true, ""));
    struct Case {
        const char* shader;
        const char* found;  // null: none
        bool prefix;
    };
    // "TestCarBodyWork" is not equal to the exact entry, which takes no longer names, so it falls
    // to "TestCar". "TestCarWheelRim" fits both prefixes and the longer wins. "TestCa" is shorter
    // than any prefix, and "testcar" shows that case counts.
    for (const Case c : {Case{"TestCarBody", "TestCarBody", false}, Case{"TestCarBodyWork", "TestCar", true},
                         Case{"TestCar", "TestCar", true}, Case{"TestCarWheelRim", "TestCarWheel", true},
                         Case{"TestCa", nullptr, false}, Case{"testcar", nullptr, false}, Case{"", nullptr, false},
                         Case{"Standard", nullptr, false}}) {
        const MaterialProgram* p = MaterialPrograms::Find(c.shader);
        if (!c.found) {
            EXPECT_EQ(p, nullptr) << c.shader;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.shader;
        EXPECT_EQ(p->name, c.found) << c.shader;
        EXPECT_EQ(p->matchesPrefix, c.prefix) << c.shader;
    }
}

TEST(MaterialPrograms, RenderTypesComeFromTheProgramAndOnlyForTheRenderTypeKey) {
    const test::ProgramForTest typed(FlatProgram("TestTyped", true, "Opaque"));
    const test::ProgramForTest untyped(FlatProgram("TestUntyped", false, ""));
    struct Case {
        const char* shader;
        const char* key;
        const char* tag;
    };
    // "Standard" has a type although Find returns no program for it, so its tag does not come from
    // the registry. "TestTypedPanel" gets its type through the prefix. A key other than
    // "RenderType" gives an empty tag even where the program has a type.
    for (const Case c : {Case{"Standard", "RenderType", "Opaque"}, Case{"TestTypedPanel", "RenderType", "Opaque"},
                         Case{"TestUntyped", "RenderType", ""}, Case{"NoProgramOfThisName", "RenderType", ""},
                         Case{"Standard", "Queue", ""}, Case{"TestTypedPanel", "Queue", ""}}) {
        EXPECT_EQ(ShaderTagOf(c.shader, c.key), c.tag) << c.shader << " " << c.key;
    }
    // The depth replacement covers the opaque type; a program with an empty type is left out, even
    // though it is registered.
    EXPECT_TRUE(ReplacementCovers(kViewDepthShader, ShaderTagOf("TestTypedPanel", "RenderType")));
    EXPECT_FALSE(ReplacementCovers(kViewDepthShader, ShaderTagOf("TestUntyped", "RenderType")));
}

TEST(MaterialPrograms, AddingAgainKeepsTheProgramUnlessItsSourcesChangeAndRemoveTakesItOut) {
    int firstCalls = 0, secondCalls = 0;
    MaterialProgram p = FlatProgram("TestAgain", false, "Opaque");
    p.applyValues = [&](const Material&, const Matrix4&, ProgramInputs&) { ++firstCalls; };
    MaterialPrograms::Add(p);
    // Taken after the first Add, so that the next comparison measures the second Add alone.
    const uint64_t added = MaterialPrograms::Revision();
    const MaterialProgram* found = MaterialPrograms::Find("TestAgain");
    ASSERT_NE(found, nullptr);

    p.applyValues = [&](const Material&, const Matrix4&, ProgramInputs&) { ++secondCalls; };
    MaterialPrograms::Add(p);
    EXPECT_EQ(MaterialPrograms::Revision(), added) << "the same sources need no new build";
    // The entry is updated in place: a pointer obtained before the second Add stays good and leads
    // to the new callback, as the call through found below relies on.
    ASSERT_EQ(MaterialPrograms::Find("TestAgain"), found);
    // Takes every value and drops it, so the callback can be called directly without a GL program
    // behind it.
    class NoInputs final : public ProgramInputs {
        void SetInt(const char*, int) override {}
        void SetFloat(const char*, float) override {}
        void SetVector2(const char*, Vector2) override {}
        void SetVector3(const char*, Vector3) override {}
        void SetVector4(const char*, Vector4) override {}
        void SetMatrix4(const char*, const Matrix4&) override {}
        void SetTexture(const char*, const Texture*, int) override {}
    } inputs;
    found->applyValues(Material("TestAgain"), Matrix4(1.0f), inputs);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1) << "the later callback is the one kept";

    // The fragment source is still the same here; a changed render type is enough to raise the
    // revision.
    p.renderType = "";
    MaterialPrograms::Add(p);
    EXPECT_GT(MaterialPrograms::Revision(), added);
    EXPECT_EQ(ShaderTagOf("TestAgain", "RenderType"), "");
    const uint64_t changed = MaterialPrograms::Revision();

    EXPECT_TRUE(MaterialPrograms::Remove("TestAgain"));
    // Removal raises the revision as well, so whoever compares revisions notices that a program
    // has gone.
    EXPECT_GT(MaterialPrograms::Revision(), changed);
    EXPECT_EQ(MaterialPrograms::Find("TestAgain"), nullptr);
    EXPECT_FALSE(MaterialPrograms::Remove("TestAgain"));
}

// Panels side by side in front of a camera at -5 m looking along +z, one per material.
struct PanelRow {
    // The members serve the checks after the scene is built: the camera to project with and to
    // change, the centres to sample at, and the materials to edit or to compare by address.
    Camera* camera = nullptr;
    std::vector<Vector3> centres;
    std::vector<std::shared_ptr<Material>> materials;

    explicit PanelRow(const std::vector<std::shared_ptr<Material>>& ms) : materials(ms) {
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 0, -5});
        camera = cam->AttachComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        // Pure blue is the sign of a panel that was not drawn, since none of the panel colours
        // used here come near it.
        camera->backgroundColor = Color(0.0f, 0.0f, 1.0f);
        camera->nearDistance = 0.3f;
        camera->farDistance = 10.0f;
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetRotation(Quat::Euler(30, 10, 0));
        // Without shadows no panel can darken its neighbour, so equal materials stay comparable
        // along the row.
        sun->AttachComponent<Light>()->shadows = LightShadows::None;
        // Centres the row on x = 0: two panels stand at -0.6 and 0.6, four at -1.8, -0.6, 0.6 and
        // 1.8. The boxes are 1 m wide, so a gap of 0.2 m is left between them.
        const float step = 1.2f, first = -0.5f * step * static_cast<float>(ms.size() - 1);
        for (size_t i = 0; i < ms.size(); ++i) {
            GameObject* panel = GameObject::Create("Panel");
            const Vector3 at(first + step * static_cast<float>(i), 0.0f, 0.0f);
            panel->transform()->SetPosition(at);
            auto* drawer = panel->AttachComponent<MeshDrawer>();
            drawer->mesh = Mesh::Box(Vector3(1.0f, 1.0f, 0.1f));
            drawer->SetCommonMaterial(ms[i]);
            // The box is 0.1 m deep, so the face towards the camera lies 0.05 m nearer than its
            // centre. Samples are taken on that face, 4.95 m from the eye.
            centres.push_back(at - Vector3(0.0f, 0.0f, 0.05f));
        }
    }
    ColorBytes At(const Image& shot, size_t i) const { return test::PixelAt(shot, *camera, centres[i]); }
};

// Sets two colours for two readers: "_Tint" is for a program's callback, while the main colour, a
// green, is what the standard program shows when a material falls back to it.
std::shared_ptr<Material> Tinted(const char* shader, Color tint) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor("_Tint", tint);
    m->SetColor(Color(0.2f, 0.7f, 0.3f));
    return m;
}

// Adds up the differences of red, green and blue and ignores alpha, so a limit of 3 allows one
// step of rounding in each channel.
int Distance(ColorBytes a, ColorBytes b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST(MaterialProgramsGl, EachMaterialDrawsWithTheProgramOfItsNameOrPrefixAndItsValuesCallback) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 100);
    HeadlessRuntime rt;
    // Declared ahead of the registered programs, whose callbacks hold references to it. Locals are
    // destroyed in reverse order, so it outlives them; keep that order.
    std::vector<const Material*> seen;
    MaterialProgram exact = FlatProgram("TestFlat", false, "Opaque");
    exact.applyValues = [&](const Material& m, const Matrix4& model, ProgramInputs& in) {
        seen.push_back(&m);
        // Column 3 of the matrix holds the translation. The first of two panels stands at x =
        // -0.6, and it is the only one with this shader.
        EXPECT_NEAR(model[3].x, -0.6f, 1e-4f) << "the drawn item's placement";
        in.SetColor("uTint", m.GetColor("_Tint"));
    };
    MaterialProgram prefix = FlatProgram("TestStripe", true, "Opaque", "vec4(1.0, 1.0, 0.0, 1.0)");
    int prefixCalls = 0;
    // Counts its calls but sets no input, so the yellow that is expected has to come from the
    // program's own source.
    prefix.applyValues = [&](const Material&, const Matrix4&, ProgramInputs&) { ++prefixCalls; };
    const test::ProgramForTest a(std::move(exact)), b(std::move(prefix));
    const PanelRow row({Tinted("TestFlat", Color(0.8f, 0.2f, 0.4f)), Tinted("TestStripeRed", Color(0.8f, 0.2f, 0.4f))});

    const Image shot = test::Shoot();
    EXPECT_LE(Distance(row.At(shot, 0), ColorBytes{204, 51, 102, 255}), 3) << "the tint the callback set";
    EXPECT_LE(Distance(row.At(shot, 1), ColorBytes{255, 255, 0, 255}), 3) << "the prefix's program";
    ASSERT_FALSE(seen.empty());
    // Compares addresses: the callback receives the very material on the drawer, not a copy of it.
    for (const Material* m : seen) EXPECT_EQ(m, row.materials[0].get());
    EXPECT_GT(prefixCalls, 0);

    // The values are taken again on every draw.
    row.materials[0]->SetColor("_Tint", Color(0.0f, 0.6f, 0.0f));
    // If the values were kept from the first shot, the old tint would remain and the count would
    // not grow.
    const size_t before = seen.size();
    EXPECT_LE(Distance(row.At(test::Shoot(), 0), ColorBytes{0, 153, 0, 255}), 3);
    EXPECT_GT(seen.size(), before);
}

TEST(MaterialProgramsGl, AnUnknownNameOrAProgramThatDoesNotBuildDrawsAsStandardTellingItOnce) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 100);
    HeadlessRuntime rt;
    // The pasted name is declared nowhere in the shader, so the program registers normally but
    // fails to build.
    MaterialProgram broken = FlatProgram("TestBroken", false, "Opaque", "undeclaredColour");
    int brokenCalls = 0;
    broken.applyValues = [&](const Material&, const Matrix4&, ProgramInputs&) { ++brokenCalls; };
    const test::ProgramForTest b(std::move(broken));
    const Color colour(0.2f, 0.7f, 0.3f);
    // The first panel is the reference. All four share one colour, so any that falls back to the
    // standard program must match it.
    const PanelRow row({Tinted("Standard", colour), Tinted("NoProgramOfThisName", colour), Tinted("TestBroken", colour),
                        Tinted("NoProgramEither", colour)});
    // Starts before the first shot, because the warnings are expected when a name is first drawn.
    LogCapture log;
    const Image first = test::Shoot();
    // The second shot is there for the counts below: a message repeated on every frame would be
    // found twice.
    const Image second = test::Shoot();
    const ColorBytes standard = row.At(first, 0);
    // Makes sure the reference is a lit green panel; against the blue background or a black
    // picture the comparisons that follow would prove nothing.
    EXPECT_GT(standard.g, standard.r + 40) << "lit green";
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_LE(Distance(row.At(first, i), standard), 3) << i;
        EXPECT_LE(Distance(row.At(second, i), standard), 3) << i;
    }
    EXPECT_EQ(brokenCalls, 0) << "the standard program takes no other program's values";
    size_t unknown = 0, either = 0, broke = 0;
    for (const LogLine& line : log.Lines()) {
        // Each comparison adds 0 or 1. The quotes are part of the search, so only the full shader
        // name matches. A name without a program is a warning, while a program that fails to build
        // is an error.
        unknown += line.level == LogLevel::Warning && line.text.find("\"NoProgramOfThisName\"") != std::string::npos;
        either += line.level == LogLevel::Warning && line.text.find("\"NoProgramEither\"") != std::string::npos;
        broke += line.level == LogLevel::Error && line.text.find("\"TestBroken\"") != std::string::npos;
    }
    EXPECT_EQ(unknown, 1u);
    EXPECT_EQ(either, 1u);
    EXPECT_EQ(broke, 1u);
    // Find has no entry for "Standard" either, but drawing with it is the normal case and must not
    // be reported.
    EXPECT_FALSE(log.HasContaining(LogLevel::Warning, "\"Standard\""));
}

TEST(MaterialProgramsGl, AReplacementCameraDrawsTheProgramsOfTheTypeItCoversAndLeavesOutTheRest) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 100);
    HeadlessRuntime rt;
    // All three programs paint the same red and differ only in render type, so any difference in
    // the second shot comes from the type.
    const test::ProgramForTest typed(FlatProgram("TestSolid", false, "Opaque", "vec4(1.0, 0.0, 0.0, 1.0)"));
    const test::ProgramForTest untyped(FlatProgram("TestLoose", false, "", "vec4(1.0, 0.0, 0.0, 1.0)"));
    const test::ProgramForTest other(FlatProgram("TestGlass", false, "Transparent", "vec4(1.0, 0.0, 0.0, 1.0)"));
    const PanelRow row({Tinted("TestSolid", Color::Black()), Tinted("TestLoose", Color::Black()),
                        Tinted("TestGlass", Color::Black())});
    const Image own = test::Shoot();
    // Without a replacement the type plays no part, and even the program that has none draws.
    for (size_t i = 0; i < 3; ++i) EXPECT_LE(Distance(row.At(own, i), ColorBytes{255, 0, 0, 255}), 3) << i;

    row.camera->SetReplacementShader(std::string(kViewDepthShader), "RenderType");
    const Image depth = test::Shoot();
    const ColorBytes solid = row.At(depth, 0);
    // The depth picture is grey, with one value in all three channels. At this distance it should
    // be about 4.65 / 9.7 x 255 = 122.
    EXPECT_EQ(solid.r, solid.g);
    EXPECT_EQ(solid.g, solid.b);
    // 4.95 m from the eye between the 0.3 m and 10 m planes.
    EXPECT_NEAR(solid.r, (4.95f - 0.3f) / 9.7f * 255.0f, 4);
    // Panels whose type is not covered are skipped rather than drawn with their own program, so
    // the background is seen in their place.
    for (size_t i = 1; i < 3; ++i) EXPECT_EQ(row.At(depth, i), (ColorBytes{0, 0, 255, 255})) << i;
}

}  // namespace
}  // namespace eng
