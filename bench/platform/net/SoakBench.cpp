// Eight peers in one session for ten minutes of virtual time on the loopback network, every one
// handing in its input each tick and the host writing state: no peer may drop, and what the
// process holds afterwards (resident memory) is reported beside what it held after the first
// minute, so that growth shows.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "tests/platform/net/SessionTestWorld.h"

namespace {

using namespace offroad::nettest;

double ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
    }
    return 0;
}

void BM_SoakEightPeersTenMinutes(benchmark::State& state) {
    for (auto _ : state) {
        JoinedSession s(7);
        for (PlayerRef p : s.host.runner->ActivePlayers()) {
            NetworkObject* o = s.host.runner->Spawn("player", {0, 10000, p.id * 1000.0f}, Quaternion(1, 0, 0, 0), p);
            s.host.runner->SetPlayerObject(p, o->id);
        }
        s.host.input = std::vector<uint8_t>(29, 1);
        for (TestPeer* c : s.clients) c->input = std::vector<uint8_t>(29, 2);
        s.w.RunFor(60.0);
        double afterMinute = ResidentKiB();
        for (int minute = 1; minute < 10; ++minute) {
            s.w.RunFor(60.0);
            // The host moves every object now and then, as driving would.
            for (auto& [id, o] : s.host.runner->Objects()) {
                s.host.runner->SetPose(id, {static_cast<float>(minute), 1, 2}, Quaternion(1, 0, 0, 0));
            }
        }
        int dropped = 8 - s.host.runner->ActivePlayerCount();
        for (TestPeer* c : s.clients) dropped += c->runner->IsRunning() ? 0 : 1;
        state.counters["peers_dropped"] = dropped;
        state.counters["resident_KiB_after_1_min"] = afterMinute;
        state.counters["resident_KiB_after_10_min"] = ResidentKiB();
        state.counters["host_objects"] = static_cast<double>(s.host.runner->Objects().size());
        if (dropped != 0) state.SkipWithError("a peer dropped");
    }
}
BENCHMARK(BM_SoakEightPeersTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
