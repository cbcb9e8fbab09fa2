#pragma once
// The process arguments, stored once at process entry and read from any thread afterwards.
//
// Options are written with a leading "-" and matched ignoring ASCII case. The engine's own:
// "batchmode", "automated", "runNativeTests", "stackTraceLogType" (None, ScriptOnly or Full),
// "debugallocator", "no-extensions", "force-clamped", "fmodprofiler", "fmoddebuglevel" (a number).
// Anything else is kept and can be queried, never rejected.

#include <string>
#include <vector>

// Keeps the arguments (entry 0 is the program path) and decodes the engine's switches. The
// "stackTraceLogType" value must be exactly "None", "ScriptOnly" or "Full"; any other leaves the
// logging setting as it was.
void SetupArgv(int argc, const char** argv);

// True when any argument, entry 0 included, is "-" + name.
bool HasARGV(const std::string& name);
// The arguments after the first "-" + name, up to the next argument starting with "-".
std::vector<std::string> GetValuesForARGV(const std::string& name);
// The first of those values, or empty.
std::string GetFirstValueForARGV(const std::string& name);

// Neither "-batchmode" nor "-automated" was given.
bool IsHumanControllingUs();
// "-runNativeTests" was given.
bool IsRunningUnitTests();
// Always false in the player.
bool IsExecutingNativeTests();

int GetArgc();
const std::vector<std::string>& GetArgv();
