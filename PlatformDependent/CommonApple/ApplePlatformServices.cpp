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
