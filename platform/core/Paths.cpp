#include "platform/core/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#ifndef OFFROAD_DEFAULT_CONTENT_DIR
#define OFFROAD_DEFAULT_CONTENT_DIR "content"
#endif

namespace eng {

namespace {
std::string& DataPath() {
    static std::string path = [] {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/offroad";
        if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/offroad";
        return std::string("./offroad-data");
    }();
    return path;
}
std::string& ContentPath() {
    static std::string path = OFFROAD_DEFAULT_CONTENT_DIR;
    return path;
}
}  // namespace

const std::string& Paths::PersistentDataPath() { return DataPath(); }
void Paths::SetPersistentDataPath(const std::string& path) { DataPath() = path; }
const std::string& Paths::StreamingAssetsPath() { return ContentPath(); }
void Paths::SetStreamingAssetsPath(const std::string& path) { ContentPath() = path; }

bool Paths::EnsureDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

bool Paths::WriteFileAtomic(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) EnsureDirectory(target.parent_path().string());
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool Paths::ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
    return true;
}

}  // namespace eng
