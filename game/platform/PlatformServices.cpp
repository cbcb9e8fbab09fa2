#include "game/platform/PlatformServices.h"

#include "game/platform/CrashReporter.h"
#include "game/platform/DeviceGlue.h"
#include "game/platform/NativeShare.h"
#include "game/platform/ReplayKit.h"
#include "game/platform/QualitySwitches.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
void RegisterPlatformClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterPerformanceClasses(image);
    RegisterQualityClasses(image);
    RegisterQualitySwitchClasses(image);
    RegisterVideoAdsClasses(image);
    RegisterAdvertisingIdentifierClasses(image);
    RegisterDeepLinkClasses(image);
    RegisterCrashReporterClasses(image);
    RegisterDeviceGlueClasses(image);
    RegisterReplayKitClasses(image);
    RegisterNativeShareClasses(image);
}
}
