// Assertions for programmer errors: a broken invariant, a call out of order, a null that the
// caller promised away. Bad data never comes here; it keeps its logged messages and early returns.
//
// KIV_ASSERT is compiled in when KIV_ASSERTS is defined (the test and debug builds) and costs
// nothing otherwise. The handler is replaceable so that a test can catch a failure instead of
// aborting; the default one logs the expression and where it failed, then aborts.
#pragma once

namespace engine {

using AssertHandler = void (*)(const char* expression, const char* file, int line);

// Installs `handler` (the default one when null) and returns the one it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);

// Called by KIV_ASSERT when its condition is false.
void AssertFailed(const char* expression, const char* file, int line);

}  // namespace engine

#if defined(KIV_ASSERTS)
#define KIV_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, __FILE__, __LINE__))
#else
// Still parsed, so that an assertion cannot rot in builds that leave it out.
#define KIV_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif
