#pragma once
// The application data folder (saves, settings, thumbnails) and the streaming-assets folder (content).
#include <string>

namespace eng {

namespace Paths {
// Without a call to SetDataFolder: $XDG_DATA_HOME/NAME, else ~/.local/share/NAME, NAME being
// the application's name (Application::SetIdentity).
const std::string& DataFolder();
void SetDataFolder(const std::string& path);
// Without a call to SetContentFolder: the application's content folder (Application::SetIdentity).
const std::string& ContentFolder();
void SetContentFolder(const std::string& path);
// Creates the folder and its parents; false when that fails.
bool EnsureDirectory(const std::string& path);
// AtomicFile::Write: a crash or power cut leaves the old file or the new one, never a torn one.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);
bool ReadFile(const std::string& path, std::string& bytes);
}  // namespace Paths

}  // namespace eng
