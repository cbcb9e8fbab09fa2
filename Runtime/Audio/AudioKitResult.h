#pragma once
// Kit results as the audio code logs them: "%s(%d) : Error executing %s (%s)" with the kit's text
// for the code ("Unknown error." above 95). The caller goes on.

#include "Platform/FMOD/fmod.hpp"

// True for FMOD_OK; otherwise logs the error and gives false.
bool CheckFMODResult(int result, const char* file, int line, const char* call);
#define FMOD_CHECK(file, expression) CheckFMODResult((expression), (file), __LINE__, #expression)

// Logs "Function %s may only be called from main thread!" off the main thread and ends the
// process (unless native tests are executing). True on the main thread.
bool __audio_mainthread_check_internal(const char* function);
#define AUDIO_MAINTHREAD_CHECK(function) __audio_mainthread_check_internal(function)
