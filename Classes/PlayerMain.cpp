// The player executable: the process entry, with an account of how far the run got when it ends.

#include "Classes/KorvoTrampoline.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Misc/PlayerLoop.h"

#include <cstdio>
#include <cstdlib>

namespace
{
int s_Frames = 0;

void CountFrame(int frame, double) { s_Frames = frame + 1; }

void ExitWithAccount(int status)
{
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
    SetPlatformExitHook(ExitWithAccount);
    SetPlayerLoopFrameCallback(CountFrame);
    return KorvoPlayerMain(argc, argv);
}
