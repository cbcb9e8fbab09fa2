#pragma once
// Shared by the binding tests: the engine image and the internal calls registered, a typed log
// recorder, and the expectation that a call raises a script exception of a type and message.

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Records every log entry with its type while alive (one at a time).
class BindingLogRecorder
{
public:
    BindingLogRecorder()
    {
        Store().clear();
        SetLogEntryHandler(&BindingLogRecorder::Handle);
    }
    ~BindingLogRecorder() { SetLogEntryHandler(nullptr); }
    BindingLogRecorder(const BindingLogRecorder&) = delete;
    BindingLogRecorder& operator=(const BindingLogRecorder&) = delete;

    const std::vector<std::pair<LogType, std::string>>& Entries() const { return Store(); }
    int CountContaining(const std::string& text) const
    {
        int n = 0;
        for (const auto& entry : Store())
            n += entry.second.find(text) != std::string::npos;
        return n;
    }

private:
    static std::vector<std::pair<LogType, std::string>>& Store()
    {
        static std::vector<std::pair<LogType, std::string>> s_Entries;
        return s_Entries;
    }
    static bool Handle(LogType type, const char* format, va_list args)
    {
        char buffer[2048];
        vsnprintf(buffer, sizeof buffer, format, args);
        Store().emplace_back(type, buffer);
        return true;
    }
};

class BindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
    }
    void TearDown() override
    {
        // Free what the test released while the calls are still registered: finalisers run them.
        ScriptRuntime::SafePoint();
        EXPECT_EQ(ScriptRuntime::ResetForTests(), 0) << "script objects left alive";
    }

    // Runs the call, expecting it to raise the script exception of that full type name and message.
    template <class F>
    static void ExpectRaises(const char* typeName, const char* message, F&& call, const char* what = "")
    {
        try
        {
            call();
            ADD_FAILURE() << what << ": nothing was raised";
        }
        catch (const ScriptRuntime::ThrownScriptException& e)
        {
            EXPECT_EQ(typeName, e.GetTypeName()) << what;
            EXPECT_EQ(message, e.GetException()->message.ToUTF8()) << what;
        }
    }
};

// A script array holding the values in order.
template <class T>
ScriptRuntime::Ref<ScriptRuntime::Array<T>> ScriptArrayOf(std::initializer_list<T> values)
{
    ScriptRuntime::Ref<ScriptRuntime::Array<T>> array = ScriptRuntime::NewArray<T>(values.size());
    size_t i = 0;
    for (const T& value : values)
        (*array)[i++] = value;
    return array;
}

inline constexpr const char* kBindingNullReference = "System.NullReferenceException";
