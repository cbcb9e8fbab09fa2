#pragma once
// The script side of deep links: the component the deep-link package delivers every opening link
// to (as "onDeeplink"), the last link, the status log and the query-parameter lookup start-up
// reads the server target from.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
// The object the deep-link package delivers to, in the first scene.
inline constexpr const char* kDeepLinksObjectName = "KorvoDeeplinks";

class KorvoDeeplinks final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(KorvoDeeplinks, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kIPhonePlatform = 8;

    // Raised with true after every delivered link (a missing one too).
    static ScriptRuntime::Delegate<void(bool)>& OnSet();
    static void add_OnSet(ScriptRuntime::Delegate<void(bool)> listener);
    static void remove_OnSet(ScriptRuntime::Delegate<void(bool)> listener);

    // The value of the last link's query parameter of that name (names compared ignoring case),
    // as it stands in the link (not unescaped); "" when the link has no single '?', the parameter is
    // missing or has no '=', or no link has arrived.
    static ScriptRuntime::String GetParameter(ScriptRuntime::String name);
    // Calls the package's initialisation with both texts (null passes the empty text).
    static void KorvoDeeplinks_init(ScriptRuntime::String gameObjectName, ScriptRuntime::String second);
    // What onDeeplink does, without a component (tests and the admin command use it).
    static void Receive(ScriptRuntime::String link);

    // The status log: one line per start, link and query.
    static ScriptRuntime::String StatusLog();
    static ScriptRuntime::String LastLink();
    static bool IsInitialized();

    void Start();
    void onDeeplink(ScriptRuntime::String link);
};

void RegisterDeepLinkClasses(ScriptRuntime::ImageBuilder& image);
}
