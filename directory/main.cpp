// offroad_directory: the service players sign in to and find each other's sessions through.
//   offroad_directory [--listen HOST:PORT] [--region CODE] [--regions CODE=HOST:PORT,...]
//                     [--store memory|redis://HOST:PORT] [--expiry SECONDS]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "directory/DirectoryServer.h"
#include "directory/MemorySessionStore.h"
#include "directory/RedisSessionStore.h"
#include "platform/net/EnetTransport.h"

namespace {
// A signal handler may interrupt at any point, so it does no more than set this flag, and the main
// loop does the rest.
volatile std::sig_atomic_t stopping = 0;
void Stop(int) { stopping = 1; }

int Usage(const char* why) {
    std::fprintf(stderr,
                 "offroad_directory: %s\n"
                 "usage: offroad_directory [--listen HOST:PORT] [--region CODE] [--regions CODE=HOST:PORT,...]\n"
                 "                         [--store memory|redis://HOST:PORT] [--expiry SECONDS]\n",
                 why);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace offroad::directory;
    DirectoryConfig config;
    std::string listen = "127.0.0.1:7777";
    std::string storeName = "memory";
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help") return Usage("the session directory") == 2 ? 0 : 0;
        // Every flag but --help takes a value, which is why --help is tested first.
        if (i + 1 >= argc) return Usage(("a value is missing after " + flag).c_str());
        std::string value = argv[++i];
        if (flag == "--listen") {
            listen = value;
        } else if (flag == "--region") {
            config.region = value;
        } else if (flag == "--regions") {
            size_t start = 0;
            // The bound includes the end so that an empty value or a trailing comma gives an empty
            // item, refused below. "eu=a:1,us=b:2" gives "eu=a:1", then goes on from 7 to the end.
            while (start <= value.size()) {
                size_t comma = value.find(',', start);
                std::string item = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                auto eq = item.find('=');
                if (eq == std::string::npos || eq == 0 || eq + 1 == item.size()) return Usage(("bad region: " + item).c_str());
                config.regions.push_back({item.substr(0, eq), item.substr(eq + 1)});
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (flag == "--store") {
            storeName = value;
        } else if (flag == "--expiry") {
            char* end = nullptr;
            double v = std::strtod(value.c_str(), &end);
            // Written as !(v > 0) so that NaN is refused too; `*end` catches trailing text such as
            // "30s".
            if (!end || *end || !(v > 0) || v > 3600) return Usage("--expiry takes seconds from above 0 to 3600");
            config.expiry = v;
            // Kept within the expiry, so a short --expiry shortens the time before another owner
            // may take a silent session's name.
            config.staleAfter = std::min(config.staleAfter, v);
        } else {
            return Usage(("unknown flag " + flag).c_str());
        }
    }
    std::string host;
    uint16_t port;
    if (!eng::net::SplitAddress(listen, host, port)) return Usage("--listen takes HOST:PORT");
    config.ownAddress = listen;

    std::unique_ptr<SessionStore> store;
    if (storeName == "memory") {
        store = std::make_unique<MemorySessionStore>();
    } else {
        // Any name but "memory" is taken for a Redis address, so a misspelt one ends in the
        // connection error below.
        auto redis = std::make_unique<RedisSessionStore>(storeName);
        if (!redis->Connected()) {
            std::fprintf(stderr, "offroad_directory: cannot reach the store %s: %s\n", storeName.c_str(), redis->Error().c_str());
            return 1;
        }
        // Ownership goes to the base pointer only now, because Connected and Error are not part of
        // SessionStore.
        store = std::move(redis);
    }
    auto transport = std::make_shared<eng::net::EnetTransport>(4000);
    if (!transport->Listen(listen)) {
        std::fprintf(stderr, "offroad_directory: cannot listen at %s\n", listen.c_str());
        return 1;
    }
    // Without --regions the list holds this directory alone. It has to follow Listen, which
    // settles the address, and come before the service is built from the config.
    if (config.regions.empty()) config.regions.push_back({config.region, transport->ListenAddress()});
    DirectoryService service(config, std::move(store));
    // Declared after the service it uses, so it is destroyed first.
    DirectoryServer server(transport, service);
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    std::printf("offroad_directory: region %s at %s, store %s\n", config.region.c_str(), transport->ListenAddress().c_str(),
                storeName.c_str());
    // Output to a pipe or file is buffered, and whoever waits for this line would otherwise not
    // see it yet.
    std::fflush(stdout);
    // Wall-clock seconds, the clock every directory process on one store agrees on.
    auto clock = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // A signal takes effect once the current update and its 1 ms sleep are over; returning
    // normally lets the destructors run.
    while (!stopping) {
        server.Update(clock());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
