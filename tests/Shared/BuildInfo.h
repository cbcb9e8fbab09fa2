#pragma once
// How the engine under test was built, asked at run time: test code compiles alike in every build
// (a sanitizer build instruments the engine, not the tests), so its own __OPTIMIZE__ or
// __SANITIZE_ADDRESS__ does not tell.

namespace korvotest
{
// Whether the engine libraries were compiled with optimisation.
bool EngineOptimized();
// Whether the program runs under AddressSanitizer or ThreadSanitizer (its runtime is linked in).
bool UnderAddressSanitizer();
bool UnderThreadSanitizer();

// Keeps what is allocated while it lives out of the leak check; nothing without one.
class LeakCheckPause
{
public:
    LeakCheckPause();
    ~LeakCheckPause();
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};
}
