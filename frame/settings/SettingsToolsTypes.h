#pragma once
namespace offroad {

// Registers the settings, quality, music and developer-tool components with their fields and the
// methods scenes bind to controls and level events; idempotent.
void RegisterSettingsToolsTypes();

}  // namespace offroad
