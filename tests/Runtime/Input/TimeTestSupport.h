#pragma once
// Shared by the time and frame tests: the object model with the time manager registered once per
// test binary, a virtual process clock, a time manager in context slot 7, and a log recorder.

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <string>
#include <vector>

// registerExtra adds more classes before the classes initialise (the first caller's hook wins).
inline void InitializeObjectModelWithTimeManager(void (*registerExtra)() = nullptr)
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(quiet);
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_TimeManager();
    if (registerExtra)
        registerExtra();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    SetConsoleFile(nullptr);
    std::fclose(quiet);
}

// Records every log entry while it lives; the console stays quiet.
class RecordedLog
{
public:
    struct Entry
    {
        std::string message;
        int type;
    };
    RecordedLog()
    {
        Entries().clear();
        m_Null = std::fopen("/dev/null", "w");
        SetConsoleFile(m_Null);
        GlobalCallbacks::Get().logMessage.Register(&Record);
    }
    ~RecordedLog()
    {
        GlobalCallbacks::Get().logMessage.Unregister(&Record);
        SetConsoleFile(nullptr);
        std::fclose(m_Null);
    }
    static std::vector<Entry>& Entries()
    {
        static std::vector<Entry> s_Entries;
        return s_Entries;
    }

private:
    static void Record(const std::string& message, const std::string&, int type, bool)
    {
        Entries().push_back({message, type});
    }
    FILE* m_Null;
};

// A virtual clock installed as the process clock, with the time origin restarted, and a fresh time
// manager (reset as the first scene does) in manager slot 7. A test binary with an object model of
// its own (already initialised, with the time manager registered) passes false.
class VirtualTimeFixture
{
public:
    explicit VirtualTimeFixture(bool initializeObjectModel = true)
    {
        if (initializeObjectModel)
            InitializeObjectModelWithTimeManager();
        SetClock(&clock);
        ResetDeviceSettingsForTests();
        GetTimeSinceStartup(); // the origin: clock time 0
        time = ProduceObject<TimeManager>();
        time->Reset();
        time->AwakeFromLoad(kDefaultAwakeFromLoad);
        time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, time);
    }
    ~VirtualTimeFixture()
    {
        SetManagerPtrInContext(kTimeManager, nullptr);
        DestroySingleObject(time);
        SetClock(nullptr);
        ResetDeviceSettingsForTests();
    }
    // Advances the clock, then runs one time update.
    void Frame(double realSeconds)
    {
        clock.Advance(realSeconds);
        time->Update();
    }
    // Fixed steps until the manager refuses one.
    int FixedSteps()
    {
        int steps = 0;
        while (time->StepFixedTime())
            ++steps;
        return steps;
    }

    VirtualClock clock;
    TimeManager* time = nullptr;
};
