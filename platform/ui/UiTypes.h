#pragma once
// Registration of the toolkit's component types, their field tables and their bindable methods.
namespace eng::ui {

// Idempotent; PointerRouter::Install calls it. Documents with toolkit components need it first: a
// canvas read from a document installs the event system only once it is placed.
void RegisterUiTypes();

}  // namespace eng::ui
