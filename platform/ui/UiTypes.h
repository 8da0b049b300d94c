#pragma once
// Registration of the toolkit's component types and their bindable methods.
namespace eng::ui {

// Idempotent; EventSystem::Install calls it.
void RegisterUiTypes();

}  // namespace eng::ui
