#pragma once

// Whether the engine this test links was built with a sanitizer. The sanitize build compiles test
// code with the release flags, so a compile-time feature check cannot tell; the sanitizer runtimes'
// entry points are linked in only when the engine is instrumented.
extern "C" void __asan_init() __attribute__((weak));
extern "C" void __tsan_init() __attribute__((weak));

namespace korvotest
{
// True when the engine runs instrumented (several times slower): long runs take their short form.
inline bool EngineIsInstrumented()
{
    return __asan_init != nullptr || __tsan_init != nullptr;
}
} // namespace korvotest
