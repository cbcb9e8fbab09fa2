#pragma once
// The game's glue to outside services, as far as start-up uses it so far: the quality-level record
// of the server configuration, the rewarded-video settings of the player environment, the deep
// links, the cloud-save load, and the screen, quality and advertising facts of the device
// description.

#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
// The adaptive quality manager's quality settings; the server configuration carries one, whose
// raw object is kept too (ConfigFromServer::qualityLevelData).
class Level final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Level, ScriptingObject)
public:
    void Serialize(IStreamSerializer&) override {}
};

// The rewarded-video settings of one ad key (the player environment carries them by key).
class VideoAdRate final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(VideoAdRate, ScriptingObject)
public:
    void Serialize(IStreamSerializer&) override {}
};

class ScreenUtl
{
public:
    // The diagonal of the screen in inches (pixels over dots per inch); 0 when the density is unknown.
    static float get_ScreenSizeInches();
    // The screen's dots per inch, or 150 when the device reports below 25 or above 1000 (0, unknown,
    // included).
    static float get_DPI();
    // The diagonal of the screen in inches over get_DPI (an unknown density counts as 150).
    static float CalcDiagonalScreenSize();
};

class QualityManager
{
public:
    // Recorded until the adaptive quality lands.
    static void SetToDefaults();
    // With the screen-size flag set first.
    static void ApplyScreenSize();
    // The screen's resolution as first seen, before any scaling.
    static ReravUveruv::Resolution get_originalResolution();
    // The texture compression variant of the device's bundles ("" where the platform has one only).
    static ScriptRuntime::String GetAndroidCompressionVariant();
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

// The adaptive quality manager: made to exist after the server configuration arrived (recorded
// until it lands).
class PerformanceManager
{
public:
    static void EnsureExists();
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

void RegisterPlatformClasses(ScriptRuntime::ImageBuilder& image);
}
