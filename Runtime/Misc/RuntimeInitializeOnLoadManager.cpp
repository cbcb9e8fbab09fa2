#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Interfaces/IScriptRuntime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

KORVO_IMPLEMENT_CLASS_INIT(RuntimeInitializeOnLoadManager, false, &RuntimeInitializeOnLoadManager::InitializeClass,
                           nullptr, &RuntimeInitializeOnLoadManager::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(RuntimeInitializeOnLoadManager)

namespace
{
// Loading mode 2 is the first scene at start-up; 4 is the scene manager's other mode that runs them.
bool LoadingModeRunsMethods(int loadMode)
{
    return loadMode == 2 || loadMode == 4;
}

void BeforeSceneAwake(int, AwakeFromLoadQueue&, int loadMode)
{
    if (!LoadingModeRunsMethods(loadMode))
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr())
        manager->ExecuteInitializeOnLoad(kBeforeSceneLoad);
}

void AfterSceneAwake(int, AwakeFromLoadQueue&, int loadMode)
{
    if (!LoadingModeRunsMethods(loadMode))
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr())
        manager->ExecuteInitializeOnLoad(kAfterSceneLoad);
}

template <class T>
bool InTable(const std::vector<T>& table, int index)
{
    return index >= 0 && size_t(index) < table.size();
}
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() {}

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    GlobalCallbacks::Get().beforeSceneAwake.Register(&BeforeSceneAwake);
    GlobalCallbacks::Get().afterSceneAwake.Register(&AfterSceneAwake);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GlobalCallbacks::Get().beforeSceneAwake.Unregister(&BeforeSceneAwake);
    GlobalCallbacks::Get().afterSceneAwake.Unregister(&AfterSceneAwake);
}

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(RuntimeInitializeLoadType type)
{
    if (type == kBeforeSceneLoad)
    {
        ExecuteInitializeOnLoad(m_BeforeKorvoMethodExecutionOrders);
        ExecuteInitializeOnLoad(m_BeforeMethodExecutionOrders);
    }
    else
    {
        ExecuteInitializeOnLoad(m_AfterKorvoMethodExecutionOrders);
        ExecuteInitializeOnLoad(m_AfterMethodExecutionOrders);
    }
}

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(const std::vector<int>& methodIndices)
{
    // A method may change the lists (or the manager's data) while they run: iterate a copy.
    const std::vector<int> order = methodIndices;
    for (int methodIndex : order)
        ExecuteMethod(methodIndex);
}

void RuntimeInitializeOnLoadManager::ExecuteMethod(int methodIndex)
{
    if (!InTable(m_ClassMethodInfos, methodIndex))
    {
        ErrorString(Format("RuntimeInitializeOnLoadManager: method index %d is outside the method table (%d entries); "
                           "skipped.",
                           methodIndex, int(m_ClassMethodInfos.size())));
        return;
    }
    // Copies: the invoked method may change the tables.
    const RuntimeInitializeClassMethodInfo method = m_ClassMethodInfos[size_t(methodIndex)];
    if (!InTable(m_ClassInfos, method.m_ClassIndex))
    {
        ErrorString(Format("RuntimeInitializeOnLoadManager: class index %d of method '%s' is outside the class table "
                           "(%d entries); skipped.",
                           method.m_ClassIndex, method.m_MethodName.c_str(), int(m_ClassInfos.size())));
        return;
    }
    const RuntimeInitializeClassInfo klass = m_ClassInfos[size_t(method.m_ClassIndex)];
    if (!InTable(m_AssemblyNames, klass.m_AssemblyNameIndex) || !InTable(m_NamespaceNames, klass.m_NamespaceIndex))
    {
        ErrorString(Format("RuntimeInitializeOnLoadManager: assembly index %d or namespace index %d of class '%s' is "
                           "outside its table; skipped.",
                           klass.m_AssemblyNameIndex, klass.m_NamespaceIndex, klass.m_ClassName.c_str()));
        return;
    }

    IScriptRuntime& scripts = GetScriptRuntime();
    void* scriptClass = scripts.ClassFromFullName(m_AssemblyNames[size_t(klass.m_AssemblyNameIndex)].c_str(),
                                                  m_NamespaceNames[size_t(klass.m_NamespaceIndex)].c_str(),
                                                  klass.m_ClassName.c_str());
    if (scriptClass == nullptr)
        return;
    void* scriptMethod = scripts.GetMethodFromName(scriptClass, method.m_MethodName.c_str(), -1);
    if (scriptMethod == nullptr)
        return;
    scripts.InvokeStaticMethod(scriptMethod);
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kRuntimeInitializeOnLoadManager);
    return manager != nullptr && manager->Is<RuntimeInitializeOnLoadManager>()
               ? static_cast<RuntimeInitializeOnLoadManager*>(manager)
               : nullptr;
}
