#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace
{
std::mutex s_MissingEntryLock;
std::set<std::string> s_ReportedMissingEntries;

void ReportMissingEntryOnce(const char* what)
{
    {
        std::lock_guard<std::mutex> lock(s_MissingEntryLock);
        if (!s_ReportedMissingEntries.insert(what ? what : "").second)
            return;
    }
    ErrorString(ScriptRuntime::Format("Script class entry %s is missing; the call is skipped", what ? what : ""));
}
}

#define KORVO_FILL_MODULE_CLASS(required, nameSpace, className, member)                             \
    table->member = (required) ? RequireType(kEngineAssemblyName, nameSpace, #className)           \
                               : OptionalType(kEngineAssemblyName, nameSpace, #className);
#define KORVO_FILL_MODULE_METHOD(required, nameSpace, className, methodName, member)                \
    table->member = (required) ? RequireMethod(kEngineAssemblyName, nameSpace, #className, #methodName) \
                               : OptionalMethod(kEngineAssemblyName, nameSpace, #className, #methodName);

#define KORVO_DEFINE_MODULE_SCRIPTING_CLASSES(Module, TABLE)                                        \
    namespace                                                                                       \
    {                                                                                               \
    std::atomic<Module##ScriptingClasses*> s_##Module##ScriptingClasses{nullptr};                   \
    }                                                                                               \
    void Initialize##Module##ScriptingClasses()                                                     \
    {                                                                                               \
        Module##ScriptingClasses* table = KORVO_NEW(Module##ScriptingClasses, kMemScriptManager)(); \
        TABLE(KORVO_FILL_MODULE_CLASS, KORVO_FILL_MODULE_METHOD)                                    \
        if (Module##ScriptingClasses* previous = s_##Module##ScriptingClasses.exchange(table))      \
            KORVO_DELETE(previous, kMemScriptManager);                                              \
    }                                                                                               \
    void Cleanup##Module##ScriptingClasses()                                                        \
    {                                                                                               \
        if (Module##ScriptingClasses* table = s_##Module##ScriptingClasses.exchange(nullptr))       \
            KORVO_DELETE(table, kMemScriptManager);                                                 \
    }                                                                                               \
    Module##ScriptingClasses* Get##Module##ScriptingClassesPtr()                                    \
    {                                                                                               \
        if (Module##ScriptingClasses* table = s_##Module##ScriptingClasses.load())                  \
            return table;                                                                           \
        Initialize##Module##ScriptingClasses();                                                     \
        SetupModuleScriptingClasses(&Initialize##Module##ScriptingClasses,                          \
                                    &Cleanup##Module##ScriptingClasses);                            \
        return s_##Module##ScriptingClasses.load();                                                 \
    }                                                                                               \
    Module##ScriptingClasses& Get##Module##ScriptingClasses() { return *Get##Module##ScriptingClassesPtr(); }

KORVO_SCRIPTING_CLASS_MODULES(KORVO_DEFINE_MODULE_SCRIPTING_CLASSES)
#undef KORVO_DEFINE_MODULE_SCRIPTING_CLASSES
#undef KORVO_FILL_MODULE_CLASS
#undef KORVO_FILL_MODULE_METHOD

ScriptingClass* UseModuleClass(ScriptingClass* entry, const char* what)
{
    if (entry == nullptr)
        ReportMissingEntryOnce(what);
    return entry;
}

bool UseModuleMethod(const ScriptingMethod& entry, const char* what)
{
    if (entry.IsNull())
    {
        ReportMissingEntryOnce(what);
        return false;
    }
    return true;
}

void ResetModuleScriptingClassesForTests()
{
#define KORVO_CLEANUP_MODULE(Module, TABLE) Cleanup##Module##ScriptingClasses();
    KORVO_SCRIPTING_CLASS_MODULES(KORVO_CLEANUP_MODULE)
#undef KORVO_CLEANUP_MODULE
    std::lock_guard<std::mutex> lock(s_MissingEntryLock);
    s_ReportedMissingEntries.clear();
}
