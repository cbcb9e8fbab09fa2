#pragma once
// The game's glue to outside services, as far as start-up uses it so far: the quality-level record
// of the server configuration, the rewarded-video settings of the player environment, the deep
// links, the cloud-save load, and the screen, quality and advertising facts of the device
// description.

#include "game/core/serialize/StreamSerializer.h"
#include "game/platform/Performance.h"
#include "game/platform/Quality.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
// The rewarded-video settings of one ad key (the player environment carries them by key).
class VideoAdRate final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(VideoAdRate, ScriptingObject)
public:
    void Serialize(IStreamSerializer&) override {}
};

class AdvertisingIdentifierService
{
public:
    // The cached advertising identifier; "" until the platform has given one.
    static ScriptRuntime::String get_Identifier();
    static void SetIdentifier(ScriptRuntime::String identifier);
    // Asks the platform; the callback gets the identifier (its text may be empty). This platform
    // has none to ask: the cached one, at once.
    static void GetIdentifier(ScriptRuntime::Delegate<void(ScriptRuntime::String)> callback);
};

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

// The rewarded-video provider (recorded until the ads land).
class VideoAds
{
public:
    static void Initialize(ScriptRuntime::String userId);
    // The ad key of the daily activities' rewarded video.
    static ScriptRuntime::String ActivitiesAdKey();
    static void Precache();
};

// The tutorial-restore analytics event (recorded).
class RestoreTutorial
{
public:
    RestoreTutorial(ScriptRuntime::String address, int64_t realmId, ScriptRuntime::String realmName, int64_t playerId);
    void Send();

private:
    std::string m_Text;
};

void RegisterPlatformClasses(ScriptRuntime::ImageBuilder& image);
}
