// The host's cost of one session tick with eight players: their input records in, every object's
// pose and state out to seven clients. Goal: under 0.2 ms a tick. The bytes each client receives
// and sends per second are reported beside it (goal: under 8 KB/s each way).
#include <benchmark/benchmark.h>

#include "tests/platform/net/SessionTestWorld.h"

namespace {

using namespace offroad::nettest;

void BM_HostTickEightPlayers(benchmark::State& state) {
    SessionWorld w;
    TestPeer& host = w.AddPeer("host");
    w.Start(host, HostArgs("1234"));
    std::vector<TestPeer*> clients;
    for (int i = 0; i < 7; ++i) {
        TestPeer& c = w.AddPeer("c" + std::to_string(i));
        w.Start(c, JoinArgs("1234"));
        clients.push_back(&c);
    }
    for (PlayerRef p : host.runner->ActivePlayers()) {
        host.runner->Spawn("player", {0, 10000, p.id * 1000.0f}, Quaternion(1, 0, 0, 0), p);
    }
    for (TestPeer* p : {&host}) p->input = std::vector<uint8_t>(29, 1);
    for (TestPeer* c : clients) c->input = std::vector<uint8_t>(29, 2);
    w.RunFor(1.0);
    if (host.runner->ActivePlayerCount() != 8) {
        state.SkipWithError("the session did not fill");
        return;
    }
    double step = 1.0 / host.runner->Config().tickRate;
    uint64_t sentBefore = host.runner->Stats().bytesSent, receivedBefore = host.runner->Stats().bytesReceived;
    double timeBefore = w.now;
    for (auto _ : state) {
        state.PauseTiming();
        // The clients' inputs of this tick are on their way before the host's turn comes.
        w.now += step;
        w.server->Update(w.now);
        for (TestPeer* c : clients) c->runner->Update(w.now);
        state.ResumeTiming();
        host.runner->Update(w.now);
    }
    double seconds = w.now - timeBefore;
    state.counters["down_B_per_s_per_client"] = (host.runner->Stats().bytesSent - sentBefore) / seconds / 7;
    state.counters["up_B_per_s_per_client"] = (host.runner->Stats().bytesReceived - receivedBefore) / seconds / 7;
}
BENCHMARK(BM_HostTickEightPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace
