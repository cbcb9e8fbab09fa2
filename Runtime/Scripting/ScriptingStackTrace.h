#pragma once
// Script stack traces for the log: the post-processing both the log preprocessor and the exception
// records share, and the record of one script exception.

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <string>

// Replaces out with the script side's display form of text (engine frames hidden). The first call
// in the process sets the script side's project folder to a placeholder first. On a script
// exception, prints "Failed to postprocess stacktrace" and leaves out as it was.
void PostprocessStacktrace(const char* text, std::string& out);

// The placeholder project folder: the runtime has none, and the post-processing needs a non-empty one.
inline constexpr const char* kScriptProjectFolderPlaceholder = "<no project folder>/";

// Clears the project-folder flag (tests).
void ResetScriptProjectFolderForTests();
