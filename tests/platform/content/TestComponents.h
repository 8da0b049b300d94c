/*
 * Gives the content tests components whose fields cover the kinds a document can set, plus a
 * scratch folder for files. Lamp and Hinge refer to each other through handles, so references can
 * be checked in both directions. Lamp's methods and Hinge's Awake record what reached them in
 * fields kept out of the field tables, where a test can read them afterwards.
 * RegisterTestComponents enters the types and Lamp's bound methods in eng::ComponentFields, so it
 * has to run before a test relies on them.
 */
#pragma once
// Component types the document tests read: one of every kind of field a document can set.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/ComponentFields.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/GameObject.h"

namespace contenttest {

struct LampSettings {
    float warmth = 0.5f;
    std::string preset = "plain";
    ENG_FIELDS(LampSettings, warmth, preset)
};

enum class LampMode { Off = 0, Dim = 1, Bright = 2 };

// Lamp holds handles to Hinge and Hinge holds one to Lamp, so one of the two must be declared
// ahead of its definition.
class Hinge;

class Lamp : public eng::Component {
    ENG_COMPONENT(Lamp)

    float intensity = 1.0f;
    int count = 0;
    bool flicker = false;
    std::string label;
    LampMode mode = LampMode::Off;
    eng::Color color = eng::Color::White();
    eng::Vector3 offset{0.0f};
    std::vector<float> levels;
    LampSettings settings;
    // Null by default, while settings always holds a record.
    std::shared_ptr<LampSettings> shared;
    std::vector<LampSettings> presets;
    std::map<std::string, int> slots;
    eng::Handle<eng::GameObject> targetObject;
    eng::Handle<eng::Transform> pivot;
    eng::Handle<Hinge> hinge;
    std::vector<eng::Handle<Hinge>> hinges;
    eng::TextureRef texture;
    eng::PictureRef picture;
    eng::MeshRef mesh;
    eng::AudioClipRef clip;
    eng::MaterialRef material;
    eng::TemplateRef prefab;
    eng::TemplateRef spare;
    eng::PersistentEvent<> onLit;
    eng::PersistentEvent<float> onLevel;

    // Set by the bound methods.
    int toggles = 0;
    // Starts at -1 so that a call passing 0 differs from no call; lastInt does the same.
    float lastLevel = -1.0f;
    std::string lastText;
    int lastInt = -1;
    bool lastBool = false;
    void Toggle() { ++toggles; }
    void SetLevel(float v) { lastLevel = v; }
    void SetText(const std::string& v) { lastText = v; }
    void SetCount(int v) { lastInt = v; }
    void SetFlag(bool v) { lastBool = v; }

    // toggles and the last values are not listed: they show the results of calls and are not
    // document data.
    ENG_FIELDS(Lamp, intensity, count, flicker, label, mode, color, offset, levels, settings, shared, presets, slots,
               targetObject, pivot, hinge, hinges, texture, picture, mesh, clip, material, prefab, spare, onLit, onLevel)
};

class Hinge : public eng::Component {
    ENG_COMPONENT(Hinge)

    float angle = 0.0f;
    eng::Handle<Lamp> lamp;
    eng::Handle<eng::GameObject> other;

    // What Awake saw: the referenced objects must already exist when any component wakes.
    bool awoke = false;
    bool sawLamp = false;
    std::string otherNameAtAwake;
    // Resolves both handles at wake time and keeps the outcome, because a later lookup could
    // succeed even if the target came too late. An unresolved other leaves the name empty.
    void Awake() override {
        awoke = true;
        sawLamp = lamp.Get() != nullptr;
        if (auto* o = other.Get()) otherNameAtAwake = o->name;
    }

    ENG_FIELDS(Hinge, angle, lamp, other)
};

// A derived type without a table of its own: its fields are found through Hinge's.
class BigHinge : public Hinge {
    ENG_COMPONENT(BigHinge)
    float extra = 0.0f;
};

// Registered for its methods only.
class Bare : public eng::Component {
    ENG_COMPONENT(Bare)
};

inline void RegisterTestComponents() {
    // A local static is initialized once, so each test may call this without registering the types
    // again.
    static const bool done = [] {
        eng::ComponentFields::Register<Lamp>()
            .Method("Toggle", &Lamp::Toggle)
            .Method("SetLevel", &Lamp::SetLevel)
            .Method("SetText", &Lamp::SetText)
            .Method("SetCount", &Lamp::SetCount)
            .Method("SetFlag", &Lamp::SetFlag);
        eng::ComponentFields::Register<Hinge>();
        // extra is in no ENG_FIELDS list, so the tables do not offer it.
        eng::ComponentFields::Register<BigHinge, Hinge>();
        eng::ComponentFields::Register<Bare>();
        return true;
    }();
    (void)done;
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("offroad-content-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // With an error_code, remove_all reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // A copy would name the same folder, and the first one destroyed would delete it under the
    // other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Creates missing subfolders of relative first and replaces an existing file; binary mode
    // keeps line endings as given.
    void Write(const std::string& relative, const std::string& text) const {
        const auto file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string Path() const { return path.string(); }

private:
    std::filesystem::path path;
};

}  // namespace contenttest
