#pragma once
// The object model with the preload data and the resources container registered (the rest as
// stand-ins), set up once per process, the console silenced: the world of the resources fuzzer
// and benchmarks.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/SceneManager/StartupManagers.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

#include <cstdio>

inline void InitializeResourcesClassWorld()
{
    static bool s_Initialized = false;
    if (s_Initialized)
        return;
    s_Initialized = true;
    SetConsoleFile(fopen("/dev/null", "w"));
    InitializeGlobalNameConversion();
    Object::StaticInitialize();
    RegisterStartupManagerClasses();
    RegisterClass_ResourceManager();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
}
