#include "Runtime/Modules/ModuleManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

ModuleManager& ModuleManager::Get()
{
    static ModuleManager* s_Manager = KORVO_NEW(ModuleManager, kMemManager)();
    return *s_Manager;
}

void ModuleManager::AddModule(ModuleFunction setup, ModuleFunction registerInternalCalls, ModuleFunction cleanup)
{
    m_Setup.Register(setup);
    m_InternalCalls.Register(registerInternalCalls);
    m_Cleanup.Register(cleanup);
}

void ModuleManager::Load()
{
    if (m_Loaded)
        return;
    RegisterStaticallyLinkedModules();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    m_AfterLoad.Invoke();
    m_Loaded = true;
}

void ModuleManager::InvokeSetup()
{
    Load();
    m_Setup.Invoke();
}

void ModuleManager::InvokeCleanupAllModules()
{
    Load();
    m_Cleanup.Invoke();
}

void ModuleManager::ResetForTests()
{
    m_Setup.Clear();
    m_InternalCalls.Clear();
    m_Cleanup.Clear();
    m_AfterLoad.Clear();
    m_Loaded = false;
}
