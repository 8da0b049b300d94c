// Lit programs in their builds by shadow lookups: the sources, and the device drawing what shadows
// fall on with the light's lookups and the rest with none, the pictures alike either way.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/render/Components.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Graphics.h"
#include "platform/render/MaterialPrograms.h"
#include "platform/render/ShadowLookups.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// Checks how shadow lookups are chosen, first as text put into shader sources and then as pictures
// from a real GL device. The text test needs no context, while the GL tests skip when none can be
// made. GLSL wants the version line ahead of other code, so the symbol goes right behind it, even
// after leading blanks or when the line lacks its newline. Sources with no version line, or one
// that is commented out, come back unchanged.
TEST(ShadowLookups, TheBuildsSymbolFollowsTheVersionLineAndASourceWithoutOneIsKept) {
    struct Case {
        const char* source;
        gl::ShadowLookups lookups;
        std::string expected;
    };
    const std::string none = "#define LIT_NO_SHADOW_LOOKUPS\n";
    for (const Case& c : {Case{"#version 330 core\nvoid main() {}\n", gl::ShadowLookups::None, "#version 330 core\n" + none + "void main() {}\n"},
                          Case{"#version 330 core\nvoid main() {}\n", gl::ShadowLookups::Hard,
                               "#version 330 core\n#define LIT_HARD_SHADOW_LOOKUP\nvoid main() {}\n"},
                          Case{"#version 330 core\nvoid main() {}\n", gl::ShadowLookups::Soft,
                               "#version 330 core\n#define LIT_SOFT_SHADOW_LOOKUPS\nvoid main() {}\n"},
                          Case{"\n  #version 330 core\nout vec4 c;", gl::ShadowLookups::None, "\n  #version 330 core\n" + none + "out vec4 c;"},
                          Case{"#version 330 core", gl::ShadowLookups::None, "#version 330 core\n" + none},
                          Case{"void main() {}\n", gl::ShadowLookups::Soft, "void main() {}\n"},
                          Case{"// #version 330 core\n", gl::ShadowLookups::None, "// #version 330 core\n"},
                          Case{"", gl::ShadowLookups::Hard, ""}}) {
        EXPECT_EQ(gl::WithShadowLookups(c.source, c.lookups), c.expected) << c.source << " " << static_cast<int>(c.lookups);
    }
}

// The sum runs from 0 to 765, and the margins of 60 and 3 below are on that scale, about 20 and 1
// per channel.
int Brightness(ColorBytes c) { return c.r + c.g + c.b; }

// Paints the ground with its shadow factor alone: white in the light, dark in the shadow.
MaterialProgram ShadowFactorProgram(std::string name, const char* body = "vec4(vec3(ShadowFactor(normalize(vNormal))), 1.0)") {
    MaterialProgram p;
    p.name = std::move(name);
    p.renderType = "Opaque";
    // The version line opens the source so that a lookup symbol can go between it and the common
    // lit code. The body is pasted in as the expression given to fragColor, so it must be a vec4,
    // and one that does not compile makes the program fail to build.
    p.fragmentSource = std::string("#version 330 core\n") + gl::kLitFragmentCommon + "out vec4 fragColor;\nvoid main() { fragColor = " +
                       body + "; }\n";
    return p;
}

TEST(ShadowLookupsGl, WhatReceivesShadowsIsDarkenedAndWhatDoesNotDrawsAsWithShadowsOff) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 150);
    const test::ProgramForTest own(ShadowFactorProgram("TestShadowFactor"));
    struct Case {
        const char* shader;
        const char* what;
    };
    for (const Case c : {Case{"Standard", "the standard program"}, Case{"TestShadowFactor", "a registered program"}}) {
        Image hardPicture, softPicture;
        for (const LightShadows edges : {LightShadows::Hard, LightShadows::Soft}) {
            const std::string what = std::string(c.what) + (edges == LightShadows::Soft ? ", soft" : ", hard");
            // Declared inside the loop so that each combination of program and edges builds its
            // scene under its own runtime, while the window and the registered program stay for
            // all four.
            HeadlessRuntime rt;
            auto material = std::make_shared<Material>(c.shader);
            material->SetColor(Color(0.8f, 0.8f, 0.8f));
            test::ShadowScene rig = test::BuildShadowScene(material);
            rig.light->shadows = edges;
            const auto at = [&](const Image& shot, Vector3 p) { return Brightness(test::PixelAt(shot, *rig.camera, p)); };

            const Image received = test::Shoot();
            // The three pictures differ in these flags alone. Camera and objects stay put, so a
            // world point falls on the same pixel in each and the pictures can be compared
            // directly.
            rig.ground->receiveShadows = false;
            const Image notReceived = test::Shoot();
            rig.ground->receiveShadows = true;
            rig.camera->shadows = false;
            const Image off = test::Shoot();

            // The 60 is added to the darker side to demand a clear gap: with 500 when shadows are
            // off, the shadowed point must be below 440.
            EXPECT_LT(at(received, rig.shadowPoint) + 60, at(off, rig.shadowPoint)) << what;
            EXPECT_LE(std::abs(at(received, rig.litPoint) - at(off, rig.litPoint)), 3) << what;
            EXPECT_TRUE(notReceived == off) << what << ": a ground no shadow falls on looks as with shadows off";
            (edges == LightShadows::Soft ? softPicture : hardPicture) = received;
        }
        // Guards against both settings being drawn with the same lookups, which the checks above
        // would not notice.
        EXPECT_FALSE(hardPicture == softPicture) << c.what << ": soft edges are not the hard ones";
    }
}

TEST(ShadowLookupsGl, AProgramThatDoesNotBuildIsToldOnceWhicheverBuildsAreDrawn) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 150);
    HeadlessRuntime rt;
    const test::ProgramForTest broken(ShadowFactorProgram("TestShadowBroken", "undeclaredColour"));
    test::ShadowScene rig = test::BuildShadowScene(std::make_shared<Material>("TestShadowBroken"));
    // Capturing starts before the first draw, so an error told while the program is being built
    // for drawing is among the lines.
    LogCapture log;
    test::Shoot();
    rig.ground->receiveShadows = false;
    const Image unshadowed = test::Shoot();
    rig.camera->shadows = false;
    const Image off = test::Shoot();
    size_t told = 0;
    for (const LogLine& line : log.Lines())
        told += line.level == LogLevel::Error && line.text.find("\"TestShadowBroken\"") != std::string::npos;
    // The ground is drawn first with the light's lookups and then with none, which are separate
    // builds of one program. An error told per build would give 2 here.
    EXPECT_EQ(told, 1u);
    // Drawn with the standard program instead, lit either way.
    EXPECT_GT(Brightness(test::PixelAt(unshadowed, *rig.camera, rig.litPoint)), 60);
    EXPECT_TRUE(unshadowed == off);
}

}  // namespace
}  // namespace eng
