#pragma once
// Starting and stopping the script runtime, and the player's seam over it (IScriptRuntime).
//
// The shell calls InitializeScriptRuntimeFromMain once, before the engine loads anything: every
// internal call is registered, then the runtime starts with the engine image bound. The script
// manager (ZamoManager), read from the global managers, binds the assemblies and builds the class
// tables. CleanupScriptRuntime runs during shutdown after the engine's objects are gone.

#include "Runtime/Interfaces/IScriptRuntime.h"

namespace Scripting
{
// The root-domain name the runtime starts with.
inline constexpr const char* kRootDomainName = "Korvo Root Domain";

// Registers every internal call, sets unhandled-exception policy 0, hands over the command line
// and the folders and starts the runtime. Always true.
bool InitializeScriptRuntimeFromMain(const char* configDirectory, const char* dataDirectory, int argc,
                                     const char** argv);
// Removes the log preprocessor and shuts the runtime down.
void CleanupScriptRuntime();
}

// The real runtime behind IScriptRuntime.
class ScriptRuntimeBridge : public IScriptRuntime
{
public:
    bool Initialize(const char* assemblyDir, const char* configDir, int argc, const char** argv) override;
    void Cleanup() override;
    void InvokeCoreMethod(const char* methodName) override;
    void RecreateDisplayList(const void* const* displayHandles, int count) override;
    void* ClassFromFullName(const char* assembly, const char* nameSpace, const char* className) override;
    void* GetMethodFromName(void* scriptClass, const char* name, int argumentCount) override;
    void InvokeStaticMethod(void* method) override;
};

// Installs the bridge as the player's script runtime (before the engine starts).
void InstallScriptRuntime();
