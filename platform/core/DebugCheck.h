#pragma once
// Checks of the engine's own contracts, compiled in debug and sanitizer builds (OFFROAD_DEBUG_CHECKS
// defined for every file alike): a broken one says which and aborts at the caller's mistake, where
// an optimised build would run on into a null dereference somewhere later.
#ifdef OFFROAD_DEBUG_CHECKS
#define ENG_DEBUG_CHECK(condition, message) \
    ((condition) ? static_cast<void>(0) : ::eng::detail::DebugCheckFailed(message, __FILE__, __LINE__))
#else
#define ENG_DEBUG_CHECK(condition, message) static_cast<void>(0)
#endif

namespace eng::detail {
[[noreturn]] void DebugCheckFailed(const char* message, const char* file, int line);
}
