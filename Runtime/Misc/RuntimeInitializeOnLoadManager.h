#pragma once
// The runtime initialize-on-load manager (class 300, manager slot 19): the static script methods the
// build marked to run once at launch, before the first scene's objects are awakened or after. The
// data alone decides what runs: each listed method is resolved by assembly, namespace, class and
// method name through the script runtime and invoked without arguments.
//
// The engine's own methods of a phase run before the game's. A class or method the script runtime
// does not know is skipped silently; an index outside its table (never written by the build) is
// skipped with an error. Main thread, during scene integration.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <string>
#include <vector>

enum RuntimeInitializeLoadType
{
    kAfterSceneLoad = 0,
    kBeforeSceneLoad = 1,
};

struct RuntimeInitializeClassInfo
{
    int m_AssemblyNameIndex = 0;
    int m_NamespaceIndex = 0;
    std::string m_ClassName;
    int m_NumOfMethods = 0;
    int m_MethodIndex = 0;
    bool m_IsKorvoClass = false;

    static const char* GetTypeString() { return "ClassInfo"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
        transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
        transfer.Transfer(m_ClassName, "m_ClassName");
        transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
        transfer.Transfer(m_MethodIndex, "m_MethodIndex");
        transfer.Transfer(m_IsKorvoClass, "m_IsKorvoClass");
        transfer.Align();
    }
};

struct RuntimeInitializeClassMethodInfo
{
    int m_ClassIndex = 0;
    std::string m_MethodName;
    int m_OrderNumber = 0;

    static const char* GetTypeString() { return "ClassMethodInfo"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ClassIndex, "m_ClassIndex");
        transfer.Transfer(m_MethodName, "m_MethodName");
        transfer.Transfer(m_OrderNumber, "m_OrderNumber");
    }
};

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(RuntimeInitializeOnLoadManager, GlobalGameManager, 300)
    KORVO_DECLARE_SERIALIZE
public:
    RuntimeInitializeOnLoadManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RuntimeInitializeOnLoadManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Before: the engine's before-list, then the game's; after: the same with the after-lists.
    void ExecuteInitializeOnLoad(RuntimeInitializeLoadType type);
    // Runs one list, iterating a copy of it.
    void ExecuteInitializeOnLoad(const std::vector<int>& methodIndices);
    void Update() {}

    // Registers the two scene-load callbacks; CleanupClass removes them.
    static void InitializeClass();
    static void CleanupClass();

    std::vector<std::string> m_AssemblyNames;
    std::vector<std::string> m_NamespaceNames;
    std::vector<RuntimeInitializeClassInfo> m_ClassInfos;
    std::vector<RuntimeInitializeClassMethodInfo> m_ClassMethodInfos;
    std::vector<int> m_BeforeKorvoMethodExecutionOrders;
    std::vector<int> m_AfterKorvoMethodExecutionOrders;
    std::vector<int> m_BeforeMethodExecutionOrders;
    std::vector<int> m_AfterMethodExecutionOrders;

private:
    void ExecuteMethod(int methodIndex);
};

template <class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Transfer(m_BeforeKorvoMethodExecutionOrders, "m_BeforeKorvoMethodExecutionOrders");
    transfer.Transfer(m_AfterKorvoMethodExecutionOrders, "m_AfterKorvoMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
}

// The manager in slot 19, or null.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr();

void RegisterClass_RuntimeInitializeOnLoadManager();
