#pragma once
// Registers the math internal calls once; raising checks expect the thrown script exception.

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/Export/Math/MathInternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

class ScriptMathTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterAllInternalCalls(); }

    // Runs the call, expecting it to throw the script exception of that full type name.
    template <class F>
    static void ExpectRaises(const char* typeName, F&& call, const char* what)
    {
        try
        {
            call();
            ADD_FAILURE() << what << ": nothing was raised";
        }
        catch (const ScriptRuntime::ThrownScriptException& e)
        {
            EXPECT_EQ(typeName, e.GetTypeName()) << what;
        }
    }
};

inline constexpr const char* kIndexOutOfRange = "System.IndexOutOfRangeException";
inline constexpr const char* kNullReference = "System.NullReferenceException";

inline uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
