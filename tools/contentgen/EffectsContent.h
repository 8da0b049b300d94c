#pragma once
// The wheels' and the engine's content: particle pictures (mud clods, water spray) and the engine
// sound loops, written under a content folder.
#include <string>

// Writes them all; false (with the reasons printed) when any cannot be written.
bool WriteEffectsContent(const std::string& contentRoot);
