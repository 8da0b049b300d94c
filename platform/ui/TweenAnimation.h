#pragma once
// A tween set up by fields (a designer's animation): one property of a target object driven from
// `from` to `to`. Plays on start with autoPlay; Restart replays it from its beginning.
//
// Properties and the components of from/to they use: AnchoredPosition (x, y; the target's
// RectTransform), LocalPosition and LocalScale (x, y, z), Alpha (x; the target's ElementGroup, else
// its Graphic's colour), Color (x, y, z, w as r, g, b, a; the target's Graphic).
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

// Four floats by their vector names, like the smaller vectors.
template <>
struct JsonCodec<Vector4> {
    static constexpr std::string_view typeName = "vector object";
    static void Write(const Vector4& v, std::string& out) {
        detail::WriteFloatMembers(out, {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
    }
    static bool Read(Vector4& v, const JsonNode& json, JsonReadContext& ctx) {
        return detail::ReadFloatMembers(json, ctx, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}});
    }
};

}  // namespace eng

namespace eng::ui {

enum class TweenProperty { AnchoredPosition, LocalPosition, LocalScale, Alpha, Color };

class TweenAnimation : public Component {
    ENG_COMPONENT(TweenAnimation)

    Handle<GameObject> target;  // this object when unset
    TweenProperty property = TweenProperty::Alpha;
    Vector4 from{0.0f};
    Vector4 to{1.0f};
    float duration = 1.0f;
    Ease ease = Ease::OutQuad;
    float delay = 0.0f;
    int loops = 1;  // -1 forever
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;
    PersistentEvent<> whenDone;
    ENG_FIELDS(TweenAnimation, target, property, from, to, duration, ease, delay, loops, loopType, autoPlay, whenDone)

    void Start() override;
    void OnDestroy() override;

    // From the beginning: the from value is written at once, then the tween runs (delay first).
    void Restart();
    void Play();
    void Kill();
    bool IsPlaying() const;
    // How many times it has been (re)started.
    int PlayCount() const { return playCount; }

private:
    GameObject* Target() const;
    void Write(const Vector4& v);
    int playCount = 0;
};

}  // namespace eng::ui
