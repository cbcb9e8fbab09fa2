// The player executable: the process entry, with an account of how far the run got when it ends.

#include "Classes/KorvoAppController.h"
#include "Classes/KorvoTrampoline.h"
#include "Classes/PlayerStartup.h"
#include "Platform/UIKit/HeadlessRun.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Utilities/StartupTimings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
int s_Frames = 0;
EngineCore* s_Core = nullptr;
// Wall clock from main; process CPU time at the first frame's start and after the last frame.
std::chrono::steady_clock::time_point s_Start;
bool s_FirstFrameSeen = false;
double s_CpuAtFirstFrame = 0.0;
double s_CpuAtLastFrame = 0.0;

double ProcessCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}

void CountFrame(int frame, double)
{
    const double cpu = ProcessCpuSeconds();
    if (!s_FirstFrameSeen)
    {
        s_FirstFrameSeen = true;
        s_CpuAtFirstFrame = cpu;
    }
    s_CpuAtLastFrame = cpu;
    s_Frames = frame + 1;
}

double Milliseconds(StartupPhase phase) { return GetStartupSeconds(phase) * 1000.0; }

void ExitWithAccount(int status)
{
    if (status == 0)
    {
        // Frames after the first: their CPU time between the first and the last frame callback.
        const double perFrameUs =
            s_Frames > 1 ? (s_CpuAtLastFrame - s_CpuAtFirstFrame) * 1e6 / double(s_Frames - 1) : 0.0;
        // Start-up: from the process start to the end of the first frame.
        const double startupMs =
            StartupTimingsEnded()
                ? std::chrono::duration<double, std::milli>(GetStartupTimingsEnd() - s_Start).count()
                : 0.0;
        printf("Player summary: %d frames, %d objects loaded, %.3f s; start-up %.1f ms, frame CPU %.1f us\n",
               s_Frames, s_Core->GetLoadedSceneObjectCount(), WallSeconds(), startupMs, perFrameUs);
        const double phases = Milliseconds(kStartupContext) + Milliseconds(kStartupContent) +
                              Milliseconds(kStartupShaders) + Milliseconds(kStartupFirstFrame);
        printf("Player start-up: context %.1f ms, content %.1f ms, shaders %.1f ms, first frame %.1f ms, "
               "other %.1f ms\n",
               Milliseconds(kStartupContext), Milliseconds(kStartupContent), Milliseconds(kStartupShaders),
               Milliseconds(kStartupFirstFrame), startupMs > phases ? startupMs - phases : 0.0);
    }
    fflush(stdout);
    if (status != 0)
        SystemLog("KorvoPlayer: stopped %s (exit status %d)",
                  KorvoStartupStageDescription(KorvoGetStartupStage()), status);
    else
        SystemLog("KorvoPlayer: ran %d frames and shut down (exit status 0)", s_Frames);
    exit(status);
}
}

int main(int argc, char** argv)
{
    s_Start = std::chrono::steady_clock::now();
    s_Core = &KorvoInstallPlayer();
    SetPlatformExitHook(ExitWithAccount);
    SetPlayerLoopFrameCallback(CountFrame);
    // A device's folders, OS version and screen are fixed before the process starts; here the run
    // options set them. A malformed option is reported by UIApplicationMain.
    HeadlessRunOptions options;
    std::string error;
    PrepareHeadlessDevice(argc, argv, options, error, false);
    return KorvoPlayerMain(argc, argv);
}
