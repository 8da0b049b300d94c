/*
 * Runs an endless shine over a token's material. Each round puts the band at its start, waits,
 * then tweens it across, and the tween's end starts the next round through OnShinyEffect. Without
 * a renderer that has a material the loop ends before a sweep begins. The tween is tied to the
 * component, so OnDestroy can stop it.
 */
#include "world/finds/PickUpItemEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "platform/render/Material.h"

namespace offroad {

namespace {
constexpr const char* kShine = "_ShinePos";
}

void PickUpItemEffect::Start() {
    // A token's model is built when it wakes, so its renderer is found then rather than named.
    if (!_renderer.Get()) _renderer = gameObject->FindComponentBelow<eng::MeshDrawer>(true);
    OnShinyEffect();
}

void PickUpItemEffect::OnDestroy() { eng::Tweens::Kill(this); }

void PickUpItemEffect::OnShinyEffect() { StartRoutine(Sweep()); }

eng::Routine PickUpItemEffect::Sweep() {
    eng::MeshDrawer* drawer = _renderer.Get();
    eng::Material* material = drawer ? drawer->material() : nullptr;
    if (!material) co_return;
    material->SetFloat(kShine, shinyInitPos);
    co_await eng::WaitSeconds{pauseSeconds};
    ++sweeps;
    // Both handles are looked up again when used, as the drawer or the component may be gone
    // before the tween ends.
    eng::Handle<eng::MeshDrawer> target(drawer);
    eng::Handle<PickUpItemEffect> self(this);
    eng::Tweens::FromTo([target](float v) {
        if (eng::MeshDrawer* d = target.Get())
            if (eng::Material* m = d->material()) m->SetFloat(kShine, v);
    }, shinyInitPos, shinyTargetPos, shinySpeed)
        .SetTarget(this)
        .WhenDone([self] {
            if (PickUpItemEffect* e = self.Get()) e->OnShinyEffect();
        });
}

}  // namespace offroad
