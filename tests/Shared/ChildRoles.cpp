#include "tests/Shared/ChildRoles.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvotest
{
namespace
{
constexpr char kRoleVariable[] = "KORVO_TEST_CHILD_ROLE";
constexpr char kArgumentVariable[] = "KORVO_TEST_CHILD_ARGUMENT";

std::map<std::string, ChildRole>& Roles()
{
    static std::map<std::string, ChildRole> roles;
    return roles;
}
}

RegisterChildRole::RegisterChildRole(const char* name, ChildRole role) { Roles()[name] = role; }

pid_t SpawnChild(const char* role, const std::string& argument)
{
    // This environment without an earlier child's variables, then the role's.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
        if (text.rfind(std::string(kRoleVariable) + "=", 0) != 0 && text.rfind(std::string(kArgumentVariable) + "=", 0) != 0)
            variables.push_back(text);
    }
    variables.push_back(std::string(kRoleVariable) + "=" + role);
    variables.push_back(std::string(kArgumentVariable) + "=" + argument);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    return pid;
}

int ReapChild(pid_t pid, int seconds)
{
    if (pid <= 0)
        return -1;
    for (int i = 0; i < seconds * 100; ++i)
    {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

void RunChildRoleIfAsked()
{
    const char* name = std::getenv(kRoleVariable);
    if (name == nullptr)
        return;
    const auto found = Roles().find(name);
    if (found == Roles().end())
    {
        std::fprintf(stderr, "no child role \"%s\" in this program\n", name);
        std::_Exit(127);
    }
    const char* argument = std::getenv(kArgumentVariable);
    const int failures = found->second(argument != nullptr ? argument : "");
    std::fflush(nullptr);
    ::_exit(failures > 125 ? 125 : failures);
}
}
