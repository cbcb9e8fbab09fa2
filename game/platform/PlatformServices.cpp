#include "game/platform/PlatformServices.h"

#include "game/core/account/AccessToken.h"
#include "game/platform/QualitySwitches.h"
#include "game/util/StandIns.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>
#include <string>

namespace Game
{
using ScriptRuntime::String;

namespace
{
struct PlatformState
{
    ScriptRuntime::Delegate<void(bool)> onSet;
    String lastLink;
    bool cloudInitialized = false;
};
PlatformState& State()
{
    static PlatformState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_StateReset = (ScriptRuntime::RegisterResetHook("PlatformServices.state", [] { State() = PlatformState(); }), true);
}




ScriptRuntime::Delegate<void(bool)>& KorvoDeeplinks::OnSet() { return State().onSet; }

String KorvoDeeplinks::GetParameter(String name)
{
    const String& link = State().lastLink;
    if (link.IsEmpty() || name.IsNull())
        return String("");
    const std::u16string text(link.Units());
    const size_t query = text.find(u'?');
    if (query == std::u16string::npos)
        return String("");
    size_t start = query + 1;
    const size_t end = text.find(u'#', start) == std::u16string::npos ? text.size() : text.find(u'#', start);
    while (start <= end)
    {
        size_t stop = text.find(u'&', start);
        if (stop == std::u16string::npos || stop > end)
            stop = end;
        const std::u16string pair = text.substr(start, stop - start);
        const size_t equals = pair.find(u'=');
        const std::u16string key = pair.substr(0, equals);
        if (ScriptRuntime::EqualsIgnoringAsciiCase(key, name.Units()))
            return equals == std::u16string::npos ? String("")
                                                  : ReravUveruv::WWW::UnEscapeURL(String(pair.substr(equals + 1)));
        start = stop + 1;
    }
    return String("");
}

void KorvoDeeplinks::Receive(String url)
{
    State().lastLink = url;
    const ScriptRuntime::Delegate<void(bool)> listeners = State().onSet;
    listeners(true);
}

bool CloudOnceDelegate::get_IsCloudInitialized() { return State().cloudInitialized; }

void CloudOnceDelegate::grantAchievement(const ScriptRuntime::String& identifier, ScriptRuntime::Delegate<void(bool)> onComplete)
{
    StandInCalls::Record("CloudOnceDelegate.grantAchievement(" + (identifier.IsNull() ? std::string() : identifier.ToUTF8()) + ")");
    if (onComplete)
        onComplete(true);
}

void CloudOnceDelegate::onCloudLoadComplete(bool)
{
    AccessToken::LoadInstance();
    State().cloudInitialized = true;
}

void RegisterPlatformClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterPerformanceClasses(image);
    RegisterQualityClasses(image);
    RegisterQualitySwitchClasses(image);
    RegisterVideoAdsClasses(image);
    RegisterAdvertisingIdentifierClasses(image);
}

}
