// The seam a lower floor reaches a higher one through: what is published is found while its
// publisher lives, only the publisher takes it back, and a destroyed publisher leaves nothing behind.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/PublishedSeam.h"

using namespace eng;

namespace {

struct Greeter {
    virtual ~Greeter() = default;
    virtual int Greet() = 0;
};

class GreeterComponent : public Component, public Greeter {
    ENG_COMPONENT(GreeterComponent)
    int value = 0;
    int Greet() override { return value; }
};

struct PublishedSeamTest : ::testing::Test {
    HeadlessRuntime runtime;
    PublishedSeam<Greeter> seam;
    GreeterComponent* Make(int value) {
        auto* c = GameObject::Create("Greeter")->AttachComponent<GreeterComponent>();
        c->value = value;
        return c;
    }
};

}  // namespace

TEST_F(PublishedSeamTest, NothingIsFoundBeforeAPublish) { EXPECT_EQ(seam.Current(), nullptr); }

TEST_F(PublishedSeamTest, ThePublishedImplementationIsFoundUntilItsPublisherWithdrawsIt) {
    GreeterComponent* a = Make(1);
    seam.Publish(a, a);
    ASSERT_EQ(seam.Current(), a);
    EXPECT_EQ(seam.Current()->Greet(), 1);
    seam.Withdraw(a);
    EXPECT_EQ(seam.Current(), nullptr);
}

TEST_F(PublishedSeamTest, AWithdrawByAnotherComponentLeavesTheLiveOneInPlace) {
    GreeterComponent* first = Make(1);
    GreeterComponent* second = Make(2);
    seam.Publish(first, first);
    seam.Publish(second, second);
    // The first one's teardown comes after the second took over.
    seam.Withdraw(first);
    ASSERT_EQ(seam.Current(), second);
    EXPECT_EQ(seam.Current()->Greet(), 2);
    seam.Withdraw(nullptr);
    EXPECT_EQ(seam.Current(), second);
}

TEST_F(PublishedSeamTest, APublisherDestroyedWithoutWithdrawingLeavesNothingPublished) {
    GreeterComponent* a = Make(1);
    seam.Publish(a, a);
    Destroy(a->gameObject);
    runtime.Step();
    EXPECT_EQ(seam.Current(), nullptr);
}

TEST_F(PublishedSeamTest, AComponentMayPublishAnImplementationItDoesNotItselfHold) {
    struct Fixed : Greeter {
        int Greet() override { return 7; }
    } fixed;
    GreeterComponent* owner = Make(0);
    seam.Publish(owner, &fixed);
    ASSERT_EQ(seam.Current(), &fixed);
    EXPECT_EQ(seam.Current()->Greet(), 7);
    seam.Withdraw(owner);
    EXPECT_EQ(seam.Current(), nullptr);
}
