#pragma once
// Stored settings: int, float and text values by key, each read with the caller's default. Kept as
// one JSON object of key to value in "settings.json" in the application data folder.
//
// Changes live in memory until Save(), which writes the whole file through a temporary file renamed
// over the old one. A file that cannot be read as such an object is moved aside to
// "settings.json.damaged" and the store starts empty; it never stops the game.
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
// Forgets everything in memory, unsaved changes included; the file is read again on the next access.
void Reload();
// The file the store reads and writes.
std::string FilePath();
}  // namespace Settings

}  // namespace eng
