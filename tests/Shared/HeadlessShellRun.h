#pragma once
// Whole runs of the player on the headless platform: a bundle folder, the recording services
// (tests/Player/RecordingServices.h) with the device's real input under a recording trace, and
// KorvoPlayerMain driven by a scenario on the virtual clock. Each frame adds "frame <n>" (with the
// first touch's phase while touches are down) to the trace unless a test sets its own callback.
//
//   struct MyRun : ::testing::Test, korvotest::HeadlessShellRun
//   {
//       using HeadlessShellRun::Run; // ::testing::Test has a Run of its own
//       void SetUp() override { Start(); }
//       void TearDown() override { Stop(); }
//   };
//
// StartPlayer runs the player's own engine and services instead (KorvoInstallPlayer, as the player
// executable installs them; its users link korvo_player_startup) on a bundle of real data and a
// home folder: the console is captured, the exit recorded and the frames traced as above. Once per
// process: the player's graphics and services are not made twice.

#include "Classes/KorvoAppController.h"
#include "Classes/KorvoTrampoline.h"
#include "Classes/PlayerStartup.h"
#include "Platform/UIKit/HeadlessRun.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/SystemLog.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "tests/Player/RecordingServices.h"
#include "tests/Shared/BuildInfo.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>


namespace korvotest
{
// The device's input under a recording trace: each step is recorded, then run for real.
class RecordingInput : public IPhoneInputServices
{
public:
    explicit RecordingInput(Trace& t) : trace(t) {}
    Trace& trace;
    void InputInit() override { trace.Add("InputInit"), IPhoneInputServices::InputInit(); }
    void InputProcess() override { IPhoneInputServices::InputProcess(); }
    void CoreMotionStart() override { trace.Add("CoreMotionStart"), IPhoneInputServices::CoreMotionStart(); }
    void SensorsCleanup() override { trace.Add("SensorsCleanup"), IPhoneInputServices::SensorsCleanup(); }
};

class HeadlessShellRun
{
public:
    // Set before Run by a host that built its own object model: the player's runtime start and
    // cleanup then leave the host's registered statics alone (the table is set aside for the run).
    bool keepHostRuntime = false;

    void Start()
    {
        m_Bundle = MakeTempDir("shellrun");
        ASSERT_EQ(mkdir((m_Bundle + "/Data").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((m_Bundle + "/Data/Managed").c_str(), 0755), 0);
        std::ofstream(m_Bundle + "/Data/globalgamemanagers") << "settings";
        SetKorvoDirectoryRoots(m_Bundle.c_str(), (m_Bundle + "/home").c_str());
        m_File = open_memstream(&m_Buffer, &m_Size);
        SetConsoleFile(m_File);
        Reset();
        svc.Install();
        SetPlatformServices(&input);
        SetPlatformExitHook(RecordExit);
        SetPlayerLoopFrameCallback(RecordFrame);
    }
    void StartPlayer(const std::string& bundle, const std::string& home)
    {
        m_Bundle = bundle;
        m_Home = home;
        m_File = open_memstream(&m_Buffer, &m_Size);
        SetConsoleFile(m_File);
        RecordingServices::Current() = &svc;
        KorvoInstallPlayer();
        SetPlatformExitHook(RecordExit);
        SetPlayerLoopFrameCallback(RecordFrame);
        m_Player = true;
    }
    void Stop()
    {
        if (m_Player)
        {
            SetPlayerLoopFrameCallback(nullptr);
            SetPlatformExitHook(nullptr);
            SetConsoleFile(nullptr);
            RecordingServices::Current() = nullptr;
            if (m_File)
                fclose(m_File);
            free(m_Buffer);
            m_File = nullptr;
            m_Buffer = nullptr;
            m_Size = 0;
            m_Player = false;
            return;
        }
        Reset();
        svc.Uninstall();
        SetPlayerLoopFrameCallback(nullptr);
        SetKorvoDirectoryRoots(nullptr, nullptr);
        SetConsoleFile(nullptr);
        if (m_File)
            fclose(m_File);
        free(m_Buffer);
        m_File = nullptr;
        m_Buffer = nullptr;
        m_Size = 0;
    }
    void Reset()
    {
        RuntimeCleanup();
        CleanupPersistentManager();
        UIRunLoop::Main().Reset();
        ResetShellStateForTests();
        KorvoResetEntryPointsForTests();
        ResetPlayerStateForTests();
        ResetPlayerLoopForTests();
        ResetPlatformExitForTests();
        NSBundleMain::ResetForTests();
    }
    int Run(const char* scenario, const std::vector<std::string>& extra = {})
    {
        const std::string path = (m_Player ? m_Home : m_Bundle) + "/scenario.txt";
        std::ofstream(path) << scenario;
        std::vector<std::string> args{"KorvoPlayer", "--virtual-clock", "--bundle", m_Bundle, "--scenario", path};
        if (m_Player)
            args.insert(args.end(), {"--home", m_Home});
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        if (m_Player)
        {
            // As the player's main: the device's folders and screen come from the options.
            HeadlessRunOptions options;
            std::string error;
            PrepareHeadlessDevice((int)argv.size(), argv.data(), options, error, false);
            return KorvoPlayerMain((int)argv.size(), argv.data());
        }
        if (!keepHostRuntime)
            return KorvoPlayerMain((int)argv.size(), argv.data());
        // The run's statics that the runtime cleanup would free stay with the process, as the
        // host's do: what the run allocates is left out of the leak check.
        LeakCheckPause runAllocations;
        RegisterRuntimeInitializeAndCleanup::SetAsideForTests();
        const int status = KorvoPlayerMain((int)argv.size(), argv.data());
        RegisterRuntimeInitializeAndCleanup::RestoreForTests();
        return status;
    }
    void ExpectInOrder(const std::vector<std::string>& calls)
    {
        int at = 0;
        for (const std::string& call : calls)
        {
            const int found = svc.trace.Find(call, at);
            ASSERT_GE(found, 0) << "missing or out of order: " << call << "\n" << TraceText();
            at = found + 1;
        }
    }
    std::string TraceText() const
    {
        std::string text;
        for (const std::string& call : svc.trace.calls)
            text += "  " + call + "\n";
        return text;
    }
    std::string Console()
    {
        fflush(m_File);
        return std::string(m_Buffer, m_Size);
    }
    // The services of the run in progress.
    static RecordingServices& Services() { return *RecordingServices::Current(); }

    RecordingServices svc;
    RecordingInput input{svc.trace};
    std::string m_Bundle;
    std::string m_Home;
    bool m_Player = false;
    FILE* m_File = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;

private:
    static void RecordFrame(int frame, double)
    {
        std::string line = "frame " + std::to_string(frame);
        if (GetTouchCount() > 0)
        {
            Touch t;
            GetTouch(0, t);
            line += " touches " + std::to_string(GetTouchCount()) + " phase " + std::to_string(t.phase);
        }
        Services().trace.Add(line);
    }
    static void RecordExit(int status) { Services().trace.Add("exit " + std::to_string(status)); }
};
} // namespace korvotest
