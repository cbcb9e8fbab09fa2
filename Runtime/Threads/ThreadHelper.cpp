#include "Runtime/Threads/ThreadHelper.h"

#include "Runtime/Threads/Thread.h"

#include <cstring>
#include <pthread.h>

namespace ThreadHelper
{
    void TruncateThreadName(const char* name, char (&out)[16])
    {
        strncpy(out, name ? name : "", sizeof(out) - 1);
        out[sizeof(out) - 1] = '\0';
    }

    void SetThreadName(const Thread* thread)
    {
        if (!thread->GetName())
            return;
        char osName[16];
        TruncateThreadName(thread->GetName(), osName);
        pthread_setname_np(pthread_self(), osName);
    }

    void SetThreadProcessor(const Thread*, int)
    {
    }

    timespec SleepDuration(double seconds)
    {
        float single = (float)seconds;
        if (single < 0.0f)
            single += -0.99999994f;
        const long whole = (long)single;
        const long micros = (long)((seconds - (double)whole) * 1000000.0);
        timespec duration;
        duration.tv_sec = whole;
        duration.tv_nsec = micros * 1000;
        return duration;
    }

    void Sleep(double seconds)
    {
        const timespec duration = SleepDuration(seconds);
        if (duration.tv_sec < 0 || duration.tv_nsec < 0)
            return;
        nanosleep(&duration, nullptr); // an early wake-up is not retried
    }
}
