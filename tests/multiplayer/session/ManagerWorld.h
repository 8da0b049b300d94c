#pragma once
// A game with the session manager signed in to a directory on the loopback network, and other
// players' runners beside it, all stepped with the game's frames on the virtual clock.
#include <gtest/gtest.h>

#include "frame/catalogue/MapList.h"
#include "frame/startup/GameManager.h"
#include "multiplayer/session/MultiplayerManager.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"
#include "tests/platform/net/SessionTestWorld.h"

namespace offroad::mptest {

using namespace offroad::nettest;

// Steps the directory and the other players' runners with the frames of the game.
class SessionPump : public eng::Component {
    ENG_COMPONENT(SessionPump)
    std::function<void(double)> step;
    void Update() override {
        if (step) step(eng::Time::realSecondsSinceStart);
    }
};

struct ManagerWorld {
    eng::HeadlessRuntime runtime{0.02};
    SessionWorld net;  // its clock is not used: the pump steps it with the game's
    MultiplayerManager* manager = nullptr;
    MapList* maps = nullptr;
    std::vector<std::string> loaded;
    std::vector<long long> clock;  // the Unix milliseconds the join codes are taken from, in turn
    size_t clockAt = 0;

    explicit ManagerWorld(bool freeRoamMaps = true) {
        auto* pump = eng::GameObject::Create("Pump")->AttachComponent<SessionPump>();
        pump->step = [this](double now) {
            net.now = now;
            net.server->Update(now);
            for (auto& p : net.peers) {
                if (p->runner) p->runner->Update(now);
                p->AfterUpdate();
            }
        };
        maps = eng::GameObject::Create("Maps")->AttachComponent<MapList>();
        for (const char* scene : {"Valley", "Quarry"}) {
            auto m = std::make_shared<GameMap>();
            m->scene_name = scene;
            m->free_roam = freeRoamMaps;
            maps->gameMaps.push_back(m);
        }
        eng::GameObject::Create("GameManager")->AttachComponent<GameManager>();
        auto* object = eng::GameObject::Create("MultiplayerManager");
        object->SetActivation(false);
        manager = object->AttachComponent<MultiplayerManager>();
        manager->directory = std::make_shared<DirectoryClient>(kDirectoryAddress, net.network->MakeEndpoint());
        auto network = net.network;
        manager->makeTransport = [network] { return std::static_pointer_cast<Transport>(network->MakeEndpoint()); };
        manager->loadLevel = [this](const std::string& scene) -> eng::Task<> {
            loaded.push_back(scene);
            co_return;
        };
        object->SetActivation(true);
        eng::Application::SetUnixMillisSource([this] {
            return clockAt < clock.size() ? clock[clockAt++] : 1700000009999LL;
        });
        bool signedIn = false;
        auto id = manager->OnSignedInEvent.Subscribe([&] { signedIn = true; });
        manager->SignIn();
        EXPECT_TRUE(runtime.RunUntil([&] { return signedIn; }, 2.0));
        manager->OnSignedInEvent.Unsubscribe(id);
    }
    ~ManagerWorld() { eng::Application::SetUnixMillisSource(nullptr); }

    // Another player, hosting the session named `name` with a map.
    TestPeer& OtherHost(const std::string& name, const std::string& map = "Valley") {
        TestPeer& p = AddSignedIn("other-" + name);
        p.Start(HostArgs(name, {{"version", eng::Application::Version()}, {"map", map}}));
        EXPECT_TRUE(runtime.RunUntil([&] { return p.result.has_value(); }, 2.0));
        EXPECT_TRUE(p.result && p.result->ok);
        return p;
    }
    TestPeer& AddSignedIn(const std::string& name) {
        net.peers.push_back(std::make_unique<TestPeer>(name, net.network));
        TestPeer& p = *net.peers.back();
        bool done = false;
        p.directory->SignIn([&](FailReason) { done = true; });
        EXPECT_TRUE(runtime.RunUntil([&] { return done; }, 2.0));
        return p;
    }
    // Starts and waits for the answer; it must come exactly once.
    std::optional<StartResult> Run(const std::function<void(MultiplayerManager::ResultCallback)>& start, double seconds = 15.0) {
        int calls = 0;
        std::optional<StartResult> result;
        start([&](StartResult r) {
            ++calls;
            result = r;
        });
        runtime.RunUntil([&] { return result.has_value(); }, seconds);
        runtime.RunFor(0.5);
        EXPECT_LE(calls, 1);
        return result;
    }
};

}  // namespace offroad::mptest
