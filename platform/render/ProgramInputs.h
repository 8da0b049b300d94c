#pragma once
// What a material program's values callback writes to: the bound program's uniforms, by their
// names in its source. A name the program does not declare is ignored.
#include "platform/core/Math.h"

namespace eng {

class Texture;

class ProgramInputs {
public:
    virtual ~ProgramInputs() = default;
    virtual void SetInt(const char* name, int value) = 0;
    virtual void SetFloat(const char* name, float value) = 0;
    virtual void SetVector2(const char* name, Vector2 value) = 0;
    virtual void SetVector3(const char* name, Vector3 value) = 0;
    virtual void SetVector4(const char* name, Vector4 value) = 0;
    void SetColor(const char* name, Color c) { SetVector4(name, Vector4(c.r, c.g, c.b, c.a)); }
    virtual void SetMatrix4(const char* name, const Matrix4& value) = 0;
    // Binds the texture (none: white) to a texture unit and points the sampler at it. Units 0 and
    // 1 hold the material's main texture and the shadow map; a program's own start at 2.
    virtual void SetTexture(const char* name, const Texture* texture, int unit) = 0;
};

}  // namespace eng
