#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"

#include <atomic>
#include <vector>

const CoreScriptingClassEntry kCoreScriptingClassEntries[kCoreScriptingClassEntryCount] = {
#define KORVO_CORE_CLASS_ENTRY(required, nameSpace, className, member) {required, nameSpace, #className, nullptr},
#define KORVO_CORE_METHOD_ENTRY(required, nameSpace, className, methodName, member) \
    {required, nameSpace, #className, #methodName},
    KORVO_CORE_SCRIPTING_CLASSES(KORVO_CORE_CLASS_ENTRY, KORVO_CORE_METHOD_ENTRY)
#undef KORVO_CORE_CLASS_ENTRY
#undef KORVO_CORE_METHOD_ENTRY
};

namespace
{
std::atomic<CoreScriptingClasses*> s_CoreScriptingClasses{nullptr};
// Tables a later fill replaced: readers may still hold them, so they live until a reset. The list is
// never destroyed, so they stay reachable to the end of the process.
std::vector<CoreScriptingClasses*>& RetiredCoreTables()
{
    static std::vector<CoreScriptingClasses*>* s_Retired = new std::vector<CoreScriptingClasses*>();
    return *s_Retired;
}
CallbackArrayBase<void (*)()> s_ModuleFillCallbacks;
CallbackArrayBase<void (*)()> s_ModuleClearCallbacks;

void FreeCoreTable(CoreScriptingClasses* table)
{
    KORVO_DELETE(table, kMemScriptManager);
}
}

ScriptingClass* OptionalType(const char* assemblyName, const char* nameSpace, const char* name)
{
    return scripting_class_from_fullname(assemblyName, nameSpace, name);
}

ScriptingClass* RequireType(const char* assemblyName, const char* nameSpace, const char* name)
{
    ScriptingClass* klass = OptionalType(assemblyName, nameSpace, name);
    if (!klass)
        ErrorString(ScriptRuntime::Format("Unable to find type [%s]%s.%s", assemblyName, nameSpace, name));
    return klass;
}

ScriptingMethod OptionalMethod(const char* assemblyName, const char* nameSpace, const char* className,
                               const char* methodName)
{
    return Scripting::GetMethod(assemblyName, nameSpace, className, methodName);
}

ScriptingMethod RequireMethod(const char* assemblyName, const char* nameSpace, const char* className,
                              const char* methodName)
{
    ScriptingMethod method = OptionalMethod(assemblyName, nameSpace, className, methodName);
    if (method.IsNull())
        ErrorString(ScriptRuntime::Format("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, nameSpace,
                                          className));
    return method;
}

void SetupModuleScriptingClasses(void (*fill)(), void (*clear)())
{
    s_ModuleFillCallbacks.Register(fill);
    s_ModuleClearCallbacks.Register(clear);
}

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    if (CoreScriptingClasses* table = s_CoreScriptingClasses.load(std::memory_order_acquire))
        return *table;
    InitializeCoreScriptingClasses();
    SetupModuleScriptingClasses(&InitializeCoreScriptingClasses, &CleanupCoreScriptingClasses);
    return *s_CoreScriptingClasses.load(std::memory_order_acquire);
}

void InitializeCoreScriptingClasses()
{
    CoreScriptingClasses* table = KORVO_NEW(CoreScriptingClasses, kMemScriptManager)();
    if (CoreScriptingClasses* previous = s_CoreScriptingClasses.exchange(table, std::memory_order_acq_rel))
        RetiredCoreTables().push_back(previous);

    const char* assembly = kEngineAssemblyName;
#define KORVO_FILL_CORE_CLASS(required, nameSpace, className, member) \
    table->member = (required) ? RequireType(assembly, nameSpace, #className) : OptionalType(assembly, nameSpace, #className);
#define KORVO_FILL_CORE_METHOD(required, nameSpace, className, methodName, member)                 \
    table->member = (required) ? RequireMethod(assembly, nameSpace, #className, #methodName)        \
                               : OptionalMethod(assembly, nameSpace, #className, #methodName);
    KORVO_CORE_SCRIPTING_CLASSES(KORVO_FILL_CORE_CLASS, KORVO_FILL_CORE_METHOD)
#undef KORVO_FILL_CORE_CLASS
#undef KORVO_FILL_CORE_METHOD
}

void CleanupCoreScriptingClasses()
{
    FreeCoreTable(s_CoreScriptingClasses.exchange(nullptr, std::memory_order_acq_rel));
}

void FillCommonScriptingClasses(CommonScriptingClasses& classes)
{
    s_ModuleFillCallbacks.Invoke();

    const char* corlib = kCorLibAssemblyName;
    ScriptingClass* engineObject = GetCoreScriptingClasses().object;
    classes.engineImage = engineObject ? scripting_class_get_image(engineObject) : nullptr;
    classes.iEnumerator = RequireType(corlib, "System.Collections", "IEnumerator");
    classes.systemObject = RequireType(corlib, "System", "Object");
    classes.string = RequireType(corlib, "System", "String");
    classes.int32 = RequireType(corlib, "System", "Int32");
    classes.floatSingle = RequireType(corlib, "System", "Single");
    classes.floatDouble = RequireType(corlib, "System", "Double");
    classes.byteClass = RequireType(corlib, "System", "Byte");
    classes.charClass = RequireType(corlib, "System", "Char");
    classes.intPtr = RequireType(corlib, "System", "IntPtr");
    classes.uInt16 = RequireType(corlib, "System", "UInt16");
    classes.uInt32 = RequireType(corlib, "System", "UInt32");
    classes.int16 = RequireType(corlib, "System", "Int16");
    classes.int64 = RequireType(corlib, "System", "Int64");
    classes.boolean = RequireType(corlib, "System", "Boolean");
    classes.multicastDelegate = RequireType(corlib, "System", "MulticastDelegate");
    classes.hashtable = RequireType(corlib, "System.Collections", "Hashtable");
    classes.arrayList = RequireType(corlib, "System.Collections", "ArrayList");
    classes.iList = RequireType(corlib, "System.Collections", "IList");
    classes.iDictionary = RequireType(corlib, "System.Collections", "IDictionary");
    classes.dateTime = RequireType(corlib, "System", "DateTime");
    classes.iEnumeratorMoveNext = RequireMethod(corlib, "System.Collections", "IEnumerator", "MoveNext");
    classes.iEnumeratorGetCurrent = RequireMethod(corlib, "System.Collections", "IEnumerator", "get_Current");
    classes.iDisposableDispose = RequireMethod(corlib, "System", "IDisposable", "Dispose");
    classes.enumClass = RequireType(corlib, "System", "Enum");
    classes.floatSingleArray = classes.floatSingle ? scripting_array_class_get(classes.floatSingle, 1) : nullptr;
}

void ResetCoreScriptingClassesForTests()
{
    CleanupCoreScriptingClasses();
    for (CoreScriptingClasses* table : RetiredCoreTables())
        FreeCoreTable(table);
    RetiredCoreTables().clear();
    s_ModuleFillCallbacks.Clear();
    s_ModuleClearCallbacks.Clear();
}
