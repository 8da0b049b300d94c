// The directory answering a random match among 10,000 live sessions, from its memory store and
// from Redis (a redis-server of the benchmark's own; skipped when none is installed). Goal: under
// 1 ms an answer.
#include <benchmark/benchmark.h>

#include "directory/DirectoryService.h"
#include "directory/MemorySessionStore.h"
#include "directory/RedisSessionStore.h"
#include "tests/directory/RedisServer.h"

namespace {

using namespace offroad::directory;
using eng::net::DirectoryRequest;
using eng::net::MessageKind;

constexpr int kSessions = 10000;

std::string Fill(DirectoryService& service) {
    DirectoryRequest sign;
    sign.kind = MessageKind::DirSignIn;
    std::string token = service.Handle(sign, "h:1", 0).token;
    const char* maps[] = {"Valley", "Quarry"};
    for (int i = 0; i < kSessions; ++i) {
        DirectoryRequest reg;
        reg.kind = MessageKind::DirRegister;
        reg.token = token;
        // Most are full or of another version: a match has to look past them.
        bool open = i % 10 == 0;
        reg.session = SessionEntry{"", "s" + std::to_string(i), "127.0.0.1:" + std::to_string(20000 + i % 40000),
                                   {{"version", open || i % 3 ? "1.0" : "0.9"}, {"map", maps[i % 2]}}, true, open ? 3 : 8, 8};
        service.Handle(reg, "h:1", 0);
    }
    return token;
}

void Match(benchmark::State& state, DirectoryService& service, const std::string& token) {
    DirectoryRequest q;
    q.kind = MessageKind::DirMatch;
    q.token = token;
    q.session.properties = {{"version", "1.0"}, {"map", "Valley"}};
    int64_t found = 0;
    for (auto _ : state) {
        auto r = service.Handle(q, "p:1", 1);
        found += r.session.has_value();
        benchmark::DoNotOptimize(r);
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_DirectoryMatchMemory(benchmark::State& state) {
    DirectoryService service({}, std::make_unique<MemorySessionStore>());
    std::string token = Fill(service);
    Match(state, service, token);
}
BENCHMARK(BM_DirectoryMatchMemory)->Unit(benchmark::kMicrosecond);

void BM_DirectoryMatchRedis(benchmark::State& state) {
    static offroad::testing::RedisServer redis;
    if (!redis.Available()) {
        state.SkipWithError("redis-server is not installed");
        return;
    }
    auto store = std::make_unique<RedisSessionStore>(redis.Url());
    store->Clear();
    DirectoryService service({}, std::move(store));
    std::string token = Fill(service);
    Match(state, service, token);
}
BENCHMARK(BM_DirectoryMatchRedis)->Unit(benchmark::kMicrosecond);

}  // namespace
