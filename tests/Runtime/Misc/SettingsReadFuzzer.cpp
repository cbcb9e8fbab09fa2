// Arbitrary bytes read as each settings manager's stored data: reading, awakening and the queries
// never crash, whatever the counts, strings and indices say.
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cstdio>

namespace
{
void InitializeOnce()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    SetConsoleFile(fopen("/dev/null", "w"));
    InitializeGlobalNameConversion();
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_BuildSettings();
    RegisterClass_PlayerSettings();
    RegisterClass_RuntimeInitializeOnLoadManager();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitializeOnce();
    dynamic_array<uint8_t> bytes;
    bytes.assign(data, data + size);

    BuildSettings* build = ProduceObject<BuildSettings>();
    ReadObjectFromVector(build, bytes);
    build->AwakeFromLoad(kDefaultAwakeFromLoad);
    build->GetSceneIndex("a");
    build->GetScenePathName(int(size) - 1);
    build->GetHashOfClass(int(size));
    DestroySingleObject(build);

    PlayerSettings* settings = ProduceObject<PlayerSettings>();
    ReadObjectFromVector(settings, bytes);
    settings->CheckConsistency();
    settings->GetAutoRotationAllowed(int(size % 6) - 1);
    DestroySingleObject(settings);

    RuntimeInitializeOnLoadManager* manager = ProduceObject<RuntimeInitializeOnLoadManager>();
    ReadObjectFromVector(manager, bytes);
    manager->ExecuteInitializeOnLoad(kBeforeSceneLoad);
    manager->ExecuteInitializeOnLoad(kAfterSceneLoad);
    DestroySingleObject(manager);
    return 0;
}
