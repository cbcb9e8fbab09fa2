#pragma once
// Starting and stopping the runtime: the settings the host hands over before the start (the
// unhandled-exception policy, the command line, the configuration and data folders) and the root
// domain. Main thread. Images are linked in statically, so a start opens no file.

#include <string>
#include <vector>

namespace ScriptRuntime
{
// 0: an exception reaching an engine boundary is logged and the program goes on; 1: it is fatal
// (the no-exceptions mode). Other values are refused (false).
bool SetUnhandledExceptionPolicy(int policy);
int GetUnhandledExceptionPolicy();

// The command line scripts see; no base folder. A negative count or null vector gives none.
void SetCommandLineArguments(int argc, const char* const* argv);
const std::vector<std::string>& GetCommandLineArguments();

void SetDirectories(const char* configDirectory, const char* dataDirectory);
const std::string& GetConfigDirectory();
const std::string& GetDataDirectory();

// Starts the root domain: the calling thread becomes the main thread, attached to the domain.
// False when already started.
bool StartRootDomain(const char* name);
bool IsRootDomainStarted();
const std::string& GetRootDomainName();
// Detaches the main thread and forgets the start; the settings stay.
void ShutdownRootDomain();
}
