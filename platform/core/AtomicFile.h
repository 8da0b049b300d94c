#pragma once
// Files that must survive a crash or a power cut: the save file and the settings file.
//
// Write goes through "<path>.tmp<pid>" in the same folder: the bytes are written and synced, the
// temporary is renamed over the old file, and the folder is synced, so the path always names
// either the whole old file or the whole new one. A write cut short by a kill leaves its temporary
// behind; RemoveLeftovers clears those of writers that are gone.
//
// A file that cannot be used is kept aside under a new name next to it, never over an earlier one.
#include <string>
#include <string_view>

namespace eng {

namespace AtomicFile {
// False, with why, when the file could not be written; the old file is then unchanged.
bool Write(const std::string& path, std::string_view bytes, std::string* why = nullptr);
// Removes the temporaries of earlier writes to path whose process has ended; gives how many.
int RemoveLeftovers(const std::string& path);
// Renames path to "<path><suffix>", or "<path><suffix>-2", "-3", ... when that name is taken.
// Gives the new name, or empty with why when the file stays where it is.
std::string MoveAside(const std::string& path, std::string_view suffix, std::string* why = nullptr);
// Writes bytes to a new file named as MoveAside would, leaving path alone.
std::string CopyAside(const std::string& path, std::string_view suffix, std::string_view bytes,
                      std::string* why = nullptr);
}  // namespace AtomicFile

}  // namespace eng
