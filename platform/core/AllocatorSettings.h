#pragma once
// The process's memory allocator settings, chosen once before the graphics driver starts its
// threads.

namespace eng::AllocatorSettings {

// The size from which a block is mapped on its own, given back to the system when freed.
inline constexpr unsigned long kOwnMappingFrom = 256 * 1024;

// Blocks of kOwnMappingFrom and more get their own mapping, and free memory above that much at the
// top of the heap goes back to the system. The C library's default raises both to the largest
// block freed so far: once a height map or a picture was let go, the next ones come from the heap,
// and the holes the loads leave between the blocks that stay hold their pages for the rest of the
// run. Left as they are when the user set the allocator's tunables; repeated calls do nothing.
void Choose();

}  // namespace eng::AllocatorSettings
