#include "Platform/ScriptRuntime/ScriptingStartup.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace ScriptRuntime
{
namespace
{
struct StartupState
{
    int policy = 0;
    std::vector<std::string> arguments;
    std::string configDirectory;
    std::string dataDirectory;
    std::string rootDomainName;
    bool started = false;
};

StartupState& Startup()
{
    static StartupState s_State;
    return s_State;
}
}

bool SetUnhandledExceptionPolicy(int policy)
{
    if (policy != 0 && policy != 1)
        return false;
    Startup().policy = policy;
    SetNoExceptionsMode(policy == 1);
    return true;
}

int GetUnhandledExceptionPolicy() { return Startup().policy; }

void SetCommandLineArguments(int argc, const char* const* argv)
{
    std::vector<std::string>& arguments = Startup().arguments;
    arguments.clear();
    for (int i = 0; argv != nullptr && i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
}

const std::vector<std::string>& GetCommandLineArguments() { return Startup().arguments; }

void SetDirectories(const char* configDirectory, const char* dataDirectory)
{
    Startup().configDirectory = configDirectory ? configDirectory : "";
    Startup().dataDirectory = dataDirectory ? dataDirectory : "";
}

const std::string& GetConfigDirectory() { return Startup().configDirectory; }
const std::string& GetDataDirectory() { return Startup().dataDirectory; }

bool StartRootDomain(const char* name)
{
    StartupState& state = Startup();
    if (state.started)
        return false;
    state.rootDomainName = name ? name : "";
    state.started = true;
    SetMainThread();
    scripting_thread_attach(scripting_domain_get());
    return true;
}

bool IsRootDomainStarted() { return Startup().started; }
const std::string& GetRootDomainName() { return Startup().rootDomainName; }

void ShutdownRootDomain()
{
    StartupState& state = Startup();
    if (!state.started)
        return;
    scripting_thread_detach(scripting_thread_current());
    state.started = false;
}
}
