#pragma once
// Registration of the toolkit's component types, their field tables and their bindable methods.
namespace eng::ui {

// Idempotent; once at start-up, before documents with toolkit components are read.
void RegisterUiTypes();

}  // namespace eng::ui
