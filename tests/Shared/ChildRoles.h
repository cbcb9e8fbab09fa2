#pragma once
// A test's second process: the test program run again from its start, which runs the named role
// instead of its tests and exits with the role's result. A forked copy of a process that already
// runs threads may not start threads of its own (the sanitizers refuse it), so a child is a fresh
// program.
#include <string>

#include <sys/types.h>

namespace korvotest
{
// A role gets the argument SpawnChild was given and returns its failures (0: it passed).
using ChildRole = int (*)(const std::string& argument);

// Registers a role by name at static initialisation: `const korvotest::RegisterChildRole r("name", Fn);`.
struct RegisterChildRole
{
    RegisterChildRole(const char* name, ChildRole role);
};

// Starts this program as the role; -1 when it cannot be started.
pid_t SpawnChild(const char* role, const std::string& argument);

// The exit status of a child, or -1 when it did not exit by itself within the seconds (it is then
// killed) or ended on a signal.
int ReapChild(pid_t pid, int seconds);

// Run by the test main before the tests: in a child, runs its role and exits with its result.
void RunChildRoleIfAsked();
}
