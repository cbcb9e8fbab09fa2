#pragma once
// Shell-side preparation before any engine code runs, and the process entry.

#include "Runtime/Logging/LogAssert.h"

#include <cstdarg>

// The application delegate class UIApplicationMain creates. A plug-in's class may overwrite it
// during static construction (before main); the last writer wins; nothing writes it after main.
extern const char* AppControllerClassName;

// Operating-system version flags, written once by KorvoInitTrampoline.
extern bool _ios42orNewer, _ios43orNewer, _ios50orNewer, _ios60orNewer, _ios70orNewer, _ios80orNewer, _ios81orNewer,
    _ios82orNewer, _ios90orNewer, _ios91orNewer;

// Numeric version comparison: runs of digits compare as numbers, so "10.0" > "9.0" and
// "8.1.3" > "8.1". Returns -1, 0 or 1.
int CompareVersionNumeric(const char* a, const char* b);
// Sets the flags from a version text (the first four unconditionally).
void SetOSVersionFlags(const char* systemVersion);

// Crash handling, the version flags, and the system-log copy of console lines when standard output
// cannot report a position (a pipe or a terminal rather than a file).
void KorvoInitTrampoline();
// Writes the line to the system log; true lets it go on to standard output too.
bool LogToNSLogHandler(LogType type, const char* format, va_list args);
// Registers the statically linked script images: the engine's, the UI library and the samples of
// the bundled scene.
void RegisterZamoModules();

// The process entry: trampoline, command line, features, SIGPIPE ignored, then the application.
int KorvoPlayerMain(int argc, char** argv);
