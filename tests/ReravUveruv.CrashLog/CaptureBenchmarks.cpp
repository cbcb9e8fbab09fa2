// The capture path: one logged exception line folded into the queued report of the same message
// and stack, against the same log event with an empty handler.
#include "ReravUveruv.CrashLog/CrashReporting.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace ReravUveruv::CrashLog;
using ReravUveruv::LogCallback;
using ReravUveruv::LogType;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// A handler whose coroutines are recorded and never run: nothing but capture happens.
Ref<CrashHandler> MakeHandler()
{
    static bool s_Registered = false;
    if (!s_Registered)
    {
        s_Registered = true;
        ReravUveruv::RegisterScriptApiClasses();
        RegisterCrashLogLibraryClasses();
    }
    Ref<ICoroutineManager> manager(ScriptRuntime::New<CoroutineManager>().Get());
    Ref<IConfigService> config(ConfigService::New(manager, nullptr).Get());
    return CrashHandler::New(manager, config, ScriptRuntime::New<DeviceInfo>(), Rest::New(manager, nullptr),
                             String("proj"), String("r1"), String(""));
}

const String& Message()
{
    static const String s_Message("NullReferenceException: Object reference not set to an instance of an object");
    return s_Message;
}
const String& Stack()
{
    static const String s_Stack("Game.CrewPanel:Refresh()\nGame.UIMgr:Open(String)\nGame.Button:OnClick()\n");
    return s_Stack;
}

void BM_CaptureFoldsARepeat(benchmark::State& state)
{
    Ref<CrashHandler> handler = MakeHandler();
    const LogCallback callback = LogCallback::From([handler](String message, String stack, LogType type) {
        handler->HandleLog(std::move(message), std::move(stack), LogTypeName(type));
    });
    for (auto _ : state)
        callback(Message(), Stack(), LogType::Exception);
    benchmark::DoNotOptimize(handler->QueuedCount());
}
BENCHMARK(BM_CaptureFoldsARepeat);

void BM_BaselineEmptyLogHandler(benchmark::State& state)
{
    const LogCallback callback = LogCallback::From([](String, String, LogType) {});
    for (auto _ : state)
        callback(Message(), Stack(), LogType::Exception);
}
BENCHMARK(BM_BaselineEmptyLogHandler);
}
