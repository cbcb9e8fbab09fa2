#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/SendMouseEvents.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/ScriptingStartup.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace Scripting
{
bool InitializeScriptRuntimeFromMain(const char* configDirectory, const char* dataDirectory, int argc,
                                     const char** argv)
{
    RegisterAllInternalCalls();
    ScriptRuntime::SetUnhandledExceptionPolicy(0);
    ScriptRuntime::SetCommandLineArguments(argc, argv);
    ScriptRuntime::SetDirectories(configDirectory, dataDirectory);
    ScriptRuntime::StartRootDomain(kRootDomainName);
    // The engine image is linked in: binding it is part of the start.
    ReravUveruv::RegisterScriptApiClasses();
    InstallObjectScriptingHooks();
    ReravUveruv::SetMouseEventCameras(&ReravUveruv::GetScriptMouseEventCameras());
    return true;
}

void CleanupScriptRuntime()
{
    RegisterLogPreprocessor(nullptr);
    ReravUveruv::SetMouseEventCameras(nullptr);
    ScriptRuntime::ShutdownRootDomain();
}
}

namespace
{
// The core table's engine-called static methods by name, resolved once.
ScriptingMethod CoreMethodNamed(const char* methodName)
{
    static std::mutex s_Lock;
    static std::map<std::string, ScriptingMethod> s_Methods;
    std::lock_guard<std::mutex> guard(s_Lock);
    auto found = s_Methods.find(methodName);
    if (found != s_Methods.end())
        return found->second;
    ScriptingMethod method;
    for (const CoreScriptingClassEntry& entry : kCoreScriptingClassEntries)
        if (entry.methodName && strcmp(entry.methodName, methodName) == 0)
        {
            method = Scripting::GetMethod(kEngineAssemblyName, entry.nameSpace, entry.className, entry.methodName);
            break;
        }
    s_Methods.emplace(methodName, method);
    return method;
}
}

bool ScriptRuntimeBridge::Initialize(const char* assemblyDir, const char* configDir, int argc, const char** argv)
{
    return Scripting::InitializeScriptRuntimeFromMain(configDir, assemblyDir, argc, argv);
}

void ScriptRuntimeBridge::Cleanup() { Scripting::CleanupScriptRuntime(); }

void ScriptRuntimeBridge::InvokeCoreMethod(const char* methodName)
{
    ScriptingMethod method = CoreMethodNamed(methodName);
    if (method.IsNull())
        return;
    ScriptingInvocation(method).Invoke();
}

void ScriptRuntimeBridge::RecreateDisplayList(const void* const* displayHandles, int count)
{
    ScriptingMethod method = CoreMethodNamed("RecreateDisplayList");
    if (method.IsNull())
        return;
    ScriptingClass* intPtr = ScriptRuntime::CorlibClass("IntPtr");
    ScriptingArray* handles = scripting_array_new(intPtr, int(sizeof(void*)), size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        *static_cast<const void**>(scripting_array_element_ptr(handles, size_t(i), sizeof(void*))) = displayHandles[i];
    ScriptingInvocation invocation(method);
    invocation.arguments.AddArray(handles);
    invocation.AdjustArgumentsToMatchMethod();
    invocation.Invoke();
}

void* ScriptRuntimeBridge::ClassFromFullName(const char* assembly, const char* nameSpace, const char* className)
{
    return scripting_class_from_fullname(assembly, nameSpace, className);
}

void* ScriptRuntimeBridge::GetMethodFromName(void* scriptClass, const char* name, int argumentCount)
{
    if (scriptClass == nullptr)
        return nullptr;
    ScriptingMethod method =
        scripting_class_get_method_from_name(static_cast<ScriptingClass*>(scriptClass), name, argumentCount);
    return const_cast<ScriptingMethodRecord*>(method.method);
}

void ScriptRuntimeBridge::InvokeStaticMethod(void* method)
{
    if (method == nullptr)
        return;
    ScriptingMethod handle;
    handle.method = static_cast<const ScriptingMethodRecord*>(method);
    ScriptingInvocation(handle).Invoke();
}

void InstallScriptRuntime()
{
    static ScriptRuntimeBridge s_Bridge;
    SetScriptRuntime(&s_Bridge);
}
