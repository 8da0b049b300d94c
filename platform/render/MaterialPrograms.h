#pragma once
// The programs materials are drawn with, by the material's shader name. The standard program
// ("Standard") is the device's own; every other one is added here by whoever owns its materials,
// before a scene that uses them draws. A shader name with no program here draws with the standard
// program.
//
// A program's fragment stage is a whole GLSL 3.30 source. Over the standard vertex stage it
// starts with the lit prelude (gl::kLitFragmentCommon in GlShaders.h), whose uniforms the device
// sets for every program: the view, the light, the shadow map and fog, and the standard material
// values ("_Color", "_MainTex", "_EmissionColor", "_Glossiness"). A program of its own vertex
// stage declares the same names.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace eng {

class Material;
class ProgramInputs;

// Sets a program's own uniforms from a material's named values, each time a mesh part with that
// material is drawn. model is the drawn item's placement.
using MaterialValuesFn = std::function<void(const Material& material, const Matrix4& model, ProgramInputs& inputs)>;

struct MaterialProgram {
    // The shader name, or with matchesPrefix the start of every shader name it draws.
    std::string name;
    bool matchesPrefix = false;
    // Empty: the standard vertex stage.
    std::string vertexSource;
    std::string fragmentSource;
    // The program's "RenderType" tag, which replacement cameras pick materials by; empty for none
    // (a replacement camera leaves such materials out).
    std::string renderType;
    MaterialValuesFn applyValues;
};

namespace MaterialPrograms {

// Adds a program, or replaces the one of the same name and matching. Adding one again with the
// same sources and type keeps it (a device need not build it again) and takes the new callback.
void Add(MaterialProgram program);
// Whether there was one of that name (exact or prefix) to take out.
bool Remove(std::string_view name);
// The program of an exact name first, else that of the longest prefix the name starts with;
// null when there is none.
const MaterialProgram* Find(std::string_view shader);
// Moves on whenever a program is added with other sources or taken out; what was found before
// may then be gone.
uint64_t Revision();

}  // namespace MaterialPrograms

// The "RenderType" tag of a material's shader name: "Opaque" for the standard program, the
// registered program's type, "" for a name without a program.
std::string_view RenderTypeOf(std::string_view shader);

}  // namespace eng
