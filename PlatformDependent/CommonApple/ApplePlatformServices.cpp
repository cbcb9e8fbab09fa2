#include "PlatformDependent/CommonApple/ApplePlatformServices.h"

#include "PlatformDependent/CommonApple/CrashReporter.h"
#include "PlatformDependent/CommonApple/PlayerPrefs.h"

void ApplePlatformServices::SyncPlayerPrefs()
{
    PlayerPrefs::Sync();
}

void ApplePlatformServices::InitCrashHandling()
{
    ::InitCrashHandling();
    // A script exception nothing caught on the main thread stops the process with the shell's trap.
    SetNativeUnhandledExceptionExit(&CrashedCheckBellowForHintsWhy);
}

ApplePlatformServices& GetApplePlatformServices()
{
    static ApplePlatformServices s_Services;
    return s_Services;
}

void InstallApplePlatformServices()
{
    SetPlatformServices(&GetApplePlatformServices());
}
