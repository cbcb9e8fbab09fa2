#include "Runtime/Audio/AudioKitResult.h"

#include "Platform/FMOD/fmod_errors.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"

#include <cstdlib>

bool CheckFMODResult(int result, const char* file, int line, const char* call)
{
    if (result == FMOD_OK)
        return true;
    ErrorString(Format("%s(%d) : Error executing %s (%s)", file, line, call, FMOD_ErrorString(result)));
    return false;
}

bool __audio_mainthread_check_internal(const char* function)
{
    if (Thread::CurrentThreadIsMainThread())
        return true;
    ErrorString(Format("Function %s may only be called from main thread!", function));
    if (!IsExecutingNativeTests())
        std::abort();
    return false;
}
