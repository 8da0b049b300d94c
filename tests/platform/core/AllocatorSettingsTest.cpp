// Once the allocator settings are chosen, a large block freed goes back to the system and the
// next one of its size is mapped on its own again, rather than the threshold rising to it and
// later blocks leaving resident holes in the heap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/AllocatorSettings.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {
namespace {

#if defined(__GLIBC__)
size_t MappedBlocks() { return mallinfo2().hblks; }

TEST(AllocatorSettings, ABlockOfTheSizeOfOneFreedIsStillMappedOnItsOwn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer brings an allocator of its own, which these settings do not steer";
#endif
    if (const char* tunables = std::getenv("GLIBC_TUNABLES"); tunables && std::strstr(tunables, "glibc.malloc."))
        GTEST_SKIP() << "the user's allocator tunables stand";
    AllocatorSettings::Choose();
    AllocatorSettings::Choose();
    for (const size_t size : {size_t{AllocatorSettings::kOwnMappingFrom}, size_t{4} << 20, size_t{16} << 20}) {
        SCOPED_TRACE(size);
        void* first = std::malloc(size);
        ASSERT_NE(first, nullptr);
        const size_t mapped = MappedBlocks();
        EXPECT_GE(mapped, 1u);
        std::free(first);
        EXPECT_EQ(MappedBlocks(), mapped - 1) << "a freed block goes back at once";
        void* second = std::malloc(size);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(MappedBlocks(), mapped) << "the default would take it from the heap now";
        std::free(second);
    }
    void* small = std::malloc(AllocatorSettings::kOwnMappingFrom / 4);
    const size_t mapped = MappedBlocks();
    void* other = std::malloc(AllocatorSettings::kOwnMappingFrom / 4);
    EXPECT_EQ(MappedBlocks(), mapped) << "smaller blocks come from the heap";
    std::free(small);
    std::free(other);
}
#endif

}  // namespace
}  // namespace eng
