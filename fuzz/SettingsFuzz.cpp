// The settings store reading arbitrary bytes as its file. Beyond not crashing: a file it cannot
// use is kept aside byte for byte; a file it uses keeps its values through a write and a reread.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

const char* const kKeys[] = {"privacy_policy", "steering", "speed", "throttle", "target_fps", "MP_Region"};

struct Seen {
    int ints[6];
    float floats[6];
    std::string texts[6];
    bool operator==(const Seen&) const = default;
};

Seen Read() {
    Seen s{};
    for (int i = 0; i < 6; ++i) {
        s.ints[i] = eng::Settings::GetInt(kKeys[i], -7);
        s.floats[i] = eng::Settings::GetFloat(kKeys[i], -7.5f);
        s.texts[i] = eng::Settings::GetString(kKeys[i], "none");
    }
    return s;
}

std::string Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/offroad-settings-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        Check(made != nullptr);
        return std::string(made);
    }();
    return folder;
}

}  // namespace

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    eng::Paths::SetDataFolder(Folder());
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string file = Folder() + "/settings.json";
    const std::string aside = file + ".damaged";
    std::filesystem::remove(aside);
    Check(eng::Paths::WriteFileAtomic(file, bytes));
    eng::Settings::Reload();

    const Seen first = Read();
    if (!std::filesystem::exists(file)) {
        std::string kept;
        Check(eng::Paths::ReadFile(aside, kept) && kept == bytes);
        Check(first == Read());
        return 0;
    }
    // Used as it is: a write and a reread give the same values.
    eng::Settings::SetInt("fuzz_marker", 1);
    Check(eng::Settings::Save());
    eng::Settings::Reload();
    Check(eng::Settings::GetInt("fuzz_marker", 0) == 1);
    Check(first == Read());
    return 0;
}
