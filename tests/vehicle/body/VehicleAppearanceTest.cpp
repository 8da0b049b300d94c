// A vehicle's finish and decal layers: the catalogue's finish on the body and its painted parts,
// the record's layers baked into the body's decal textures (capped and clamped, never stamped
// twice over), the painter's limits, shadings and mirror image.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/catalogue/DecalsList.h"
#include "frame/catalogue/PaintsList.h"
#include "platform/paint/MeshRay.h"
#include "platform/paint/PaintableTexture.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/body/PaintController.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/body/VehiclePart.h"

namespace offroad {
namespace {

// Makes scouts whose record is a copy of the default one with the given layers added. Each layer
// is copied into a pointer of its own, so a caller may go on changing its layer after the call, as
// the mirror test does.
struct AppearanceWorld : test::VehicleWorld {
    VehicleMain* Scout(const std::vector<DecalsData::LayerData>& layers = {}) {
        auto item = Item("scout_4x4");
        auto data = CopyOfDefault(*item);
        for (const auto& l : layers) data->decalsData.layer_datas.push_back(std::make_shared<DecalsData::LayerData>(l));
        return Create(item, data);
    }
};

// A layer 5 cm off the body's right side (+x in the body's space), half way up and along it,
// looking into it (or, turned round, away from it).
DecalsData::LayerData RightSide(const VehicleMain& v, const std::string& name, float size, eng::Color color = eng::Color::White(),
                                bool facingAway = false, float off = 0.05f) {
    const eng::Mesh& mesh = *v.bodyRenderer->mesh;
    const eng::Bounds b = mesh.bounds();
    eng::Vector3 hit;
    // The ray starts 1 m beyond the box's right face and runs along -x to the real surface, which
    // may lie inside the box. The identity matrix keeps the hit in the mesh's own space.
    const eng::Vector3 from(b.max.x + 1.0f, b.center().y, b.center().z);
    EXPECT_TRUE(eng::paint::RayHitsMesh(mesh, eng::Matrix4(1.0f), eng::Ray{from, eng::Vector3(-1, 0, 0)}, hit));
    // Forward is +z, so a yaw of -90 degrees looks along -x into the body and 90 looks away from
    // it. The offset is measured from the surface point, not from the bounding box.
    return DecalsData::LayerData(name, "numbers", false, hit + eng::Vector3(off, 0, 0), eng::Quat::Euler(0, facingAway ? 90 : -90, 0),
                                 color, 0.0f, size, "normal");
}

// Any alpha above zero counts, so a half-transparent texel weighs as much as an opaque one.
int PaintedTexels(const eng::Image& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.GetPixel(x, y).a > 0;
    return n;
}

int PaintedTexels(VehicleMain& v) {
    // Pending stamps are carried out first, or the count would miss them.
    eng::paint::MeshPainter::FlushAll(eng::paint::StampPath::Processor);
    return PaintedTexels(v.DecalTexture()->stamped());
}

TEST(VehicleAppearance, TheRecordsFinishIsWrittenOnTheBodyInItsValuesAndAnUnknownOneIsTheFirst) {
    AppearanceWorld w;
    VehicleMain* v = w.Scout();
    ASSERT_TRUE(v);
    const PaintsList& paints = *PaintsList::instance;
    ASSERT_GE(paints.bodyPaints.size(), 12u);
    struct Case {
        std::string id;
        std::string expected;
    };
    // An unknown or empty id must fall back to the first body paint and not leave the finish of
    // the case before, since one vehicle goes through all the cases.
    for (const Case& c : {Case{"chrome", "chrome"}, Case{"matte", "matte"}, Case{"no-such-finish", paints.bodyPaints.front()->id},
                          Case{"", paints.bodyPaints.front()->id}}) {
        v->vehicleData->paintData.paint = c.id;
        v->vehicleData->paintData.color = eng::Color(0.1f, 0.5f, 0.9f, 1);
        v->SetPaintByData();
        ASSERT_TRUE(v->bodyPaint);
        EXPECT_EQ(v->bodyPaint->id, c.expected);
        const BodyPaint& p = *v->bodyPaint;
        // The colour comes from the record and the other values from the catalogue entry. The
        // comparisons are exact, so the values must reach the materials without rounding.
        for (eng::Material* m : v->BodyPaintMaterials()) {
            EXPECT_EQ(m->GetColor("_PaintColor"), eng::Color(0.1f, 0.5f, 0.9f, 1));
            EXPECT_EQ(m->GetFloat("_Metallic", -1), p.metallic) << c.id;
            EXPECT_EQ(m->GetFloat("_Glossiness", -1), p.smoothness);
            EXPECT_EQ(m->GetFloat("_FresnelAmount", -1), p.fresnel_amount);
            EXPECT_EQ(m->GetFloat("_CoatSmoothness", -1), p.coat_smoothness);
            EXPECT_EQ(m->GetColor("_FresnelColor", eng::Color::Clear()), p.fresnel_color);
        }
    }
    // Part paints are a list of their own, with the same fallback to its first entry.
    EXPECT_EQ(paints.GetPartPaint("chrome")->id, "chrome");
    EXPECT_EQ(paints.GetPartPaint("")->id, paints.partPaints.front()->id);
}

TEST(VehicleAppearance, SavedLayersAreStampedWhereTheyFaceTheBodyAndTheirPaintersGoAfterTheWait) {
    AppearanceWorld w;
    // The probe only lends its body mesh: a layer has to be aimed at the surface before the
    // vehicle that carries it is created.
    VehicleMain* probe = w.Scout();
    ASSERT_TRUE(probe);
    struct Case {
        bool facingAway;
        float off;
        bool painted;
    };
    // A layer 5 cm away and facing the body paints it. From 1 m it does not reach, whether it
    // faces the body or not.
    for (const Case& c : {Case{false, 0.05f, true}, Case{false, 1.0f, false}, Case{true, 1.0f, false}}) {
        VehicleMain* v = w.Scout({RightSide(*probe, "num_8", 3.0f, eng::Color::White(), c.facingAway, c.off)});
        ASSERT_TRUE(v);
        const int texels = PaintedTexels(*v);
        if (c.painted) EXPECT_GT(texels, 300) << "uv per metre " << v->paintUvPerMetre;
        else EXPECT_EQ(texels, 0);
        // Painters live only as long as a bake needs them, so none may be left below the vehicle
        // here.
        EXPECT_EQ(v->gameObject->FindComponentsBelow<PaintController>(true).size(), 0u);
    }
}

TEST(VehicleAppearance, ARecordOfAThousandHugeLayersShowsSixteenAtTheLargestSize) {
    AppearanceWorld w;
    VehicleMain* v = w.Scout();
    ASSERT_TRUE(v);
    DecalsData::LayerData huge = RightSide(*v, "num_1", 1e6f);
    v->vehicleData->decalsData.layer_datas.clear();
    for (int i = 0; i < 1000; ++i) v->vehicleData->decalsData.layer_datas.push_back(std::make_shared<DecalsData::LayerData>(huge));
    eng::Task<> bake = v->ApplyDecals();
    // The painters are counted before a frame runs, while the bake still waits, because afterwards
    // they are gone. Sixteen of the 1000 layers get one, each with its size of a million brought
    // down to 30.
    const auto painters = v->gameObject->FindComponentsBelow<PaintController>(true);
    EXPECT_EQ(painters.size(), 16u);
    for (const PaintController* p : painters) EXPECT_EQ(p->GetSize(), 30.0f);
    EXPECT_TRUE(w.rt.RunUntil([&] { return bake.IsCompleted(); }, 1.0));
    const std::vector<DecalsData::LayerData> shown = v->vehicleData->decalsData.ShownLayers();
    EXPECT_EQ(shown.size(), 16u);
}

TEST(VehicleAppearance, BakingAgainGivesTheSameTexelsRatherThanStampingOverTheOldOnes) {
    AppearanceWorld w;
    VehicleMain* probe = w.Scout();
    ASSERT_TRUE(probe);
    // The half-transparent colour is what makes a double stamp visible: under ordinary blending an
    // alpha of 0.5 laid over 0.5 gives 0.75, while an opaque layer would look the same after any
    // number of stamps.
    VehicleMain* v = w.Scout({RightSide(*probe, "mud_3", 4.0f, eng::Color(0.2f, 0.8f, 0.3f, 0.5f))});
    ASSERT_TRUE(v);
    eng::paint::MeshPainter::FlushAll(eng::paint::StampPath::Processor);
    // Held by value, so that the second bake is compared with the first and not with itself.
    const eng::Image first = v->DecalTexture()->stamped();
    eng::Task<> again = v->ApplyDecals();
    EXPECT_TRUE(w.rt.RunUntil([&] { return again.IsCompleted(); }, 1.0));
    eng::paint::MeshPainter::FlushAll(eng::paint::StampPath::Processor);
    EXPECT_TRUE(v->DecalTexture()->stamped() == first);
}

TEST(VehicleAppearance, AnEmptyLayerListFinishesAtOnceAndLeavesTheTexturesClear) {
    AppearanceWorld w;
    VehicleMain* probe = w.Scout();
    ASSERT_TRUE(probe);
    VehicleMain* v = w.Scout({RightSide(*probe, "num_2", 3.0f)});
    ASSERT_TRUE(v);
    // Shows that there is paint to remove, without which the zero at the end would prove nothing.
    ASSERT_GT(PaintedTexels(*v), 0);
    v->vehicleData->decalsData.layer_datas.clear();
    eng::Task<> bake = v->ApplyDecals();
    // No frame has run since the call: with no layers there is nothing to wait for, yet the old
    // texels must still be cleared.
    EXPECT_TRUE(bake.IsCompleted());
    EXPECT_EQ(PaintedTexels(*v), 0);
}

TEST(VehicleAppearance, AMirroredLayerStampsBothSidesWithThePictureReadingMirrored) {
    AppearanceWorld w;
    VehicleMain* probe = w.Scout();
    ASSERT_TRUE(probe);
    DecalsData::LayerData layer = RightSide(*probe, "num_7", 3.0f);
    VehicleMain* single = w.Scout({layer});
    // The first scout already holds its own copy of the layer, so this affects only the second.
    layer.mirror = true;
    VehicleMain* both = w.Scout({layer});
    ASSERT_TRUE(single && both);
    const int one = PaintedTexels(*single), two = PaintedTexels(*both);
    EXPECT_GT(one, 200) << both->paintUvPerMetre;
    // The tolerance is a tenth of one side in whole texels: if one side paints 205, the two
    // together must paint between 390 and 430.
    EXPECT_NEAR(two, 2 * one, one / 10);
}

TEST(PaintController, TheMirrorPoseIsTheReflectionAcrossTheTargetsCentrePlane) {
    eng::HeadlessRuntime rt;
    eng::GameObject* target = eng::GameObject::Create("Body");
    // The target is moved and turned so that a reflection across a world plane, or one that
    // forgets the target's rotation, gives a different pose.
    target->transform()->SetPositionAndRotation({5, 1, -2}, eng::Quat::Euler(0, 37, 0));
    const eng::Vector3 local(0.9f, 0.4f, 0.3f);
    const eng::Quaternion localRot = eng::Quat::Euler(10, -80, 5);
    eng::Vector3 mp;
    eng::Quaternion mr;
    PaintController::MirrorPose(*target->transform(), target->transform()->LocalToWorldPoint(local),
                                target->transform()->rotation() * localRot, mp, mr);
    // The pose goes in and comes out in world space, so it is brought back to the target's space,
    // where the reflection only flips x: (0.9, 0.4, 0.3) becomes (-0.9, 0.4, 0.3).
    const eng::Vector3 back = target->transform()->WorldToLocalPoint(mp);
    EXPECT_NEAR(back.x, -local.x, 1e-4f);
    EXPECT_NEAR(back.y, local.y, 1e-4f);
    EXPECT_NEAR(back.z, local.z, 1e-4f);
    // Every axis of the mirrored rotation is the reflection of the original's, in the target's space.
    const eng::Quaternion mLocal = glm::inverse(target->transform()->rotation()) * mr;
    // Forward and up are enough to fix a rotation. The third axis cannot be its own reflection as
    // well, since that would reverse the handedness.
    for (const eng::Vector3 axis : {eng::Vector3(0, 0, 1), eng::Vector3(0, 1, 0)}) {
        const eng::Vector3 a = localRot * axis, b = mLocal * axis;
        EXPECT_NEAR(b.x, -a.x, 1e-4f);
        EXPECT_NEAR(b.y, a.y, 1e-4f);
        EXPECT_NEAR(b.z, a.z, 1e-4f);
    }
}

TEST(PaintController, SizeAndTurnChangeOnlyWhileEditedAndSizesStayInTheirLimits) {
    eng::HeadlessRuntime rt;
    auto* p = eng::GameObject::Create("Painter")->AttachComponent<PaintController>();
    struct Case {
        float start, delta, expected;
    };
    // The change is added and the sum is then clamped to 0.25..30: 1 - 100 gives 0.25, 29 + 3
    // gives 30, and 1 + 2 stays 3.
    for (const Case& c : {Case{1, -100, 0.25f}, Case{1, 100, 30}, Case{1, 2, 3}, Case{29, 3, 30}}) {
        p->SetSize(c.start);
        p->SetMode(PaintController::PaintMode::DecalMode);
        p->DecalSize(c.delta);
        EXPECT_EQ(p->GetSize(), c.expected) << c.start << " + " << c.delta;
    }
    // NaN fails both comparisons below, so a clamp that lets it through is caught here too.
    for (float wild : {1e6f, -5.0f, NAN}) {
        p->SetSize(wild);
        EXPECT_GE(p->GetSize(), 0.25f);
        EXPECT_LE(p->GetSize(), 30.0f);
    }
    p->SetSize(2);
    p->SetAngle(350);
    // The angle is not wrapped at 360: 350 + 20 reads back as 370.
    p->DecalRotation(20);
    EXPECT_EQ(p->GetAngle(), 370.0f);
    // Once placed, the decal ignores both edits and keeps the size and angle it had.
    p->SetMode(PaintController::PaintMode::PlacedMode);
    p->DecalSize(5);
    p->DecalRotation(5);
    EXPECT_EQ(p->GetSize(), 2.0f);
    EXPECT_EQ(p->GetAngle(), 370.0f);
}

TEST(PaintController, ShadingsWriteTheirMetalAndSmoothnessWhereThePictureIsOpaque) {
    eng::HeadlessRuntime rt;
    auto* p = eng::GameObject::Create("Painter")->AttachComponent<PaintController>();
    eng::Image picture(8, 8, {0, 0, 0, 0});
    picture.SetPixel(6, 1, {255, 255, 255, 255});
    p->SetTexture(eng::Texture::FromImage(picture));
    struct Case {
        const char* shading;
        uint8_t metal, smooth;
    };
    // Names are matched with their case, so "Metal" gets the same values as "normal", and so does
    // an empty name.
    for (const Case& c : {Case{"metal", 184, 212}, Case{"matte", 77, 51}, Case{"normal", 115, 173}, Case{"Metal", 115, 173},
                          Case{"", 115, 173}}) {
        p->SetShading(c.shading);
        const eng::Image& ms = p->generatedTexMSE->image;
        ASSERT_EQ(ms.width(), 256);
        // The 8 pixel picture is spread over 256 texels, 32 to a pixel. Texel (197, 37) therefore
        // lies inside the opaque pixel (6, 1), and (5, 5) inside the clear pixel (0, 0), both away
        // from the pixel borders.
        const eng::ColorBytes opaque = ms.GetPixel(6 * 32 + 5, 1 * 32 + 5), clear = ms.GetPixel(5, 5);
        EXPECT_EQ(opaque.r, c.metal) << c.shading;
        EXPECT_EQ(opaque.a, c.smooth) << c.shading;
        EXPECT_EQ(clear.a, 0) << c.shading;
        // Both decals must share one picture as their shape, or the shading would not line up with
        // the colour.
        EXPECT_EQ(p->paintDecalMSE.shape, p->paintDecal.texture);
    }
    p->SetColor(eng::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(p->GetColor().a, 0.5f);
}

}  // namespace
}  // namespace offroad
