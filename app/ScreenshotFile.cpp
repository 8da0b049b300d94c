/*
 * Asks the file system about the path, then encodes the picture in memory, then hands the bytes to
 * the atomic write. Each step runs only if the one before it succeeded, so a picture that cannot
 * be encoded leaves the file at the path alone.
 */
#include "app/ScreenshotFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/AtomicFile.h"

namespace offroad {

namespace {
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}
}  // namespace

std::string ScreenshotPathProblem(const std::string& path) {
    if (path.empty()) return "no file named";
    struct stat at {};
    // lstat looks at the link itself where stat would follow it, so even a link to a regular file
    // is refused.
    if (::lstat(path.c_str(), &at) == 0) {
        if (!S_ISREG(at.st_mode)) return path + " is " + KindOf(at.st_mode) + ", not a regular file";
    } else if (errno != ENOENT) {
        return "cannot look at " + path + ": " + std::strerror(errno);
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "shot.png" has no parent part; its folder is the current one.
    const std::string folder = parent.empty() ? "." : parent.string();
    struct stat in {};
    // stat follows links here, so a folder reached through a link is accepted.
    if (::stat(folder.c_str(), &in) != 0)
        return errno == ENOENT ? "the folder " + folder + " does not exist"
                               : "cannot look at the folder " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(in.st_mode)) return folder + " is not a folder";
    return {};
}

bool WriteScreenshot(const std::string& path, const eng::Image& picture, std::string& why) {
    why = ScreenshotPathProblem(path);
    if (!why.empty()) return false;
    std::string bytes;
    if (!eng::Png::Encode(picture, bytes, &why)) return false;
    return eng::AtomicFile::Write(path, bytes, &why);
}

}  // namespace offroad
