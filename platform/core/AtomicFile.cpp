/*
 * Replaces files so that a reader finds either the old content or the new, and sets files aside
 * under names not yet taken. Write fills a temporary file beside the target, syncs it, renames it
 * over the target and then syncs the folder. A process that dies midway leaves its temporary file
 * behind, which RemoveLeftovers recognises by the process id in its name. MoveAside and CopyAside
 * share one search for a free name and differ only in how they claim it.
 */
#include "platform/core/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace eng {

namespace {

constexpr int kMaxAsideNames = 10000;

void Tell(std::string* why, const std::string& text) {
    if (why) *why = text;
}

std::string ErrnoText() { return std::strerror(errno); }

// A bare file name has an empty parent, which open would reject, so it becomes ".".
std::string FolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// write may take only part of the bytes or be interrupted by a signal, so the loop goes on from
// where it stopped.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Writes and syncs a file that must not exist yet.
bool WriteNew(const std::string& path, std::string_view bytes, int extraFlags, std::string* why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | extraFlags, 0644);
    if (fd < 0) {
        Tell(why, "cannot create " + path + ": " + ErrnoText());
        return false;
    }
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        Tell(why, "cannot write " + path + ": " + ErrnoText());
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        Tell(why, "cannot write " + path + ": " + ErrnoText());
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

// Renames without ever replacing the destination; errno EEXIST when it is taken.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Other errors, EEXIST among them, return at once with errno intact for FirstFreeName to read.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // File systems without that flag: a hard link fails on an existing name as well.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    return false;
}

// Claims the first free name by trying it, not by looking first, so no other process can take it
// in between. For "a.json" and ".bad" the names are a.json.bad, a.json.bad-2, a.json.bad-3 and so
// on. An attempt must return false with errno EEXIST to have the next name tried; any other errno
// ends the search with an empty result.
template <typename Attempt>
std::string FirstFreeName(const std::string& path, std::string_view suffix, Attempt attempt, std::string* why) {
    const std::string base = path + std::string(suffix);
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        errno = 0;
        if (attempt(name)) {
            SyncFolder(FolderOf(path));
            return name;
        }
        if (errno != EEXIST) {
            Tell(why, "cannot create " + name + ": " + ErrnoText());
            return {};
        }
    }
    Tell(why, "every name from " + base + " to " + base + "-" + std::to_string(kMaxAsideNames) + " is taken");
    return {};
}

// Signal 0 delivers nothing and only checks that the process exists. A failure with EPERM means it
// is alive under another user, so ESRCH alone counts as gone.
bool ProcessIsGone(long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* why) {
    const std::string folder = FolderOf(path);
    std::error_code ec;
    // A failure here is not reported on its own; creating the temporary file then fails and tells
    // why.
    std::filesystem::create_directories(folder, ec);
    // Staying in the target's folder keeps the rename within one file system, where it can replace
    // the target in one step.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    if (!WriteNew(temp, bytes, O_TRUNC, why)) return false;
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        Tell(why, "cannot replace " + path + ": " + ErrnoText());
        ::unlink(temp.c_str());
        return false;
    }
    // Without this the rename itself may be lost in a power cut.
    if (!SyncFolder(folder)) {
        // By now path already holds the new bytes, so false here means they may not survive a
        // power cut, not that the old content is still there.
        Tell(why, "cannot sync the folder " + folder + ": " + ErrnoText());
        return false;
    }
    return true;
}

// Since files with our own pid are removed too, this must not run while this process is writing
// the same path.
int AtomicFile::RemoveLeftovers(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".tmp";
    std::error_code ec;
    std::filesystem::directory_iterator it(FolderOf(path), ec);
    if (ec) return 0;
    int removed = 0;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // Nine digits fit in a 32-bit long, so stol cannot throw. For "a.json", "a.json.tmp4321"
        // passes and "a.json.tmp4x" is left alone.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::stol(digits);
        // Our own pid here is a run before this one that had the same number.
        if (pid != ::getpid() && !ProcessIsGone(pid)) continue;
        if (std::filesystem::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

std::string AtomicFile::MoveAside(const std::string& path, std::string_view suffix, std::string* why) {
    return FirstFreeName(path, suffix, [&](const std::string& name) { return RenameNoReplace(path, name); }, why);
}

// The copy is made from bytes; path serves only to form the name and is neither read nor changed.
std::string AtomicFile::CopyAside(const std::string& path, std::string_view suffix, std::string_view bytes,
                                  std::string* why) {
    return FirstFreeName(path, suffix,
                         [&](const std::string& name) {
                             std::string ignored;
                             // O_EXCL makes a taken name fail with EEXIST, which moves the search
                             // on. FirstFreeName words the final error itself.
                             return WriteNew(name, bytes, O_EXCL, &ignored);
                         },
                         why);
}

}  // namespace eng
