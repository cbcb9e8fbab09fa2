#pragma once
// The script runtime as the player starts and stops it. The script bridge installs the real
// runtime with SetScriptRuntime; the null runtime starts with no assemblies and runs no scripts.

class IScriptRuntime
{
public:
    virtual ~IScriptRuntime() {}
    // Registers the internal calls and starts the root domain; false when the runtime cannot start.
    virtual bool Initialize(const char* assemblyDir, const char* configDir, int argc, const char** argv)
    {
        return true;
    }
    virtual void Cleanup() {}
    // Calls a static method of the core script classes without arguments (an exception is logged);
    // nothing happens when the runtime has no such method.
    virtual void InvokeCoreMethod(const char* methodName) {}
    // The script-side display list: one native handle per available screen, in the system's order.
    virtual void RecreateDisplayList(const void* const* displayHandles, int count) {}
    // A script class by assembly, namespace ("" for the global one) and name; null when not found.
    virtual void* ClassFromFullName(const char* assembly, const char* nameSpace, const char* className) { return nullptr; }
    // A method of the class by name; argumentCount -1 accepts any number of parameters. Null when none.
    virtual void* GetMethodFromName(void* scriptClass, const char* name, int argumentCount) { return nullptr; }
    // Invokes a static method without arguments; an exception it throws is logged as a script
    // exception and the call returns normally.
    virtual void InvokeStaticMethod(void* method) {}
};

void SetScriptRuntime(IScriptRuntime* runtime); // null: the null runtime
IScriptRuntime& GetScriptRuntime();

inline bool InitializeScriptRuntimeFromMain(const char* assemblyDir, const char* configDir, int argc,
                                            const char** argv)
{
    return GetScriptRuntime().Initialize(assemblyDir, configDir, argc, argv);
}
inline void CleanupScriptRuntime() { GetScriptRuntime().Cleanup(); }
