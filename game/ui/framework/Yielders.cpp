#include "game/ui/framework/Yielders.h"

#include "game/core/protocol/LocalisationProtocol.h"
#include "game/ui/framework/PreferenceMessages.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <unordered_map>

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
struct Waits
{
    Ref<ReravUveruv::WaitForEndOfFrame> endOfFrame;
    Ref<ReravUveruv::WaitForFixedUpdate> fixedUpdate;
    std::unordered_map<float, Ref<ReravUveruv::WaitForSeconds>> seconds = std::unordered_map<float, Ref<ReravUveruv::WaitForSeconds>>(20);
};
Waits& Shared()
{
    static Waits* s_Waits = [] {
        ScriptRuntime::RegisterResetHook("Yielders.waits", [] { Shared() = Waits(); });
        return new Waits();
    }();
    return *s_Waits;
}
}

Ref<ReravUveruv::WaitForEndOfFrame> Yielders::get_EndOfFrame()
{
    Waits& waits = Shared();
    if (!waits.endOfFrame)
        waits.endOfFrame = ScriptRuntime::New<ReravUveruv::WaitForEndOfFrame>();
    return waits.endOfFrame;
}

Ref<ReravUveruv::WaitForFixedUpdate> Yielders::get_FixedUpdate()
{
    Waits& waits = Shared();
    if (!waits.fixedUpdate)
        waits.fixedUpdate = ScriptRuntime::New<ReravUveruv::WaitForFixedUpdate>();
    return waits.fixedUpdate;
}

Ref<ReravUveruv::WaitForSeconds> Yielders::Seconds(float seconds)
{
    Ref<ReravUveruv::WaitForSeconds>& wait = Shared().seconds[seconds];
    if (!wait)
        wait = ReravUveruv::WaitForSeconds::Create(seconds);
    return wait;
}

void PreferenceMessages::ChangeLanguage(ScriptRuntime::String language, CallbackDelegate success, CallbackDelegate failure)
{
    namespace P = Protocol::LanguagePreference;
    Ref<ScriptRuntime::Array<ScriptRuntime::String>> kvp = ScriptRuntime::NewArray<ScriptRuntime::String>(4);
    (*kvp)[0] = ScriptRuntime::String(P::kLanguageKey);
    (*kvp)[1] = language;
    (*kvp)[2] = ScriptRuntime::String(P::kApplyKey);
    (*kvp)[3] = ScriptRuntime::String(P::kApplyValue);
    NetMsg::Send(ScriptRuntime::String(P::kPath), NetMsg::kPost, success, failure, kvp);
}
}
