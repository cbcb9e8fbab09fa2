// Debug.Log of a short message through to the log callbacks against a direct DebugStringToFile of the
// same text, with and without the script stack extraction; extracting and formatting a 20-frame
// shadow stack against formatting the same 20 lines with snprintf.

#include "tests/Runtime/Scripting/ScriptAssetsTestSupport.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/Logging/LogInternalCalls.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/StackTraceUtility.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

int64_t s_Received = 0;
void Count(const std::string&, const std::string&, int, bool) { ++s_Received; }

struct LoggingBench
{
    LoggingBench()
    {
        ScriptAssetsTest::InitializeScriptAssetsObjectModel();
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        SetConsoleFile(std::fopen("/dev/null", "w"));
        GlobalCallbacks::Get().logMessage.Register(&Count);
        manager = ProduceObject<ZamoManager>();
        manager->SetAssemblyNames({kEngineAssemblyName});
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        thread = scripting_thread_attach(scripting_domain_get());
    }
    ZamoManager* manager;
    ScriptingThread* thread;
};
LoggingBench& Bench()
{
    static LoggingBench s_Bench;
    return s_Bench;
}

// Ten marked frames of game code around the logging call.
template <class F>
void InFrames(int depth, F& body)
{
    KORVO_SCRIPT_FRAME();
    if (depth > 1)
        InFrames(depth - 1, body);
    else
        body();
}

void SetExtraction(bool on)
{
    RegisterLogPreprocessor(on ? &ExtractStacktrace : nullptr);
}

void BM_DebugLog(benchmark::State& state)
{
    Bench();
    SetExtraction(state.range(0) != 0);
    Ref<ScriptingObject> message(String("player spawned").Get());
    auto body = [&] {
        for (auto _ : state)
            ReravUveruv::Debug::Log(message);
    };
    InFrames(10, body);
    SetExtraction(true);
    state.SetLabel(state.range(0) ? "with stack extraction" : "without stack extraction");
}
BENCHMARK(BM_DebugLog)->Arg(0)->Arg(1);

void BM_DirectDebugStringToFile(benchmark::State& state)
{
    Bench();
    SetExtraction(state.range(0) != 0);
    auto body = [&] {
        for (auto _ : state)
            DebugStringToFile("player spawned", 0, "", 0, 0x4400, 0);
    };
    InFrames(10, body);
    SetExtraction(true);
    state.SetLabel(state.range(0) ? "with stack extraction" : "without stack extraction");
}
BENCHMARK(BM_DirectDebugStringToFile)->Arg(0)->Arg(1);

void BM_ExtractAndFormat20Frames(benchmark::State& state)
{
    Bench();
    auto body = [&] {
        for (auto _ : state)
            benchmark::DoNotOptimize(ReravUveruv::StackTraceUtility::ExtractStackTrace());
    };
    InFrames(20, body);
}
BENCHMARK(BM_ExtractAndFormat20Frames);

void BM_Snprintf20Lines(benchmark::State& state)
{
    char line[256];
    for (auto _ : state)
    {
        std::string text;
        text.reserve(255);
        for (int i = 0; i < 20; ++i)
        {
            const int n = std::snprintf(line, sizeof line, "%s:%s(%s,%s) (at %s:%d)\n", "ScriptLoggingBench", "InFrames",
                                        "int", "Lambda", "tests/Runtime/Scripting/ScriptLoggingBenchmarks.cpp", 48);
            text.append(line, size_t(n));
        }
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Snprintf20Lines);
}
