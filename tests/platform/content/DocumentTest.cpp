/*
 * Checks how JSON documents become trees of objects, and which errors they give when they cannot.
 * Text goes straight into ReadTemplate or ReadScene, or is written to a temporary folder and
 * loaded from there; the result holds the root objects and a list of error texts. Template trees
 * stay detached, so nothing in them wakes until Instantiate copies them into a scene, while scenes
 * are registered by name and placed by the scene manager. RegisterTestComponents has to run before
 * a document that names Lamp or Hinge is read, because components are looked up by type name.
 * Error texts are mostly compared whole, which makes their wording part of the behaviour held
 * here.
 */
#include "platform/content/Document.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/HeadlessRuntime.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "tests/platform/content/TestComponents.h"

using namespace eng;
using namespace contenttest;

namespace {

// Compares whole texts, so a single changed word in a message fails the test. Other errors may
// stand beside the one looked for.
bool HasError(const DocumentResult& r, const std::string& text) {
    return std::find(r.errors.begin(), r.errors.end(), text) != r.errors.end();
}

// Joins the errors for assertion messages, so that a failing test shows what the reader objected
// to.
std::string Errors(const DocumentResult& r) {
    std::string all;
    for (const auto& e : r.errors) all += e + "\n";
    return all;
}

// A lamp with a hinge child: the shape most tests start from.
const char* lampTemplate = R"({
  "name": "Lamp", "tag": "Light", "layer": 4, "active": true,
  "position": [1, 2, 3], "rotation": {"x": 0, "y": 90, "z": 0}, "scale": {"x": 2, "y": 2, "z": 2},
  "components": [{"type": "Lamp", "fields": {
      "intensity": 2.5, "count": 7, "flicker": true, "label": "Müll", "mode": 2,
      "color": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "offset": {"x": 0, "y": 1, "z": 0},
      "levels": [0.1, 0.2], "settings": {"warmth": 0.9, "preset": "warm"},
      "shared": {"preset": "shared"}, "presets": [{"warmth": 0.1}, {"preset": "two"}],
      "slots": {"a": 1, "b": 2},
      "targetObject": {"ref": "Lamp/Arm"}, "pivot": {"ref": "Lamp/Arm/Hinge"},
      "hinge": {"ref": "Lamp/Arm/Hinge", "component": "Hinge"},
      "hinges": [{"ref": "Lamp/Arm/Hinge"}, null],
      "texture": "Textures/glass.png", "picture": "Pictures/icon.png", "mesh": "Meshes/lamp.obj",
      "clip": "Audio/hum.wav", "material": "Materials/glass.json",
      "onLit": [{"target": "Lamp", "component": "Lamp", "method": "Toggle"},
                {"target": "Lamp", "component": "Lamp", "method": "SetText", "arg": "lit"}],
      "onLevel": [{"target": "Lamp", "component": "Lamp", "method": "SetLevel", "arg": 0.25, "dynamic": true}]
  }}],
  "children": [
    {"name": "Arm", "position": [0, 1, 0], "children": [
      {"name": "Hinge", "active": false, "components": [
        {"type": "Hinge", "enabled": false, "fields": {"angle": 30, "lamp": {"ref": "Lamp"}}}]}]}
  ]
})";

}  // namespace

// Reads the lamp template and goes through it kind by kind: pose and flags, plain values, records,
// assets, references and bound calls. References are compared with objects found by walking the
// tree, so a wrong target shows up as a different pointer.
TEST(Document, TemplateSetsPoseFlagsAndEveryKindOfField) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    DocumentResult r = Documents::ReadTemplate("Lamp.json", lampTemplate, "");
    ASSERT_TRUE(r) << Errors(r);
    ASSERT_EQ(r.roots.size(), 1u);
    // The result owns the tree. The raw pointers taken from here on are good only while r lives.
    GameObject* root = r.roots[0].get();
    EXPECT_TRUE(root->IsDetached());
    EXPECT_EQ(root->name, "Lamp");
    EXPECT_EQ(root->tag, "Light");
    EXPECT_EQ(root->layer, 4);
    EXPECT_EQ(root->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(root->transform()->localAnglesDeg().y, 90.0f, 1e-3f);
    EXPECT_EQ(root->transform()->localScale(), Vector3(2, 2, 2));

    auto* lamp = root->FindComponent<Lamp>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->intensity, 2.5f);
    EXPECT_EQ(lamp->count, 7);
    EXPECT_TRUE(lamp->flicker);
    EXPECT_EQ(lamp->label, "Müll");
    // The document gives the enum as the number 2, which is read as Bright.
    EXPECT_EQ(lamp->mode, LampMode::Bright);
    EXPECT_EQ(lamp->color, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(lamp->offset, Vector3(0, 1, 0));
    // The comparison is exact, so the reader must arrive at the same floats as the literals 0.1f
    // and 0.2f.
    EXPECT_EQ(lamp->levels, (std::vector<float>{0.1f, 0.2f}));
    EXPECT_FLOAT_EQ(lamp->settings.warmth, 0.9f);
    EXPECT_EQ(lamp->settings.preset, "warm");
    ASSERT_NE(lamp->shared, nullptr);
    EXPECT_EQ(lamp->shared->preset, "shared");
    ASSERT_EQ(lamp->presets.size(), 2u);
    EXPECT_FLOAT_EQ(lamp->presets[0].warmth, 0.1f);
    EXPECT_EQ(lamp->presets[1].preset, "two");
    EXPECT_EQ(lamp->slots, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(lamp->texture.path, "Textures/glass.png");
    EXPECT_EQ(lamp->picture.path, "Pictures/icon.png");
    EXPECT_EQ(lamp->mesh.path, "Meshes/lamp.obj");
    EXPECT_EQ(lamp->clip.path, "Audio/hum.wav");
    EXPECT_EQ(lamp->material.path, "Materials/glass.json");

    GameObject* arm = root->transform()->Find("Arm")->gameObject;
    // Find takes a path that starts below the root, whereas a reference in a document starts with
    // the root's own name: Arm/Hinge here is Lamp/Arm/Hinge there.
    GameObject* hingeObject = root->transform()->Find("Arm/Hinge")->gameObject;
    EXPECT_EQ(arm->transform()->localPosition(), Vector3(0, 1, 0));
    EXPECT_FALSE(hingeObject->LocallyActive());
    auto* hinge = hingeObject->FindComponent<Hinge>();
    ASSERT_NE(hinge, nullptr);
    EXPECT_FALSE(hinge->IsEnabled());
    EXPECT_FLOAT_EQ(hinge->angle, 30.0f);
    EXPECT_FALSE(hinge->awoke) << "nothing runs in a detached tree";

    EXPECT_EQ(lamp->targetObject.Get(), arm);
    // The type of the field decides what a reference yields. The same path to the Hinge object
    // gives its transform for pivot and its Hinge component for hinges[0], with no component named
    // in either.
    EXPECT_EQ(lamp->pivot.Get(), hingeObject->transform());
    EXPECT_EQ(lamp->hinge.Get(), hinge);
    ASSERT_EQ(lamp->hinges.size(), 2u);
    EXPECT_EQ(lamp->hinges[0].Get(), hinge);
    // A null in a list of references is no error. It keeps its place as an empty entry, so the
    // list still has two.
    EXPECT_EQ(lamp->hinges[1].Get(), nullptr);
    // The child refers back to the lamp above it while the lamp refers to the child, so references
    // in a circle must resolve.
    EXPECT_EQ(hinge->lamp.Get(), lamp);

    ASSERT_EQ(lamp->onLit.persistentCalls.size(), 2u);
    // One Invoke runs both bound calls: Toggle takes nothing, and SetText receives the argument
    // stored in the document.
    lamp->onLit.Invoke();
    EXPECT_EQ(lamp->toggles, 1);
    EXPECT_EQ(lamp->lastText, "lit");
    lamp->onLevel.Invoke(0.75f);
    EXPECT_FLOAT_EQ(lamp->lastLevel, 0.75f) << "a dynamic call takes the event's argument";
}

TEST(Document, AbsentFieldsKeepInitialValuesAndNoRecordIsNull) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    DocumentResult r = Documents::ReadTemplate("Plain.json", R"({"components": [{"type": "Lamp"}]})", "");
    ASSERT_TRUE(r) << Errors(r);
    auto* lamp = r.roots[0]->FindComponent<Lamp>();
    // A root without a name is called GameObject and is not refused.
    EXPECT_EQ(r.roots[0]->name, "GameObject");
    EXPECT_FLOAT_EQ(lamp->intensity, 1.0f);
    EXPECT_EQ(lamp->settings.preset, "plain");
    // A record held by pointer is made even when the document leaves it out, unlike references and
    // templates, which stay empty.
    EXPECT_NE(lamp->shared, nullptr);
    EXPECT_EQ(lamp->targetObject.Get(), nullptr);
    EXPECT_FALSE(lamp->prefab);
}

TEST(Document, DerivedTypeFindsFieldsThroughItsBase) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    DocumentResult r = Documents::ReadTemplate(
        "Big.json", R"({"name": "A", "components": [{"type": "BigHinge", "fields": {"angle": 12, "other": {"ref": "A"}}}]})",
        "");
    ASSERT_TRUE(r) << Errors(r);
    // Asking for a Hinge also finds types derived from it. The cast then proves that the object
    // made is a full BigHinge, while both fields set in the document belong to Hinge.
    auto* big = dynamic_cast<BigHinge*>(r.roots[0]->FindComponent<Hinge>());
    ASSERT_NE(big, nullptr);
    EXPECT_FLOAT_EQ(big->angle, 12.0f);
    EXPECT_EQ(big->other.Get(), r.roots[0].get());
}

// One row of the table below: a short title that also becomes the name of the test, the document
// to read, and the complete error text it must give.
struct ErrorCase {
    const char* what;
    const char* document;
    const char* expected;
};

class DocumentErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DocumentErrors, NamesTheDocumentAndThePathAndGivesNoObjects) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    LogCapture capture;
    const ErrorCase& c = GetParam();
    DocumentResult r = Documents::ReadTemplate("Bad.json", c.document, "");
    EXPECT_FALSE(r);
    // Any error costs the whole document its objects, even where the text speaks of something
    // ignored or of a value kept. Those words describe how the reader went on in order to find
    // further errors.
    EXPECT_TRUE(r.roots.empty());
    EXPECT_TRUE(HasError(r, c.expected)) << "expected: " << c.expected << "\ngot:\n" << Errors(r);
    EXPECT_EQ(capture.Lines().size(), 0u) << "reading a document logs nothing; the caller decides";
}

// An expected text gives the document, the quoted path to the place, what is wrong there and what
// was done about it. Positions in the path count from 0, so components[1] is the second component.
// Reference paths such as A/Missing start at the root's name instead, and an error about the
// document as a whole has an empty path. When adding a row, keep to one fault so that its text can
// be worked out by hand.
INSTANTIATE_TEST_SUITE_P(
    EachKind, DocumentErrors,
    ::testing::Values(
        ErrorCase{"unknown component type", R"({"name": "A", "components": [{"type": "Lamp"}, {"type": "Nope"}]})",
                  "Bad.json: 'components[1].type' unknown component type 'Nope'; left out"},
        ErrorCase{"unknown field", R"({"name": "A", "components": [{"type": "Lamp", "fields": {"brightness": 3}}]})",
                  "Bad.json: 'components[0].fields.brightness' names no field of Lamp; ignored"},
        ErrorCase{"field of a type without a table", R"({"components": [{"type": "Bare", "fields": {"x": 1}}]})",
                  "Bad.json: 'components[0].fields.x' names no field of Bare; ignored"},
        ErrorCase{"dangling object reference",
                  R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Lamp", "fields": {"targetObject": {"ref": "A/Missing"}}}]}]})",
                  "Bad.json: 'children[0].components[0].fields.targetObject' is a dangling reference: no object at 'A/Missing'; left none"},
        ErrorCase{"dangling component reference",
                  R"({"name": "A", "components": [{"type": "Lamp", "fields": {"hinge": {"ref": "A"}}}]})",
                  "Bad.json: 'components[0].fields.hinge' is a dangling reference: no Hinge on 'A'; left none"},
        ErrorCase{"named component missing",
                  R"({"name": "A", "components": [{"type": "Lamp", "fields": {"hinge": {"ref": "A", "component": "BigHinge"}}}]})",
                  "Bad.json: 'components[0].fields.hinge' is a dangling reference: no BigHinge on 'A'; left none"},
        ErrorCase{"named component of another type",
                  R"({"name": "A", "components": [{"type": "Lamp", "fields": {"hinge": {"ref": "A", "component": "Lamp"}}}]})",
                  "Bad.json: 'components[0].fields.hinge' refers to Lamp on 'A', which is no Hinge; left none"},
        ErrorCase{"dangling reference in a list",
                  R"({"name": "A", "components": [{"type": "Lamp", "fields": {"hinges": [null, {"ref": "B"}]}}]})",
                  "Bad.json: 'components[0].fields.hinges[1]' is a dangling reference: no object at 'B'; left none"},
        ErrorCase{"wrong value type", R"({"components": [{"type": "Lamp", "fields": {"intensity": "bright"}}]})",
                  "Bad.json: 'components[0].fields.intensity' should be float, found text; kept its value"},
        ErrorCase{"wrong type in a record", R"({"components": [{"type": "Lamp", "fields": {"settings": {"warmth": true}}}]})",
                  "Bad.json: 'components[0].fields.settings.warmth' should be float, found bool; kept its value"},
        ErrorCase{"reference of the wrong shape", R"({"components": [{"type": "Lamp", "fields": {"pivot": "A/B"}}]})",
                  "Bad.json: 'components[0].fields.pivot' should be reference, found text; kept its value"},
        ErrorCase{"asset of the wrong type", R"({"components": [{"type": "Lamp", "fields": {"texture": 5}}]})",
                  "Bad.json: 'components[0].fields.texture' should be asset path, found number 5; kept its value"},
        ErrorCase{"wrong object property type", R"({"name": 3})",
                  "Bad.json: 'name' should be text, found number 3; named GameObject"},
        ErrorCase{"bad position", R"({"position": [1, 2]})",
                  "Bad.json: 'position' should be [x, y, z], found list; kept its value"},
        ErrorCase{"layer out of range", R"({"layer": 40})",
                  "Bad.json: 'layer' should be a layer from 0 to 31; left at 0"},
        ErrorCase{"unknown object property", R"({"nmae": "A"})",
                  "Bad.json: 'nmae' names no object property; ignored"},
        ErrorCase{"unknown component property", R"({"components": [{"type": "Lamp", "feilds": {}}]})",
                  "Bad.json: 'components[0].feilds' names no component property; ignored"},
        ErrorCase{"component without a type", R"({"components": [{"fields": {}}]})",
                  "Bad.json: 'components[0]' has no component type; left out"},
        ErrorCase{"bound call to a missing object",
                  R"({"name": "A", "components": [{"type": "Lamp", "fields": {"onLit": [{"target": "A/X", "component": "Lamp", "method": "Toggle"}]}}]})",
                  "Bad.json: 'components[0].fields.onLit[0].target' is a dangling reference: no object at 'A/X'; call left out"},
        ErrorCase{"bound call to an unknown type",
                  R"({"name": "A", "components": [{"type": "Lamp", "fields": {"onLit": [{"target": "A", "component": "Nope", "method": "Toggle"}]}}]})",
                  "Bad.json: 'components[0].fields.onLit[0].component' unknown component type 'Nope'; call left out"},
        ErrorCase{"bound call to an absent component",
                  R"({"name": "A", "components": [{"type": "Lamp", "fields": {"onLit": [{"target": "A", "component": "Hinge", "method": "Toggle"}]}}]})",
                  "Bad.json: 'components[0].fields.onLit[0].component' is a dangling reference: no Hinge on 'A'; call left out"},
        ErrorCase{"bound call to an unknown method",
                  R"({"name": "A", "components": [{"type": "Lamp", "fields": {"onLit": [{"target": "A", "component": "Lamp", "method": "Explode"}]}}]})",
                  "Bad.json: 'components[0].fields.onLit[0].method' Lamp has no method 'Explode'; call left out"},
        ErrorCase{"bound call with the wrong argument type",
                  R"({"name": "A", "components": [{"type": "Lamp", "fields": {"onLit": [{"target": "A", "component": "Lamp", "method": "SetCount", "arg": "two"}]}}]})",
                  "Bad.json: 'components[0].fields.onLit[0].arg' should be int, found text; call left out"},
        ErrorCase{"bound call missing its argument",
                  R"({"name": "A", "components": [{"type": "Lamp", "fields": {"onLit": [{"target": "A", "component": "Lamp", "method": "SetFlag"}]}}]})",
                  "Bad.json: 'components[0].fields.onLit[0].arg' is null; call left out"},
        ErrorCase{"argument to a method that takes none",
                  R"({"name": "A", "components": [{"type": "Lamp", "fields": {"onLit": [{"target": "A", "component": "Lamp", "method": "Toggle", "arg": 1}]}}]})",
                  "Bad.json: 'components[0].fields.onLit[0].arg' Lamp.Toggle takes no argument; call left out"},
        ErrorCase{"missing template", R"({"components": [{"type": "Lamp", "fields": {"prefab": "Templates/Nowhere.json"}}]})",
                  "Bad.json: 'components[0].fields.prefab' names template 'Templates/Nowhere.json', which cannot be read; left none"},
        ErrorCase{"not an object", R"([1, 2])", "Bad.json: '' should be object, found list; nothing made"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) {
        // The test framework does not accept spaces in these names, so "unknown field" becomes
        // unknown_field. Names must also differ from one another, so two titles must not become
        // equal after the replacement.
        std::string name = info.param.what;
        // The cast in the loop is needed because isalnum is undefined for negative values, which a
        // plain char can hold.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(Document, MalformedTextNamesTheDocumentAndTheByte) {
    DocumentResult r = Documents::ReadTemplate("Bad.json", R"({"name": "A",})", "");
    EXPECT_FALSE(r);
    ASSERT_EQ(r.errors.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. The byte number that follows is left open.
    EXPECT_EQ(r.errors[0].rfind("Bad.json: malformed JSON at byte ", 0), 0u) << r.errors[0];
}

TEST(Document, EveryErrorOfADocumentIsReported) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    DocumentResult r = Documents::ReadTemplate(
        "Bad.json", R"({"name": "A", "components": [{"type": "Nope"}, {"type": "Lamp", "fields": {"count": 1.5, "hinge": {"ref": "Z"}}}]})",
        "");
    EXPECT_FALSE(r);
    // The three errors are the unknown type Nope, the fraction 1.5 for a whole number, and the
    // reference to Z, which does not exist. Reading goes on after each of them, so an author sees
    // them together.
    EXPECT_EQ(r.errors.size(), 3u) << Errors(r);
}

TEST(Document, TooDeepATreeIsAnErrorNotACrash) {
    std::string text;
    const int depth = 200;
    // Builds 200 objects one inside the other around an empty one, then closes them all. The text
    // is well-formed JSON, so the error has to come from the depth and not from the syntax.
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    DocumentResult r = Documents::ReadTemplate("Deep.json", text, "");
    EXPECT_FALSE(r);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors[0].find("nests too deeply"), std::string::npos) << r.errors[0];
}

TEST(Document, TooDeepATreeIsOneShortError) {
    std::string text = R"({"objects": [)";
    // One more than the limit. The outermost of the 129 objects is objects[0], the other 128 lie
    // below it, and the empty object in the middle is therefore 129 down.
    const int depth = 129;
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "]}";
    DocumentResult r = Documents::ReadScene("Deep.json", text, "");
    EXPECT_FALSE(r);
    ASSERT_EQ(r.errors.size(), 1u) << Errors(r);
    // The error names the top object and not the place where the limit was passed, whose path
    // would repeat children[0] more than a hundred times.
    EXPECT_EQ(r.errors[0], "Deep.json: 'objects[0]' nests too deeply: children go more than 128 objects down; left out");
}

TEST(Document, NumbersNoSceneCouldUseAreErrorsNotABlankScreen) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    // Pairs a document with a part of the error it must give. The value 3e38 would still fit a
    // float and is refused for its size, while 1e400 is too large even for a double. The message
    // repeats each number as the document writes it.
    const struct {
        const char* text;
        const char* path;
    } cases[] = {
        {R"({"name": "A", "scale": [3e38, 1, 1]})", "'scale[0]' is 3e38"},
        {R"({"name": "A", "position": {"x": 0, "y": -2e9, "z": 0}})", "'position.y' is -2e9"},
        {R"({"name": "A", "components": [{"type": "Lamp", "fields": {"intensity": 1e400}}]})",
         "'components[0].fields.intensity' is 1e400"},
    };
    for (const auto& c : cases) {
        // Adds the document's text to any failure in this round, since the three share the same
        // assertions.
        SCOPED_TRACE(c.text);
        DocumentResult r = Documents::ReadTemplate("Big.json", c.text, "");
        EXPECT_FALSE(r);
        bool found = false;
        for (const auto& e : r.errors) found = found || e.find(c.path) != std::string::npos;
        EXPECT_TRUE(found) << Errors(r);
    }
    // Shows the other side of the bound: 1e9 is accepted as a position in either direction, while
    // -2e9 above was not.
    DocumentResult fine = Documents::ReadTemplate("Fine.json", R"({"name": "A", "position": [1e9, -1e9, 0.5]})", "");
    EXPECT_TRUE(fine) << Errors(fine);
}

TEST(Document, NestedTemplatesLoadOnceAndSelfReferenceIsAnError) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    TempDir dir;
    dir.Write("Templates/Bulb.json", R"({"name": "Bulb", "components": [{"type": "Hinge", "fields": {"angle": 5}}]})");
    dir.Write("Templates/Loop.json", R"({"name": "Loop", "components": [{"type": "Lamp", "fields": {"prefab": "Templates/Loop2.json"}}]})");
    // Loop names Loop2 and Loop2 names Loop, so the circle closes in the second document. The
    // expected error is reported there and not in Loop.json, where loading began.
    dir.Write("Templates/Loop2.json", R"({"name": "Loop2", "components": [{"type": "Lamp", "fields": {"prefab": "Templates/Loop.json"}}]})");
    dir.Write("Templates/Broken.json", R"({"name": "Broken", "components": [{"type": "Nope"}]})");

    // Both fields name the same file, the second by a detour through the parent folder. Paths have
    // to be reduced to one form before they are compared, or the template would be read twice and
    // the two pointers would differ.
    DocumentResult ok = Documents::ReadTemplate(
        "Holder.json", R"({"components": [{"type": "Lamp", "fields": {"prefab": "Templates/Bulb.json", "spare": "Templates/../Templates/Bulb.json"}}]})",
        dir.Path());
    ASSERT_TRUE(ok) << Errors(ok);
    auto* lamp = ok.roots[0]->FindComponent<Lamp>();
    ASSERT_TRUE(lamp->prefab);
    EXPECT_EQ(lamp->prefab.path, "Templates/Bulb.json");
    EXPECT_EQ(lamp->prefab.Get()->name, "Bulb");
    EXPECT_TRUE(lamp->prefab.Get()->IsDetached());
    EXPECT_EQ(lamp->prefab.Get(), lamp->spare.Get()) << "one template, read once per load";
    EXPECT_FLOAT_EQ(lamp->prefab.Get()->FindComponent<Hinge>()->angle, 5.0f);

    DocumentResult loop = Documents::LoadTemplateFile("Templates/Loop.json", dir.Path());
    EXPECT_FALSE(loop);
    EXPECT_TRUE(HasError(loop, "Templates/Loop2.json: 'components[0].fields.prefab' names template "
                               "'Templates/Loop.json', which contains itself; left none"))
        << Errors(loop);

    // An error in a nested template counts against the document that names it. The result carries
    // Broken's own error with its place, and a second one that says which field of the holder was
    // left empty.
    DocumentResult broken = Documents::ReadTemplate(
        "Holder.json", R"({"components": [{"type": "Lamp", "fields": {"prefab": "Templates/Broken.json"}}]})", dir.Path());
    EXPECT_FALSE(broken);
    EXPECT_TRUE(HasError(broken, "Templates/Broken.json: 'components[0].type' unknown component type 'Nope'; left out"))
        << Errors(broken);
    EXPECT_TRUE(HasError(broken, "Holder.json: 'components[0].fields.prefab' names template 'Templates/Broken.json', "
                                 "which did not load; left none"))
        << Errors(broken);
}

TEST(Document, InstantiatedTemplateReferencesPointIntoTheCopy) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    DocumentResult r = Documents::ReadTemplate("Lamp.json", lampTemplate, "");
    ASSERT_TRUE(r) << Errors(r);
    // The template is owned by r, which has to outlive the copies' comparison with it below.
    const GameObject* original = r.roots[0].get();
    auto* sourceLamp = original->FindComponent<Lamp>();

    GameObject* a = Instantiate(original);
    GameObject* b = Instantiate(original, Vector3(5, 0, 0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Every reference checked here must lead to an object inside the same copy. One left pointing
    // into the template or the other copy would make instances act on each other.
    for (GameObject* copy : {a, b}) {
        auto* lamp = copy->FindComponent<Lamp>();
        GameObject* hingeObject = copy->transform()->Find("Arm/Hinge")->gameObject;
        auto* hinge = hingeObject->FindComponent<Hinge>();
        EXPECT_EQ(lamp->targetObject.Get(), copy->transform()->Find("Arm")->gameObject);
        EXPECT_EQ(lamp->pivot.Get(), hingeObject->transform());
        EXPECT_EQ(lamp->hinge.Get(), hinge);
        EXPECT_EQ(lamp->hinges[0].Get(), hinge);
        EXPECT_EQ(hinge->lamp.Get(), lamp);
        // Targets of bound calls are moved to the copy as well, not just reference fields.
        EXPECT_EQ(lamp->onLit.persistentCalls[0].target.Get(), copy);
        EXPECT_FLOAT_EQ(lamp->intensity, 2.5f);
    }
    EXPECT_NE(a->FindComponent<Lamp>()->hinge.Get(), b->FindComponent<Lamp>()->hinge.Get());
    EXPECT_EQ(sourceLamp->hinge.Get(), original->transform()->Find("Arm/Hinge")->gameObject->FindComponent<Hinge>())
        << "the template keeps its own references";

    // Invoking the event of one copy may change that copy alone: its count becomes 1, while the
    // other copy and the template stay at 0.
    a->FindComponent<Lamp>()->onLit.Invoke();
    EXPECT_EQ(a->FindComponent<Lamp>()->toggles, 1);
    EXPECT_EQ(b->FindComponent<Lamp>()->toggles, 0);
    EXPECT_EQ(sourceLamp->toggles, 0);
}

TEST(Document, WrittenFieldsReadBackToTheSameReferences) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    DocumentResult r = Documents::ReadTemplate("Lamp.json", lampTemplate, "");
    ASSERT_TRUE(r) << Errors(r);
    auto* lamp = r.roots[0]->FindComponent<Lamp>();
    // Writing turns pointers back into document references. A component reference is written with
    // its path and component type, a transform reference with the path alone, and the path starts
    // with the root's name as in the authored text.
    const std::string written = Json::Write(Lamp::Fields(), lamp);
    nlohmann::json asTree = nlohmann::json::parse(written);
    EXPECT_EQ(asTree["hinge"], nlohmann::json::parse(R"({"ref": "Lamp/Arm/Hinge", "component": "Hinge"})"));
    EXPECT_EQ(asTree["pivot"], nlohmann::json::parse(R"({"ref": "Lamp/Arm/Hinge"})"));
    EXPECT_EQ(asTree["onLevel"], nlohmann::json::parse(
                                     R"([{"target": "Lamp", "component": "Lamp", "method": "SetLevel", "arg": 0.25, "dynamic": true}])"));

    // The same tree with the written fields in place of the authored ones.
    nlohmann::json document = nlohmann::json::parse(lampTemplate);
    // Only the fields of the first component are replaced. Names and children stay as authored, so
    // the written paths still have objects to lead to.
    document["components"][0]["fields"] = asTree;
    DocumentResult again = Documents::ReadTemplate("Again.json", document.dump(), "");
    ASSERT_TRUE(again) << Errors(again);
    auto* copy = again.roots[0]->FindComponent<Lamp>();
    // Writing, reading and writing again must give the same text, which covers the fields that are
    // not compared one by one.
    EXPECT_EQ(Json::Write(Lamp::Fields(), copy), written);
    // Equal text does not show where a pointer leads, so this checks that the reference points
    // into the second tree and not back into the first.
    EXPECT_EQ(copy->hinge.Get(), again.roots[0]->transform()->Find("Arm/Hinge")->gameObject->FindComponent<Hinge>());
}

TEST(Document, ReferencesOutsideADocumentAreProblemsNotCrashes) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    // A lamp on the stack belongs to no object and no document, so there is nothing in which a
    // path could be looked up.
    Lamp lamp;
    JsonReadContext ctx;
    ctx.logWarnings = false;
    int unrelated = 0;
    ctx.user = &unrelated;  // someone else's user data must never be taken for a document
    JsonReadResult read = Json::Populate(
        Lamp::Fields(), &lamp,
        R"({"hinge": {"ref": "A"}, "prefab": "T.json", "onLit": [{"target": "A", "component": "Lamp", "method": "Toggle"}], "count": 3})",
        &ctx);
    // Fields that cannot be resolved do not fail the read. They are left empty and noted as
    // problems, and the plain count after them is still set.
    EXPECT_TRUE(read);
    EXPECT_EQ(lamp.count, 3);
    EXPECT_EQ(lamp.hinge.Get(), nullptr);
    EXPECT_FALSE(lamp.prefab);
    EXPECT_TRUE(lamp.onLit.persistentCalls.empty());
    // One problem each for the hinge, the prefab and the bound call.
    EXPECT_EQ(ctx.Problems().size(), 3u);
}

TEST(Document, SceneReferencesResolveBeforeAnythingWakes) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    TempDir dir;
    // The hinge of the first root refers to the second root, which is placed after it.
    dir.Write("Scenes/Yard.json", R"({"name": "Yard", "objects": [
        {"name": "Gate", "components": [{"type": "Hinge", "fields": {"lamp": {"ref": "Post/Lamp"}, "other": {"ref": "Post"}}}]},
        {"name": "Post", "children": [{"name": "Lamp", "components": [{"type": "Lamp", "fields": {
            "hinge": {"ref": "Gate"},
            "onLit": [{"target": "Gate", "component": "Hinge", "method": "Nothing"}]}}]}]}
    ]})");
    // The same yard with a bound call that exists. It gives no scene name, unlike Yard.json, so
    // the loaded scene takes the name it was registered under.
    dir.Write("Scenes/Good.json", R"({"objects": [
        {"name": "Gate", "components": [{"type": "Hinge", "fields": {"lamp": {"ref": "Post/Lamp"}, "other": {"ref": "Post"}}}]},
        {"name": "Post", "children": [{"name": "Lamp", "components": [{"type": "Lamp", "fields": {"hinge": {"ref": "Gate"},
            "onLit": [{"target": "Post/Lamp", "component": "Lamp", "method": "Toggle"}]}}]}]}
    ]})");
    Documents::RegisterScene("Yard", "Scenes/Yard.json", dir.Path());
    Documents::RegisterScene("Good", "Scenes/Good.json", dir.Path());

    {
        LogCapture capture;
        // A background load needs frames to finish, so the test runs them until isDone is set, for
        // at most two seconds. A failed load sets isDone too, which is why failed is checked
        // separately.
        auto op = SceneManager::LoadSceneInBackground("Yard");
        ASSERT_TRUE(rt.RunUntil([&] { return op->isDone; }, 2.0));
        EXPECT_TRUE(op->failed);
        EXPECT_TRUE(capture.Has(LogLevel::Error, "Scenes/Yard.json: 'objects[1].children[0].components[0].fields.onLit[0].method' "
                                                 "Hinge has no method 'Nothing'; call left out"));
        // A single bad call is enough to keep out every object of the scene, including Gate, which
        // has no fault of its own.
        EXPECT_TRUE(SceneManager::GetActiveScene()->Roots().empty()) << "a bad document places nothing";
    }

    auto op = SceneManager::LoadSceneInBackground("Good");
    ASSERT_TRUE(rt.RunUntil([&] { return op->isDone; }, 2.0));
    ASSERT_FALSE(op->failed) << op->error;
    Scene* scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene->name(), "Good");
    ASSERT_EQ(scene->Roots().size(), 2u);
    GameObject* gate = scene->FindRoot("Gate");
    GameObject* post = scene->FindRoot("Post");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(post, nullptr);
    auto* hinge = gate->FindComponent<Hinge>();
    auto* lamp = post->FindComponentBelow<Lamp>();
    EXPECT_TRUE(hinge->awoke);
    // Gate is listed before Post, yet what its hinge noted on waking shows both references already
    // filled. Waking each root as soon as it was read would leave them empty at that moment.
    EXPECT_TRUE(hinge->sawLamp);
    EXPECT_EQ(hinge->otherNameAtAwake, "Post");
    EXPECT_EQ(hinge->lamp.Get(), lamp);
    EXPECT_EQ(lamp->hinge.Get(), hinge);
    EXPECT_TRUE(gate->ActiveInScene());
    lamp->onLit.Invoke();
    EXPECT_EQ(lamp->toggles, 1);

    // Destroyed means none for document references too.
    Destroy(gate);
    // No frame has run since Destroy, so the reference must read as none at once and not after the
    // next step.
    EXPECT_EQ(lamp->hinge.Get(), nullptr);
    rt.Step();
}

TEST(Document, MissingSceneDocumentFailsTheLoad) {
    HeadlessRuntime rt;
    LogCapture capture;
    // Registering a scene whose file does not exist is accepted. It is the load that ends as
    // failed, with the path given in the log.
    Documents::RegisterScene("Nowhere", "Scenes/DoesNotExist.json", "/nonexistent-offroad-dir");
    auto op = SceneManager::LoadSceneInBackground("Nowhere");
    ASSERT_TRUE(rt.RunUntil([&] { return op->isDone; }, 2.0));
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(capture.Has(LogLevel::Error, "Scenes/DoesNotExist.json: cannot be read"));
}

TEST(Document, SceneDocumentErrorsNameTheirPlace) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    // Holds two faults, a number among the objects and an unknown property, and both must be
    // reported. List entries are named by position, so the 4 is objects[1].
    DocumentResult r = Documents::ReadScene("S.json", R"({"objects": [{"name": "A"}, 4], "extra": 1})", "");
    EXPECT_FALSE(r);
    EXPECT_TRUE(HasError(r, "S.json: 'objects[1]' should be object, found number 4; left out")) << Errors(r);
    EXPECT_TRUE(HasError(r, "S.json: 'extra' names no scene property; ignored")) << Errors(r);
    // A scene without a list of objects is valid and simply empty, so having no roots is not a
    // sign of failure. The result itself has to be tested.
    DocumentResult empty = Documents::ReadScene("E.json", R"({"name": "Empty"})", "");
    EXPECT_TRUE(empty) << Errors(empty);
    EXPECT_TRUE(empty.roots.empty());
}

TEST(Document, LoadTemplateLogsAndGivesNoneOnErrors) {
    HeadlessRuntime rt;
    RegisterTestComponents();
    TempDir dir;
    // A null is not taken as zero or as an absent field. For a number it is an error.
    dir.Write("T.json", R"({"components": [{"type": "Lamp", "fields": {"intensity": null}}]})");
    LogCapture capture;
    // Unlike the Read functions, which hand their errors to the caller and log nothing, this one
    // logs them and returns null. A caller has to check the pointer, as the text "kept its value"
    // does not mean that a template was made.
    EXPECT_EQ(Documents::LoadTemplate("T.json", dir.Path()), nullptr);
    EXPECT_TRUE(capture.Has(LogLevel::Error, "T.json: 'components[0].fields.intensity' is null; kept its value"));
}
