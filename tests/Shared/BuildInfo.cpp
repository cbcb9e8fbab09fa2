#include "tests/Shared/BuildInfo.h"

// The sanitizer runtimes' entry points, present only in a program that links one.
extern "C" {
__attribute__((weak)) void __asan_init();
__attribute__((weak)) void __tsan_init();
__attribute__((weak)) void __lsan_disable();
__attribute__((weak)) void __lsan_enable();
}

namespace korvotest
{
bool EngineOptimized()
{
    return KORVO_ENGINE_OPTIMIZED != 0;
}

bool UnderAddressSanitizer()
{
    return &__asan_init != nullptr;
}

bool UnderThreadSanitizer()
{
    return &__tsan_init != nullptr;
}

LeakCheckPause::LeakCheckPause()
{
    if (&__lsan_disable)
        __lsan_disable();
}

LeakCheckPause::~LeakCheckPause()
{
    if (&__lsan_enable)
        __lsan_enable();
}
}
