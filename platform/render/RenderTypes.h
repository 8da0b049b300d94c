#pragma once
// The renderer's component types for documents: fields by name and methods callable from data.
// Meshes and materials are not set from documents here; the content that builds them does that.

namespace eng {

// Once, before documents that name these types are read (repeat calls do nothing).
void RegisterRenderTypes();

}  // namespace eng
