#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
struct OrderedCallback
{
    int order;
    void* userData;
    RegisterRuntimeInitializeAndCleanup::CallbackFunction initialize;
    RegisterRuntimeInitializeAndCleanup::CallbackFunction cleanup;
    bool initialized;
};

// Zero-initialised static storage: usable from any static constructor, whatever the link order.
OrderedCallback gCallbacks[RegisterRuntimeInitializeAndCleanup::kMaxCallbacks];
int gNumRegisteredCallbacks;

OrderedCallback s_SavedCallbacks[RegisterRuntimeInitializeAndCleanup::kMaxCallbacks];
int s_SavedCount = -1;
}

RegisterRuntimeInitializeAndCleanup::RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize,
                                                                         CallbackFunction cleanup, int order,
                                                                         void* userData)
{
    Register(initialize, cleanup, order, userData);
}

void RegisterRuntimeInitializeAndCleanup::Register(CallbackFunction initialize, CallbackFunction cleanup, int order,
                                                   void* userData)
{
    if (gNumRegisteredCallbacks >= kMaxCallbacks)
    {
        // Static-constructor time: the logging core may not exist yet, so write directly.
        fprintf(stderr, "RegisterRuntimeInitializeAndCleanup: more than %d entries; increase kMaxCallbacks.\n",
                (int)kMaxCallbacks);
        abort();
    }
    gCallbacks[gNumRegisteredCallbacks++] = OrderedCallback{order, userData, initialize, cleanup, false};
}

void RegisterRuntimeInitializeAndCleanup::ExecuteInitializations()
{
    std::sort(gCallbacks, gCallbacks + gNumRegisteredCallbacks,
              [](const OrderedCallback& a, const OrderedCallback& b) { return a.order < b.order; });
    // The count is re-read after every call: initialisers may register further entries.
    for (int i = 0; i < gNumRegisteredCallbacks; ++i)
    {
        OrderedCallback& entry = gCallbacks[i];
        if (entry.initialize && !entry.initialized)
        {
            entry.initialize(entry.userData);
            gCallbacks[i].initialized = true; // the table does not move during the call
        }
    }
}

void RegisterRuntimeInitializeAndCleanup::ExecuteCleanup()
{
    for (int i = gNumRegisteredCallbacks - 1; i >= 0; --i)
    {
        if (gCallbacks[i].cleanup)
            gCallbacks[i].cleanup(gCallbacks[i].userData);
        // What was cleaned up no longer exists: a later start must create it again.
        gCallbacks[i].initialized = false;
    }
}

int RegisterRuntimeInitializeAndCleanup::GetRegisteredCount() { return gNumRegisteredCallbacks; }

void RegisterRuntimeInitializeAndCleanup::SetAsideForTests()
{
    if (s_SavedCount >= 0)
        return;
    std::copy(gCallbacks, gCallbacks + gNumRegisteredCallbacks, s_SavedCallbacks);
    s_SavedCount = gNumRegisteredCallbacks;
    gNumRegisteredCallbacks = 0;
}

void RegisterRuntimeInitializeAndCleanup::RestoreForTests()
{
    if (s_SavedCount < 0)
        return;
    std::copy(s_SavedCallbacks, s_SavedCallbacks + s_SavedCount, gCallbacks);
    gNumRegisteredCallbacks = s_SavedCount;
    s_SavedCount = -1;
}
