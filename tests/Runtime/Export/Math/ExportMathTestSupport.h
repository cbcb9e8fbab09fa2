#pragma once
// Registers the math internal calls once and checks that each test leaves no script exception pending.

#include "Runtime/Export/Math/MathInternalCalls.h"
#include "Runtime/ScriptApi/ScriptingExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

class ScriptMathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterExportMathInternalCalls();
        ReravUveruv::TakePendingScriptingException();
    }
    void TearDown() override
    {
        const ReravUveruv::ScriptingExceptionRecord left = ReravUveruv::TakePendingScriptingException();
        EXPECT_EQ(ReravUveruv::kNoScriptingException, left.type) << "unexpected exception: " << left.message;
    }

    // Takes the pending exception, expecting one of the given type.
    static void ExpectRaised(ReravUveruv::ScriptingExceptionType type, const char* what)
    {
        const ReravUveruv::ScriptingExceptionRecord r = ReravUveruv::TakePendingScriptingException();
        EXPECT_EQ(type, r.type) << what;
    }
};

inline uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
