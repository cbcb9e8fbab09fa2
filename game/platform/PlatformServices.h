#pragma once
// The game's glue to outside services, as far as start-up uses it so far: the quality-level record
// of the server configuration, the deep links and the cloud-save load.

#include "game/core/serialize/StreamSerializer.h"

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
};

void RegisterPlatformClasses(ScriptRuntime::ImageBuilder& image);
}
