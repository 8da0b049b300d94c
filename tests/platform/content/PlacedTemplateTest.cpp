// Templates placed by documents: {"template": path, "name": ..., "overrides": [...]} among a scene's
// objects or an object's children reads as the template's own tree embedded there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "platform/content/Document.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "tests/platform/content/TestComponents.h"
#include "tests/platform/content/TreeText.h"

using namespace eng;
using namespace contenttest;

namespace {

// Joins the read's error lines, one per line, so a failed assertion can print every complaint the
// reader had.
std::string Errors(const DocumentResult& r) {
    std::string all;
    for (const auto& e : r.errors) all += e + "\n";
    return all;
}

// References inside it start with its root's name; the hinge object holds two hinges.
const char* lampTemplate = R"({"name": "Lamp", "tag": "Light", "position": [1, 2, 3],
  "components": [{"type": "Lamp", "fields": {
      "intensity": 2.5, "targetObject": {"ref": "Lamp/Arm"}, "hinge": {"ref": "Lamp/Arm/Hinge", "component": "Hinge"},
      "onLit": [{"target": "Lamp", "component": "Lamp", "method": "Toggle"}]}}],
  "children": [{"name": "Arm", "children": [{"name": "Hinge", "active": false, "components": [
      {"type": "Hinge", "fields": {"angle": 30, "lamp": {"ref": "Lamp"}}},
      {"type": "Hinge", "enabled": false, "fields": {"angle": 40}}]}]}]})";

// Fills the folder with templates that tests then name by paths relative to it. Lamp and Post read
// without errors; the rest each carry one fault for the error cases: a cycle, an unknown field, a
// reference leading outside, a list as root, a text that breaks off.
void WriteTemplates(const TempDir& dir) {
    dir.Write("Templates/Lamp.json", lampTemplate);
    // Post refers to the placed lamp as "Post/Top", by the name the placement gives it and not by
    // the template's own "Lamp". Its override turns the intensity 2.5 into 7, which tells a nested
    // override apart from the template's value.
    dir.Write("Templates/Post.json", R"({"name": "Post",
      "components": [{"type": "Hinge", "fields": {"lamp": {"ref": "Post/Top", "component": "Lamp"}}}],
      "children": [{"template": "Templates/Lamp.json", "name": "Top",
                    "overrides": [{"component": "Lamp", "field": "intensity", "value": 7}]}]})");
    dir.Write("Templates/Self.json", R"({"name": "Self", "children": [{"template": "Templates/Self.json"}]})");
    // Ping and Pong form a cycle of two. Starting from Ping, the repeat shows when Pong places
    // Ping again, so the expected error names Pong.json.
    dir.Write("Templates/Ping.json", R"({"name": "Ping", "children": [{"template": "Templates/Pong.json"}]})");
    dir.Write("Templates/Pong.json", R"({"name": "Pong", "children": [{"template": "Templates/Ping.json"}]})");
    dir.Write("Templates/Faulty.json", R"({"name": "Faulty", "components": [{"type": "Lamp", "fields": {"brightness": 1}}]})");
    // The scene that places this template does have a "Gate" of its own. The reference must still
    // dangle, because a template's references are looked up within its own copy.
    dir.Write("Templates/Outward.json", R"({"name": "Outward", "components": [{"type": "Hinge", "fields": {"other": {"ref": "Gate"}}}]})");
    dir.Write("Templates/List.json", R"([{"name": "A"}])");
    // The text is 16 bytes long, with its trailing space, and the malformed-template case expects
    // the error at byte 16. Changing this text changes that number.
    dir.Write("Templates/Cut.json", R"({"name": "Cut", )");
}

// The path starts below the root, without the root's own name: "Arm/Hinge", not "Lamp/Arm/Hinge".
// It must exist, since the found transform is used directly.
GameObject* At(const GameObject* root, std::string_view path) { return root->transform()->Find(path)->gameObject; }

// The tests count on the order of the document: in the lamp template, index 0 is the hinge with
// angle 30 and index 1 the disabled one with angle 40.
std::vector<Hinge*> HingesOf(const GameObject* object) { return object->FindComponents<Hinge>(); }

}  // namespace

// Reads two scenes that differ in one point, the lamp being placed in one and written out in the
// other. The text comparison covers names, flags, poses and fields; the pointer checks after it
// show that references land on the objects of this very tree.
TEST(PlacedTemplate, ReadsAsTheSameTreeEmbeddedInTheDocument) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    TempDir dir;
    WriteTemplates(dir);
    // A scene object refers into the copy by the copy's name, and the copy's own references stay inside it.
    const std::string gate = R"({"name": "Gate", "components": [{"type": "Hinge", "fields": {"lamp": {"ref": "Lamp"}, "other": {"ref": "Lamp/Arm"}}}]})";
    // The gate stands before the lamp it refers to, so its references can be settled only once the
    // later object exists.
    DocumentResult placed = Documents::ReadScene(
        "Placed.json", R"({"objects": [)" + gate + R"(, {"template": "Templates/Lamp.json"}]})", dir.Path());
    DocumentResult embedded = Documents::ReadScene(
        "Embedded.json", R"({"objects": [)" + gate + ", " + lampTemplate + "]}", dir.Path());
    ASSERT_TRUE(placed) << Errors(placed);
    ASSERT_TRUE(embedded) << Errors(embedded);
    // The sizes are asserted, not just expected, because the lines below index into both lists.
    ASSERT_EQ(placed.roots.size(), 2u);
    ASSERT_EQ(embedded.roots.size(), 2u);
    // The placement gives no name, so the copy keeps "Lamp" and both trees print the same paths.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(TreeText(*placed.roots[i]), TreeText(*embedded.roots[i]));

    const GameObject* lampObject = placed.roots[1].get();
    auto* lamp = lampObject->FindComponent<Lamp>();
    const std::vector<Hinge*> hinges = HingesOf(At(lampObject, "Arm/Hinge"));
    ASSERT_EQ(hinges.size(), 2u);
    // The kind of the field decides what a plain reference yields: targetObject gets the object
    // itself, while the hinge's {"ref": "Lamp"} yields the Lamp component on it.
    EXPECT_EQ(lamp->targetObject.Get(), At(lampObject, "Arm"));
    // Two hinges sit on that object, and a reference naming just the component type takes the
    // first.
    EXPECT_EQ(lamp->hinge.Get(), hinges[0]);
    EXPECT_EQ(hinges[0]->lamp.Get(), lamp);
    EXPECT_EQ(lamp->onLit.persistentCalls[0].target.Get(), lampObject);
    EXPECT_EQ(placed.roots[0]->FindComponent<Hinge>()->lamp.Get(), lamp);
    EXPECT_EQ(placed.roots[0]->FindComponent<Hinge>()->other.Get(), At(lampObject, "Arm"));
}

// Places one template twice in a scene, under two names. Values must stay apart per copy,
// references written in the template must stay inside their copy, and references written in an
// override must be looked up in the scene.
TEST(PlacedTemplate, EachCopyTakesItsNameAndOverridesAndKeepsItsReferencesInside) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    TempDir dir;
    WriteTemplates(dir);
    // The first and last overrides both aim at the copy's root, one by leaving "path" out and one
    // by an empty path. The hinge override without "index" means the first hinge. Left refers to
    // Right and Gate, which both come later in the list.
    DocumentResult r = Documents::ReadScene("Yard.json", R"({"objects": [
        {"template": "Templates/Lamp.json", "name": "Left", "overrides": [
            {"component": "Lamp", "field": "intensity", "value": 4},
            {"path": "Arm/Hinge", "component": "Hinge", "index": 1, "field": "angle", "value": 45},
            {"path": "Arm/Hinge", "component": "Hinge", "field": "other", "value": {"ref": "Gate"}},
            {"path": "", "component": "Lamp", "field": "onLit", "value": [{"target": "Right", "component": "Lamp", "method": "Toggle"}]}]},
        {"template": "Templates/Lamp.json", "name": "Right"},
        {"name": "Gate", "components": [{"type": "Hinge", "fields": {"lamp": {"ref": "Right"}}}]}]})",
                                           dir.Path());
    ASSERT_TRUE(r) << Errors(r);
    ASSERT_EQ(r.roots.size(), 3u);
    const GameObject* left = r.roots[0].get();
    const GameObject* right = r.roots[1].get();
    const GameObject* gate = r.roots[2].get();
    EXPECT_EQ(left->name, "Left");
    EXPECT_EQ(right->name, "Right");
    auto* leftLamp = left->FindComponent<Lamp>();
    auto* rightLamp = right->FindComponent<Lamp>();
    EXPECT_FLOAT_EQ(leftLamp->intensity, 4.0f);
    EXPECT_FLOAT_EQ(rightLamp->intensity, 2.5f) << "an override changes its own copy only";
    const std::vector<Hinge*> leftHinges = HingesOf(At(left, "Arm/Hinge"));
    const std::vector<Hinge*> rightHinges = HingesOf(At(right, "Arm/Hinge"));
    // Index 1 was overridden, so Left's hinges read 30 and 45, while Right's second hinge keeps
    // the template's 40.
    EXPECT_FLOAT_EQ(leftHinges[0]->angle, 30.0f);
    EXPECT_FLOAT_EQ(leftHinges[1]->angle, 45.0f);
    EXPECT_FLOAT_EQ(rightHinges[1]->angle, 40.0f);
    EXPECT_EQ(leftHinges[0]->other.Get(), gate) << "an override's reference is the placing document's";
    // The template never sets this field, so without the override it stays unset.
    EXPECT_EQ(rightHinges[0]->other.Get(), nullptr);
    // Renamed copies still read "Lamp/..." as their own root.
    EXPECT_EQ(leftLamp->targetObject.Get(), At(left, "Arm"));
    EXPECT_EQ(rightLamp->targetObject.Get(), At(right, "Arm"));
    EXPECT_EQ(leftLamp->hinge.Get(), leftHinges[0]);
    EXPECT_EQ(rightLamp->hinge.Get(), rightHinges[0]);
    EXPECT_EQ(leftHinges[0]->lamp.Get(), leftLamp);
    EXPECT_EQ(rightHinges[0]->lamp.Get(), rightLamp);
    // Right has no override for onLit, so the template's target "Lamp" means the root of this
    // copy, whatever its name.
    EXPECT_EQ(rightLamp->onLit.persistentCalls[0].target.Get(), right);
    // An overriding list replaces the template's list and is not appended to it: one call in the
    // template and one in the override leave one, not two.
    ASSERT_EQ(leftLamp->onLit.persistentCalls.size(), 1u);
    // The same field now crosses from one copy to the other, since "Right" was written in the
    // scene's override.
    EXPECT_EQ(leftLamp->onLit.persistentCalls[0].target.Get(), right);
    // Objects of the scene reach a copy by its new name; the name "Lamp" plays no part here.
    EXPECT_EQ(gate->FindComponent<Hinge>()->lamp.Get(), rightLamp);
}

// Follows a lamp placed in a post that is itself placed below a scene object, so references and
// overrides have to hold through two levels of placement. It then compares a template loaded by
// itself with the same template placed as a scene root.
TEST(PlacedTemplate, TemplatesPlaceTemplatesAmongTheirChildren) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    TempDir dir;
    WriteTemplates(dir);
    DocumentResult r = Documents::ReadScene(
        "Yard.json", R"({"objects": [{"name": "Yard", "children": [{"template": "Templates/Post.json"}]}]})", dir.Path());
    ASSERT_TRUE(r) << Errors(r);
    // "Post" is the name the template brings along, as the scene gives none, and "Top" is the name
    // Post.json gives its lamp.
    const GameObject* top = At(r.roots[0].get(), "Post/Top");
    auto* lamp = top->FindComponent<Lamp>();
    // The 7 comes from the override inside Post.json; the scene itself overrides nothing.
    EXPECT_FLOAT_EQ(lamp->intensity, 7.0f);
    EXPECT_EQ(At(r.roots[0].get(), "Post")->FindComponent<Hinge>()->lamp.Get(), lamp);
    // The lamp's "Lamp/Arm" still finds its own arm, although the object is now called Top and
    // stands at Yard/Post/Top.
    EXPECT_EQ(lamp->targetObject.Get(), At(top, "Arm"));
    EXPECT_EQ(HingesOf(At(top, "Arm/Hinge"))[0]->lamp.Get(), lamp);

    // The same tree as the template read alone.
    DocumentResult alone = Documents::LoadTemplateFile("Templates/Post.json", dir.Path());
    // Placed among the scene's roots, not below Yard, so that the paths in both texts start at
    // "Post" and can be equal.
    DocumentResult atRoot = Documents::ReadScene("Top.json", R"({"objects": [{"template": "Templates/Post.json"}]})", dir.Path());
    ASSERT_TRUE(alone) << Errors(alone);
    ASSERT_TRUE(atRoot) << Errors(atRoot);
    EXPECT_EQ(TreeText(*alone.roots[0]), TreeText(*atRoot.roots[0]));
}

// One faulty document together with an error line its reading has to report.
struct PlacementErrorCase {
    // Also becomes the test's name, with other characters turned into underscores, so it must stay
    // unique after that change.
    const char* what;
    // A scene document, or (starting with "Templates/") a template file to load alone.
    const char* document;
    // The whole line, compared for equality: the document at fault, the path within it, the
    // complaint and what was done about it. Further errors may stand beside it.
    const char* expected;
};

// Carries nothing but the case; each run makes its own runtime, folder and templates in the test
// body.
class PlacementErrors : public ::testing::TestWithParam<PlacementErrorCase> {};

// Any of these faults fails the read as a whole and yields no roots. That holds even where the
// message sounds mild, as with "ignored" or "kept the template's name": the reader goes on to
// gather errors, but hands out no half-right tree.
TEST_P(PlacementErrors, NameTheDocumentAndThePathAndPlaceNothing) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    TempDir dir;
    WriteTemplates(dir);
    // Made just before the read, so the lines counted at the end belong to the reading and not to
    // the preparation.
    LogCapture capture;
    const PlacementErrorCase& c = GetParam();
    const std::string document = c.document;
    // rfind with position 0 tests for a prefix. Scene texts begin with a brace, so they can't be
    // mistaken for a template path.
    DocumentResult r = document.rfind("Templates/", 0) == 0 ? Documents::LoadTemplateFile(document, dir.Path())
                                                             : Documents::ReadScene("Scene.json", document, dir.Path());
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.roots.empty());
    // Looks for the exact line anywhere in the list, so neither the order of errors nor additional
    // ones matter. On failure the message prints what was reported instead.
    EXPECT_NE(std::find(r.errors.begin(), r.errors.end(), c.expected), r.errors.end())
        << "expected: " << c.expected << "\ngot:\n" << Errors(r);
    EXPECT_EQ(capture.Lines().size(), 0u) << "reading a document logs nothing; the caller decides";
}

// The document named in an error is the one where the fault is written. An unknown field inside
// Faulty.json is reported against that file with a path from its root,
// 'components[0].fields.brightness'; a bad override is reported against Scene.json with a path
// such as 'objects[0].overrides[0].field'. Override paths leave the root's name out, but the
// messages about a lacking component print it: path "Arm" appears as 'Lamp/Arm'.
INSTANTIATE_TEST_SUITE_P(
    EachKind, PlacementErrors,
    ::testing::Values(
        PlacementErrorCase{"missing template", R"({"objects": [{"template": "Templates/Nowhere.json"}]})",
                           "Scene.json: 'objects[0].template' places template 'Templates/Nowhere.json', which cannot be read; left out"},
        PlacementErrorCase{"missing template among children",
                           R"({"objects": [{"name": "Yard", "children": [{"name": "A"}, {"template": "Templates/Nowhere.json"}]}]})",
                           "Scene.json: 'objects[0].children[1].template' places template 'Templates/Nowhere.json', which cannot be read; left out"},
        PlacementErrorCase{"template path of the wrong type", R"({"objects": [{"template": 3}]})",
                           "Scene.json: 'objects[0].template' should be template path, found number 3; left out"},
        PlacementErrorCase{"malformed template", R"({"objects": [{"template": "Templates/Cut.json"}]})",
                           "Scene.json: 'objects[0].template' places template 'Templates/Cut.json', which is no JSON "
                           "(malformed JSON at byte 16: unexpected end of text); left out"},
        PlacementErrorCase{"template that is no object", R"({"objects": [{"template": "Templates/List.json"}]})",
                           "Templates/List.json: '' should be object, found list; nothing made"},
        PlacementErrorCase{"template placing itself", R"({"objects": [{"template": "Templates/Self.json"}]})",
                           "Templates/Self.json: 'children[0].template' places template 'Templates/Self.json', which contains itself; left out"},
        PlacementErrorCase{"template placing itself, loaded alone", "Templates/Self.json",
                           "Templates/Self.json: 'children[0].template' places template 'Templates/Self.json', which contains itself; left out"},
        PlacementErrorCase{"templates placing each other", R"({"objects": [{"template": "Templates/Ping.json"}]})",
                           "Templates/Pong.json: 'children[0].template' places template 'Templates/Ping.json', which contains itself; left out"},
        PlacementErrorCase{"error inside the placed template", R"({"objects": [{"template": "Templates/Faulty.json"}]})",
                           "Templates/Faulty.json: 'components[0].fields.brightness' names no field of Lamp; ignored"},
        PlacementErrorCase{"reference out of the placed copy",
                           R"({"objects": [{"name": "Gate"}, {"template": "Templates/Outward.json"}]})",
                           "Templates/Outward.json: 'components[0].fields.other' is a dangling reference: no object at 'Gate'; left none"},
        PlacementErrorCase{"unknown placement property",
                           R"({"objects": [{"template": "Templates/Lamp.json", "position": [0, 0, 0]}]})",
                           "Scene.json: 'objects[0].position' names no placement property; ignored"},
        PlacementErrorCase{"name of the wrong type", R"({"objects": [{"template": "Templates/Lamp.json", "name": 5}]})",
                           "Scene.json: 'objects[0].name' should be text, found number 5; kept the template's name"},
        PlacementErrorCase{"overrides not a list",
                           R"({"objects": [{"template": "Templates/Lamp.json", "overrides": {"path": "Arm"}}]})",
                           "Scene.json: 'objects[0].overrides' should be list, found object; nothing overridden"},
        PlacementErrorCase{"override of an unknown object path",
                           R"({"objects": [{"template": "Templates/Lamp.json", "overrides": [{"path": "Arm/Nope", "component": "Lamp", "field": "intensity", "value": 1}]}]})",
                           "Scene.json: 'objects[0].overrides[0].path' names no object 'Arm/Nope' in template 'Templates/Lamp.json'; not overridden"},
        PlacementErrorCase{"override of a component the object lacks",
                           R"({"objects": [{"template": "Templates/Lamp.json", "overrides": [{"path": "Arm", "component": "Lamp", "field": "intensity", "value": 1}]}]})",
                           "Scene.json: 'objects[0].overrides[0].component' names no Lamp on 'Lamp/Arm'; not overridden"},
        PlacementErrorCase{"override of a component past the last of its type",
                           R"({"objects": [{"template": "Templates/Lamp.json", "overrides": [{"path": "Arm/Hinge", "component": "Hinge", "index": 2, "field": "angle", "value": 1}]}]})",
                           "Scene.json: 'objects[0].overrides[0].component' names no Hinge number 2 on 'Lamp/Arm/Hinge'; not overridden"},
        PlacementErrorCase{"override index of the wrong type",
                           R"({"objects": [{"template": "Templates/Lamp.json", "overrides": [{"path": "Arm/Hinge", "component": "Hinge", "index": -1, "field": "angle", "value": 1}]}]})",
                           "Scene.json: 'objects[0].overrides[0].index' should be count from 0, found number -1; not overridden"},
        PlacementErrorCase{"override without a component",
                           R"({"objects": [{"template": "Templates/Lamp.json", "overrides": [{"field": "intensity", "value": 1}]}]})",
                           "Scene.json: 'objects[0].overrides[0]' needs a \"component\" type text; not overridden"},
        PlacementErrorCase{"override of an unknown field",
                           R"({"objects": [{"template": "Templates/Lamp.json", "overrides": [{"component": "Lamp", "field": "brightness", "value": 1}]}]})",
                           "Scene.json: 'objects[0].overrides[0].field' names no field of Lamp; not overridden"},
        PlacementErrorCase{"override without a value",
                           R"({"objects": [{"template": "Templates/Lamp.json", "overrides": [{"component": "Lamp", "field": "intensity"}]}]})",
                           "Scene.json: 'objects[0].overrides[0]' has no \"value\"; not overridden"},
        PlacementErrorCase{"override value of the wrong type",
                           R"({"objects": [{"template": "Templates/Lamp.json", "overrides": [{"component": "Lamp", "field": "intensity", "value": "bright"}]}]})",
                           "Scene.json: 'objects[0].overrides[0].value' should be float, found text; kept its value"},
        PlacementErrorCase{"override value referring to nothing",
                           R"({"objects": [{"template": "Templates/Lamp.json", "overrides": [{"component": "Lamp", "field": "targetObject", "value": {"ref": "Lamp/Nope"}}]}]})",
                           "Scene.json: 'objects[0].overrides[0].value' is a dangling reference: no object at 'Lamp/Nope'; left none"},
        PlacementErrorCase{"unknown override property",
                           R"({"objects": [{"template": "Templates/Lamp.json", "overrides": [{"component": "Lamp", "field": "intensity", "value": 1, "vaule": 2}]}]})",
                           "Scene.json: 'objects[0].overrides[0].vaule' names no override property; ignored"}),
    [](const ::testing::TestParamInfo<PlacementErrorCase>& info) {
        // Google Test accepts only letters, digits and underscores in these names: "missing
        // template" becomes "missing_template".
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });
