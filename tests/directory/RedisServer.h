#pragma once
// A redis-server of the test's own on a free port, with nothing written to disk.
#include <memory>
#include <string>

#include "directory/RedisSessionStore.h"
#include "tests/directory/ChildProcess.h"

namespace offroad::testing {

class RedisServer {
public:
    RedisServer() {
        std::string program = FindProgram("redis-server");
        if (program.empty()) return;
        port = FreePort(SOCK_STREAM);
        process.Start({program, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no"},
                      "/tmp/offroad-redis-" + std::to_string(port) + ".log");
        ready = WaitFor([&] { return directory::RedisSessionStore(Url()).Connected(); }, 10.0);
    }
    bool Available() const { return ready; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port); }

private:
    int port = 0;
    bool ready = false;
    ChildProcess process;
};

}  // namespace offroad::testing
