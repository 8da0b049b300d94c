// A vehicle's body model holds three levels of detail, each a whole body: only the top one is
// drawn, or the others show through the faces they share with it and with the parts on it.
#include <gtest/gtest.h>

#include "tests/vehicle/VehicleTestWorld.h"

namespace {

using offroad::test::VehicleWorld;

TEST(BodyLevels, EveryCatalogueVehicleDrawsOnlyTheTopLevelOfItsBody) {
    VehicleWorld world;
    for (const char* id : {"scout_4x4", "pickup_classic", "buggy_rwd", "crawler_proto", "hauler_6x6", "dozer_tracks"}) {
        auto item = world.Item(id);
        ASSERT_NE(item, nullptr) << id;
        offroad::VehicleMain* v = world.Create(item, VehicleWorld::CopyOfDefault(*item));
        ASSERT_NE(v, nullptr) << id;
        world.rt.RunFor(0.5);
        ASSERT_NE(v->bodyRenderer.Get(), nullptr) << id;
        EXPECT_TRUE(v->bodyRenderer->IsEnabledAndActive()) << id;
        ASSERT_EQ(v->bodyRendererLods.size(), 2u) << id;
        for (const auto& lod : v->bodyRendererLods) {
            ASSERT_NE(lod.Get(), nullptr) << id;
            EXPECT_FALSE(lod->IsEnabledAndActive()) << id << ": " << lod->gameObject->name << " is drawn";
            // A lower level still takes the paint, should it be shown.
            EXPECT_EQ(lod->commonMaterials, v->bodyRenderer->materials()) << id;
        }
        eng::Destroy(v->gameObject);
        world.rt.Step();
    }
}

}  // namespace
