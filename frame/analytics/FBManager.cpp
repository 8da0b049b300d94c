/*
 * Starts the social SDK if needed, and on each return from pause either reports an activation or
 * starts the SDK.
 */
#include "frame/analytics/FBManager.h"

#include "platform/cloud/SocialSdk.h"
#include "platform/core/Log.h"

namespace offroad {

eng::Handle<FBManager> FBManager::instance;

eng::Routine FBManager::Initialize() {
    if (!eng::SocialSdk::IsInitialized()) eng::SocialSdk::StartInitialization();
    co_await eng::EndOfFrame{};
    co_await eng::NextFrame{};
}

void FBManager::OnApplicationPause(bool paused) {
    eng::Log::Info(std::string("OnApplicationPause: ") + (paused ? "true" : "false"));
    if (paused) return;
    // An SDK not ready on resume is started with empty callbacks, so that resume reports no
    // activation here.
    if (eng::SocialSdk::IsInitialized()) eng::SocialSdk::ReportActivation();
    else eng::SocialSdk::StartInitialization([] {}, [](bool) {});
}

}  // namespace offroad
