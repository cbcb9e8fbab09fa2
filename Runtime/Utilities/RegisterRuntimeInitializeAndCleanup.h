#pragma once
// The static initialisation and cleanup registry.
//
// Engine units never build heavy globals in static constructors. Each unit declares a static
// registrar that records an initialise/cleanup pair with an order value; the runtime start runs the
// initialisers in ascending order once the memory manager and the file system exist, and the runtime
// teardown runs the cleanups in reverse table order.
//
//   static RegisterRuntimeInitializeAndCleanup s_Registrar(InitializeFoo, CleanupFoo, 0);
//
// Order values in use: -1 for units the others need, 0 for nearly everything, 1 for units that
// depend on others. Entries of equal order run in an unspecified relative order.
//
// Registration happens during static construction; the execute functions run on the main thread.
// Nothing here is locked and nothing allocates.

class RegisterRuntimeInitializeAndCleanup
{
public:
    typedef void (*CallbackFunction)(void* userData);

    // Appends one entry. The table has a fixed budget of kMaxCallbacks entries: registering beyond it
    // is a build-time mistake and ends the process with a message.
    RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize, CallbackFunction cleanup, int order = 0,
                                        void* userData = nullptr);
    static void Register(CallbackFunction initialize, CallbackFunction cleanup, int order = 0,
                         void* userData = nullptr);

    // Sorts the table by order and runs every initialiser that is set and has not run yet. Entries that
    // an initialiser registers are run in the same pass (after the sorted part, in registration order).
    static void ExecuteInitializations();
    // Runs every cleanup that is set, last entry first, whether or not its initialiser ran. Afterwards
    // the entries count as not initialised, so a later runtime start initialises them again.
    static void ExecuteCleanup();

    enum
    {
        kMaxCallbacks = 350
    };
    static int GetRegisteredCount();

    // Test support: sets the whole table aside and starts an empty one / puts the saved table back.
    // One level deep.
    static void SetAsideForTests();
    static void RestoreForTests();
};
