// Lit programs in their two builds: the source without the shadow lookups, and the device drawing
// what shadows fall on with the lookups and the rest without, the pictures alike either way.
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

TEST(ShadowLookups, TheSymbolFollowsTheVersionLineAndASourceWithoutOneIsKept) {
    const std::string define = "#define LIT_NO_SHADOW_LOOKUPS\n";
    struct Case {
        const char* source;
        std::string expected;
    };
    for (const Case& c : {Case{"#version 330 core\nvoid main() {}\n", "#version 330 core\n" + define + "void main() {}\n"},
                          Case{"\n  #version 330 core\nout vec4 c;", "\n  #version 330 core\n" + define + "out vec4 c;"},
                          Case{"#version 330 core", "#version 330 core\n" + define},
                          Case{"void main() {}\n", "void main() {}\n"},
                          Case{"// #version 330 core\n", "// #version 330 core\n"},
                          Case{"", ""}}) {
        EXPECT_EQ(gl::WithoutShadowLookups(c.source), c.expected) << c.source;
    }
}

int Brightness(ColorBytes c) { return c.r + c.g + c.b; }

// Paints the ground with its shadow factor alone: white in the light, dark in the shadow.
MaterialProgram ShadowFactorProgram(std::string name, const char* body = "vec4(vec3(ShadowFactor(normalize(vNormal))), 1.0)") {
    MaterialProgram p;
    p.name = std::move(name);
    p.renderType = "Opaque";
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
        HeadlessRuntime rt;
        auto material = std::make_shared<Material>(c.shader);
        material->SetColor(Color(0.8f, 0.8f, 0.8f));
        test::ShadowScene rig = test::BuildShadowScene(material);
        const auto at = [&](const Image& shot, Vector3 p) { return Brightness(test::PixelAt(shot, *rig.camera, p)); };

        const Image received = test::Shoot();
        rig.ground->receiveShadows = false;
        const Image notReceived = test::Shoot();
        rig.ground->receiveShadows = true;
        rig.camera->shadows = false;
        const Image off = test::Shoot();

        EXPECT_LT(at(received, rig.shadowPoint) + 60, at(off, rig.shadowPoint)) << c.what;
        EXPECT_LE(std::abs(at(received, rig.litPoint) - at(off, rig.litPoint)), 3) << c.what;
        EXPECT_TRUE(notReceived == off) << c.what << ": a ground no shadow falls on looks as with shadows off";
    }
}

TEST(ShadowLookupsGl, AProgramThatDoesNotBuildIsToldOnceWhicheverBuildsAreDrawn) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 150);
    HeadlessRuntime rt;
    const test::ProgramForTest broken(ShadowFactorProgram("TestShadowBroken", "undeclaredColour"));
    test::ShadowScene rig = test::BuildShadowScene(std::make_shared<Material>("TestShadowBroken"));
    LogCapture log;
    test::Shoot();
    rig.ground->receiveShadows = false;
    const Image unshadowed = test::Shoot();
    rig.camera->shadows = false;
    const Image off = test::Shoot();
    size_t told = 0;
    for (const LogLine& line : log.Lines())
        told += line.level == LogLevel::Error && line.text.find("\"TestShadowBroken\"") != std::string::npos;
    EXPECT_EQ(told, 1u);
    // Drawn with the standard program instead, lit either way.
    EXPECT_GT(Brightness(test::PixelAt(unshadowed, *rig.camera, rig.litPoint)), 60);
    EXPECT_TRUE(unshadowed == off);
}

}  // namespace
}  // namespace eng
