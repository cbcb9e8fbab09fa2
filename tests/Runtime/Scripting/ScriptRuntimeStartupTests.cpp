// The runtime's start and stop through the player's seam. Starting binds the engine image and
// freezes nothing, so the test binary keeps registering as it likes.

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingStartup.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
void TestPreprocessor(const std::string&, std::string&, std::string&, int, std::string&, int*, int, int) {}
}

TEST(ScriptRuntimeStartup, StartsThroughTheSeamAndStopsWithThePreprocessorRemoved)
{
    LogCapture log;
    InstallScriptRuntime();
    std::vector<const char*> noArguments;
    ASSERT_TRUE(InitializeScriptRuntimeFromMain("/app/Data/Managed", "/app/Data/Managed", 1, noArguments.data()));

    EXPECT_EQ(scripting_internal_call_count(), kInternalCallRowCount + kInternalCallsOutsideTheTable);
    EXPECT_EQ(ScriptRuntime::GetUnhandledExceptionPolicy(), 0);
    EXPECT_TRUE(ScriptRuntime::GetCommandLineArguments().empty());
    EXPECT_EQ(ScriptRuntime::GetConfigDirectory(), "/app/Data/Managed");
    EXPECT_EQ(ScriptRuntime::GetDataDirectory(), "/app/Data/Managed");
    EXPECT_TRUE(ScriptRuntime::IsRootDomainStarted());
    EXPECT_EQ(ScriptRuntime::GetRootDomainName(), Scripting::kRootDomainName);
    EXPECT_NE(scripting_thread_current(), nullptr);
    EXPECT_NE(ScriptRuntime::FindImage(kEngineAssemblyName), nullptr);
    EXPECT_FALSE(ScriptRuntime::IsRegistryFrozen());

    IScriptRuntime& runtime = GetScriptRuntime();
    void* handler = runtime.ClassFromFullName(kEngineAssemblyName, kEngineNameSpace, "UnhandledExceptionHandler");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(runtime.ClassFromFullName(kEngineAssemblyName, kEngineNameSpace, "Nothing"), nullptr);
    void* catcher = runtime.GetMethodFromName(handler, "RegisterUECatcher", -1);
    ASSERT_NE(catcher, nullptr);
    EXPECT_EQ(runtime.GetMethodFromName(handler, "Nothing", -1), nullptr);
    runtime.InvokeStaticMethod(catcher);
    runtime.InvokeCoreMethod("FireDisplaysUpdated");
    runtime.InvokeCoreMethod("NotACoreMethod");
    const void* handles[2] = {&log, &handler};
    runtime.RecreateDisplayList(handles, 2);
    EXPECT_TRUE(log.Entries().empty()) << log.Messages().front();

    // A thread other than the main one is not attached until it attaches.
    std::thread([] { EXPECT_EQ(scripting_thread_current(), nullptr); }).join();

    RegisterLogPreprocessor(&TestPreprocessor);
    CleanupScriptRuntime();
    EXPECT_EQ(GetLogPreprocessor(), nullptr);
    EXPECT_FALSE(ScriptRuntime::IsRootDomainStarted());
    SetScriptRuntime(nullptr);
}

TEST(ScriptRuntimeStartup, PolicyAndCommandLineAreBounded)
{
    EXPECT_FALSE(ScriptRuntime::SetUnhandledExceptionPolicy(7));
    EXPECT_EQ(ScriptRuntime::GetUnhandledExceptionPolicy(), 0);
    const char* arguments[] = {"-batchmode", nullptr};
    ScriptRuntime::SetCommandLineArguments(2, arguments);
    EXPECT_EQ(ScriptRuntime::GetCommandLineArguments(), (std::vector<std::string>{"-batchmode", ""}));
    ScriptRuntime::SetCommandLineArguments(3, nullptr);
    EXPECT_TRUE(ScriptRuntime::GetCommandLineArguments().empty());
    ScriptRuntime::SetCommandLineArguments(-1, arguments);
    EXPECT_TRUE(ScriptRuntime::GetCommandLineArguments().empty());
}
