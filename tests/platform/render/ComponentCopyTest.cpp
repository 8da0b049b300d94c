/*
 * Copies one component of each render type listed at the end and checks that its fields survive.
 * The types are registered first, since a test knows its component only by name.
 */
#include <gtest/gtest.h>

#include "platform/core/HeadlessRuntime.h"
#include "platform/render/RenderTypes.h"
#include "tests/platform/core/CopyKeepsFields.h"

class ComponentCopyTest : public ::testing::TestWithParam<const char*> {
protected:
    eng::HeadlessRuntime runtime;
};

TEST_P(ComponentCopyTest, InstantiateKeepsEveryField) {
    eng::RegisterRenderTypes();
    const auto check = testing_support::CheckCopyKeepsFields(GetParam());
    // With no field changed from its default, nothing could show up as lost and the next check
    // would prove nothing.
    EXPECT_FALSE(check.changed.empty()) << "no field of " << GetParam() << " could be set";
    EXPECT_TRUE(check.lost.empty()) << GetParam() << " lost " << ::testing::PrintToString(check.lost);
}

INSTANTIATE_TEST_SUITE_P(RenderComponents, ComponentCopyTest, ::testing::Values("MeshDrawer", "DetailLevelGroup", "Camera", "Light",
                                                                     "ParticleSystem", "PolylineDrawer", "DynamicMeshDrawer"));
