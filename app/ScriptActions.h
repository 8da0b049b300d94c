#pragma once
// What the script runner's lines do to the running game, beyond keys: taps on interface elements
// and on things in the world, putting the player's vehicle somewhere, typing into a field.
#include <string>

namespace offroad::script_actions {

// An interface element by its path, as a pointer tap on it; else an object in the world, as a
// tap where the primary camera draws it (false when it is behind the camera or off screen).
bool TapAtPath(const std::string& path);

// The player's vehicle upright and at rest on the ground below the named object, facing along the
// object's forward; false without a vehicle or such an object.
bool WarpPlayerVehicle(const std::string& path);

// Replaces the text of the input field at the path and ends the edit, as a player typing it and
// pressing return would; false when there is no active field there.
bool TypeIntoField(const std::string& path, const std::string& text);

}  // namespace offroad::script_actions
