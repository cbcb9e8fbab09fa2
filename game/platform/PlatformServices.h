#pragma once
// The game's glue to outside services, as far as start-up uses it so far: the quality-level record
// of the server configuration, the rewarded-video settings of the player environment, the deep
// links, the cloud-save load, and the screen, quality and advertising facts of the device
// description.

#include "game/core/serialize/StreamSerializer.h"
#include "game/platform/AdvertisingIdentifier.h"
#include "game/platform/Performance.h"
#include "game/platform/Quality.h"
#include "game/platform/VideoAds.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class KorvoDeeplinks
{
public:
    // Raised with true when a deep link arrives.
    static ScriptRuntime::Delegate<void(bool)>& OnSet();
    // The value of the last deep link's query parameter of that name (found ignoring letter case),
    // unescaped; "" when there is none.
    static ScriptRuntime::String GetParameter(ScriptRuntime::String name);
    // A deep link arrives (the platform calls it; so do tests).
    static void Receive(ScriptRuntime::String url);
};

class CloudOnceDelegate
{
public:
    static bool get_IsCloudInitialized();
    // The cloud values are loaded: loads the stored access token, then marks the cloud initialised.
    // The success flag is not used.
    static void onCloudLoadComplete(bool success);
    static void onCloudOnceInitializeComplete() {}
    // Grants the platform achievement; the completion runs with the outcome (recorded, and run
    // with success, until the achievements kit lands).
    static void grantAchievement(const ScriptRuntime::String& identifier, ScriptRuntime::Delegate<void(bool)> onComplete);
};

void RegisterPlatformClasses(ScriptRuntime::ImageBuilder& image);
}
