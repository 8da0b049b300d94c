/*
 * Works out the data and content folders and wraps basic file operations on them. Getter and
 * setter of a folder share one string that takes its default at first use, so the application's
 * identity must be set before that.
 */
#include "platform/core/Paths.h"

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

namespace {
std::string& DataPath() {
    static std::string path = [] {
        const std::string name = Application::Name().empty() ? std::string("game") : Application::Name();
        // A variable that is set but empty counts as missing; with neither usable, an application
        // named demo gets ./demo-data.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/" + name;
        if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/" + name;
        return "./" + name + "-data";
    }();
    return path;
}
std::string& ContentPath() {
    static std::string path =
        Application::ContentDirectory().empty() ? std::string("content") : Application::ContentDirectory();
    return path;
}
}  // namespace

const std::string& Paths::DataFolder() { return DataPath(); }
void Paths::SetDataFolder(const std::string& path) { DataPath() = path; }
const std::string& Paths::ContentFolder() { return ContentPath(); }
void Paths::SetContentFolder(const std::string& path) { ContentPath() = path; }

bool Paths::EnsureDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories also returns false for a folder that already exists, so success is read
    // from the final state.
    return std::filesystem::is_directory(path, ec);
}

bool Paths::WriteFileAtomic(const std::string& path, const std::string& bytes) { return AtomicFile::Write(path, bytes); }

bool Paths::ReadFile(const std::string& path, std::string& bytes) {
    // A folder opens like an empty file; it is no file at all.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // Streaming an empty buffer would put ss in a failed state; an empty file skips that and
    // yields an empty string.
    if (in.peek() != std::ifstream::traits_type::eof()) ss << in.rdbuf();
    if (in.bad()) return false;
    // Assigned only here, so a failed read leaves the caller's bytes as they were.
    bytes = ss.str();
    return true;
}

}  // namespace eng
