#pragma once
// The sound component types for documents: fields by name.

namespace eng {

// Once, before documents that name these types are read (repeat calls do nothing).
void RegisterAudioTypes();

}  // namespace eng
