#pragma once
// Stored settings: int, float and text values by key, each read with the caller's default. Kept as
// one JSON object of key to value in "settings.json" in the application data folder.
//
// Changes are written by Flush, which the frame loop calls at the end of every frame, so the
// changes of one frame make one write, and by Save. Each write replaces the whole file through
// AtomicFile. A file that cannot be read as such an object, for whatever reason, is moved aside
// to "settings.json.damaged" (or "-2", "-3", ... when that is taken) and the store starts empty;
// it never stops the game. A value the store cannot hold (a number beyond a double) is left out
// with a warning, so it reads as the caller's default, and the rest of the file is kept; the file
// as it was is copied aside under the same names. A value of the wrong type reads as the caller's
// default, with a warning that names the setting but never shows a value.
//
// The store follows the application data folder: when that changes, unsaved changes are saved to
// the old folder and the new folder's file is read on the next access. Safe from any thread.
#include <string>
#include <string_view>

namespace eng {

namespace Settings {
int GetInt(std::string_view key, int defaultValue = 0);
void SetInt(std::string_view key, int value);
float GetFloat(std::string_view key, float defaultValue = 0.0f);
void SetFloat(std::string_view key, float value);
std::string GetString(std::string_view key, std::string_view defaultValue = {});
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
// Writes the file when something changed since the last save; false when writing failed.
bool Save();
// As Save, but never reads the file: does nothing while the store has not been used.
bool Flush();
// Forgets everything in memory, unsaved changes included; the file is read again on the next access.
void Reload();
// The file the store reads and writes.
std::string FilePath();
}  // namespace Settings

}  // namespace eng
