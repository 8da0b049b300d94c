/*
 * Forwards the three static calls to one shared seam, so whoever asks for the current terrain need
 * not know where it lives.
 */
#include "frame/settings/TerrainSettingsTarget.h"

#include "platform/core/PublishedSeam.h"

namespace offroad {

namespace {
eng::PublishedSeam<TerrainSettingsTarget>& Targets() {
    // Built on the first call, so no other file's static initialisation can reach it too early.
    static eng::PublishedSeam<TerrainSettingsTarget> seam;
    return seam;
}
}  // namespace

TerrainSettingsTarget* TerrainSettingsTarget::Current() { return Targets().Current(); }
void TerrainSettingsTarget::Publish(eng::Component* owner, TerrainSettingsTarget* target) {
    Targets().Publish(owner, target);
}
void TerrainSettingsTarget::Withdraw(eng::Component* owner) { Targets().Withdraw(owner); }

}  // namespace offroad
