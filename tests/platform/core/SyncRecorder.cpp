#include "tests/platform/core/SyncRecorder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <mutex>
#include <sstream>

namespace synctest {
namespace {
std::mutex mutex;
bool recording = false;
std::string watchedPath;
std::vector<Sync> syncs;

std::string PathOf(int fd) {
    char buf[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

void Start(const std::string& watched) {
    std::lock_guard lock(mutex);
    watchedPath = watched;
    syncs.clear();
    recording = true;
}

std::vector<Sync> Stop() {
    std::lock_guard lock(mutex);
    recording = false;
    return std::move(syncs);
}
}  // namespace synctest

extern "C" int fsync(int fd) {
    using Fn = int (*)(int);
    // RTLD_NEXT looks past this definition; calling fsync by name would recurse into it.
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
    {
        std::lock_guard lock(synctest::mutex);
        // Recorded before the real call, so a sync that fails is listed too.
        if (synctest::recording) synctest::syncs.push_back({synctest::PathOf(fd), synctest::Content(synctest::watchedPath)});
    }
    return real(fd);
}
