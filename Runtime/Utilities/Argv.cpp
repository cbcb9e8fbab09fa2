#include "Runtime/Utilities/Argv.h"

#include "Runtime/Logging/LogAssert.h"

#include <strings.h>

namespace
{
// Copied at entry, so callers need not keep their argument vector alive.
std::vector<std::string> s_Argv;
bool s_IsBatchmode;
bool s_IsAutomated;
bool s_RunNativeTests;

bool IsOption(const std::string& argument, const std::string& name)
{
    return argument.size() == name.size() + 1 && argument[0] == '-' &&
           strncasecmp(argument.c_str() + 1, name.c_str(), name.size()) == 0;
}
}

void SetupArgv(int argc, const char** argv)
{
    s_Argv.clear();
    for (int i = 0; i < argc && argv; ++i)
        s_Argv.push_back(argv[i] ? argv[i] : "");

    s_IsBatchmode = HasARGV("batchmode");
    s_IsAutomated = HasARGV("automated");
    s_RunNativeTests = HasARGV("runNativeTests");

    if (HasARGV("stackTraceLogType"))
    {
        std::string value = GetFirstValueForARGV("stackTraceLogType");
        if (value == "None")
            SetStackTraceLogType(kStackTraceLogNone);
        else if (value == "ScriptOnly")
            SetStackTraceLogType(kStackTraceLogScriptOnly);
        else if (value == "Full")
            SetStackTraceLogType(kStackTraceLogFull);
    }
}

bool HasARGV(const std::string& name)
{
    for (const std::string& argument : s_Argv)
        if (IsOption(argument, name))
            return true;
    return false;
}

std::vector<std::string> GetValuesForARGV(const std::string& name)
{
    std::vector<std::string> values;
    for (size_t i = 0; i < s_Argv.size(); ++i)
    {
        if (!IsOption(s_Argv[i], name))
            continue;
        for (size_t v = i + 1; v < s_Argv.size() && (s_Argv[v].empty() || s_Argv[v][0] != '-'); ++v)
            values.push_back(s_Argv[v]);
        break;
    }
    return values;
}

std::string GetFirstValueForARGV(const std::string& name)
{
    std::vector<std::string> values = GetValuesForARGV(name);
    return values.empty() ? std::string() : values[0];
}

bool IsHumanControllingUs() { return !(s_IsBatchmode || s_IsAutomated); }
bool IsRunningUnitTests() { return s_RunNativeTests; }
bool IsExecutingNativeTests() { return false; }

int GetArgc() { return (int)s_Argv.size(); }
const std::vector<std::string>& GetArgv() { return s_Argv; }
