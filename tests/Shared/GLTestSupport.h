#pragma once
// OpenGL ES tests run on the surfaceless EGL platform. Without it they skip, except under CI
// (CI=true), where a missing platform fails them so they can never silently stop running.

#include "Platform/EAGL/EAGL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

inline bool GLTestsRequired()
{
    const char* ci = getenv("CI");
    return ci && strcmp(ci, "true") == 0;
}

// Use in a test body or SetUp: returns from it (skipping or failing) when OpenGL ES is unusable.
#define KORVO_REQUIRE_GLES()                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        std::string korvoGlesReason;                                                                                   \
        if (!EAGLIsAvailable(&korvoGlesReason))                                                                        \
        {                                                                                                              \
            if (GLTestsRequired())                                                                                     \
                FAIL() << "CI needs surfaceless EGL for the OpenGL ES tests: " << korvoGlesReason;                     \
            else                                                                                                       \
                GTEST_SKIP() << "no OpenGL ES on this machine: " << korvoGlesReason;                                   \
        }                                                                                                              \
    } while (0)
