// The null implementations behind the stand-in interfaces, and their installation points.

#include "Runtime/Interfaces/ClockHold.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Interfaces/IEngineCore.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/Interfaces/IScriptRuntime.h"

#include <atomic>
#include <mutex>
#include <cerrno>
#include <ctime>

// [SECTION] Clock
WallTime IClock::GetWallTime()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    const time_t seconds = ts.tv_sec;
    tm local = {};
    localtime_r(&seconds, &local);
    return WallTime{(double)ts.tv_sec + (double)ts.tv_nsec * 1e-9, (int32_t)local.tm_gmtoff};
}

double MonotonicClock::Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

void MonotonicClock::WaitUntil(double seconds)
{
    if (seconds <= Now())
        return;
    timespec ts;
    ts.tv_sec = (time_t)seconds;
    ts.tv_nsec = (long)((seconds - (double)ts.tv_sec) * 1e9);
    if (ts.tv_nsec >= 1000000000L)
    {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR)
    {
    }
}

namespace
{
MonotonicClock s_MonotonicClock;
// Read by the download threads (a transfer's progress times) while a test's frame loop swaps it.
std::atomic<IClock*> s_Clock{nullptr};
}
void SetClock(IClock* clock) { s_Clock.store(clock, std::memory_order_release); }
IClock& GetClock()
{
    IClock* const clock = s_Clock.load(std::memory_order_acquire);
    return clock ? *clock : s_MonotonicClock;
}

namespace
{
struct ClockHoldSlot
{
    std::atomic<ClockHoldFunction> hold{nullptr};
    std::atomic<bool> endsByItself{false};
};
ClockHoldSlot s_ClockHolds[4];
std::atomic<uint32_t> s_ClockHoldProgress{0};
// Adding and removing are serialised; readers see a slot's kind set before its source.
std::mutex s_ClockHoldsMutex;

bool AnyClockHold(bool ownWorkOnly)
{
    for (ClockHoldSlot& slot : s_ClockHolds)
        if (const ClockHoldFunction hold = slot.hold.load(); hold != nullptr && (!ownWorkOnly || slot.endsByItself.load()) && hold())
            return true;
    return false;
}
}
void AddClockHold(ClockHoldFunction hold, ClockHoldKind kind)
{
    if (hold == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_ClockHoldsMutex);
    for (ClockHoldSlot& slot : s_ClockHolds)
        if (slot.hold.load() == hold)
            return;
    for (ClockHoldSlot& slot : s_ClockHolds)
        if (slot.hold.load() == nullptr)
        {
            slot.endsByItself.store(kind == ClockHoldKind::EndsByItself);
            slot.hold.store(hold);
            return;
        }
}
void RemoveClockHold(ClockHoldFunction hold)
{
    std::lock_guard<std::mutex> lock(s_ClockHoldsMutex);
    for (ClockHoldSlot& slot : s_ClockHolds)
        if (slot.hold.load() == hold)
            slot.hold.store(nullptr);
}
bool IsClockHeld() { return AnyClockHold(false); }
bool IsClockHeldByOwnWork() { return AnyClockHold(true); }
void NoteClockHoldProgress() { s_ClockHoldProgress.fetch_add(1, std::memory_order_relaxed); }
uint32_t ClockHoldProgress() { return s_ClockHoldProgress.load(std::memory_order_relaxed); }

// [SECTION] Persistent manager
namespace
{
PersistentManagerFactory s_PersistentFactory = nullptr;
IPersistentManager* s_PersistentManager = nullptr;
}
void SetPersistentManagerFactory(PersistentManagerFactory factory) { s_PersistentFactory = factory; }
void InitPathNamePersistentManager()
{
    if (!s_PersistentManager)
        s_PersistentManager = s_PersistentFactory ? s_PersistentFactory() : new IPersistentManager();
}
IPersistentManager* GetPersistentManagerPtr() { return s_PersistentManager; }
IPersistentManager& GetPersistentManager()
{
    InitPathNamePersistentManager();
    return *s_PersistentManager;
}
void CleanupPersistentManager()
{
    delete s_PersistentManager;
    s_PersistentManager = nullptr;
}

// [SECTION] Script runtime
namespace
{
IScriptRuntime s_NullScriptRuntime;
IScriptRuntime* s_ScriptRuntime = nullptr;
}
void SetScriptRuntime(IScriptRuntime* runtime) { s_ScriptRuntime = runtime; }
IScriptRuntime& GetScriptRuntime() { return s_ScriptRuntime ? *s_ScriptRuntime : s_NullScriptRuntime; }

// [SECTION] Game managers
const char* const kPlayerPauseMessage = "OnApplicationPause";
const char* const kPlayerFocusMessage = "OnApplicationFocus";
const char* const kPlayerQuitMessage = "OnApplicationQuit";

std::string IGameManagers::PlayerLoadSettingsAndInput(const std::string& path)
{
    return "the settings managers in \"" + path + "\" cannot be read: this build has no serialized-file reader";
}

namespace
{
IGameManagers s_NullGameManagers;
IGameManagers* s_GameManagers = nullptr;
}
void SetGameManagers(IGameManagers* managers) { s_GameManagers = managers; }
IGameManagers& GetGameManagers() { return s_GameManagers ? *s_GameManagers : s_NullGameManagers; }
bool HasGameManagers() { return s_GameManagers != nullptr; }

// [SECTION] Engine core
namespace
{
IEngineCore s_NullEngineCore;
IEngineCore* s_EngineCore = nullptr;
}
void SetEngineCore(IEngineCore* core) { s_EngineCore = core; }
IEngineCore& GetEngineCore() { return s_EngineCore ? *s_EngineCore : s_NullEngineCore; }

// [SECTION] Audio, platform services
namespace
{
IAudio* s_Audio = nullptr;
IPlatformServices s_NullPlatformServices;
IPlatformServices* s_PlatformServices = nullptr;
}
IAudio* GetIAudio() { return s_Audio; }
void SetIAudio(IAudio* audio) { s_Audio = audio; }
void SetPlatformServices(IPlatformServices* services) { s_PlatformServices = services; }
IPlatformServices& GetPlatformServices() { return s_PlatformServices ? *s_PlatformServices : s_NullPlatformServices; }
