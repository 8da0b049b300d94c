/*
 * Copies one physics component type per test parameter and checks that the copy loses no field
 * value. The parameter is the component's type name, so a further type is covered by adding its
 * name to the list of values.
 */
#include <gtest/gtest.h>

#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/Physics.h"
#include "tests/platform/core/CopyKeepsFields.h"

class ComponentCopyTest : public ::testing::TestWithParam<const char*> {
protected:
    eng::HeadlessRuntime runtime;
};

TEST_P(ComponentCopyTest, InstantiateKeepsEveryField) {
    eng::RegisterPhysicsTypes();
    const auto check = testing_support::CheckCopyKeepsFields(GetParam());
    // Without this check, a type whose fields could not be changed would pass with nothing lost.
    EXPECT_FALSE(check.changed.empty()) << "no field of " << GetParam() << " could be set";
    EXPECT_TRUE(check.lost.empty()) << GetParam() << " lost " << ::testing::PrintToString(check.lost);
}

INSTANTIATE_TEST_SUITE_P(PhysicsComponents, ComponentCopyTest,
                         ::testing::Values("Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
                                           "SpringJoint", "HitchJoint"));
