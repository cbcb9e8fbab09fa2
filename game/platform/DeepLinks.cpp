#include "game/platform/DeepLinks.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/DeepLinks/DeepLinks.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdio>
#include <string_view>

namespace Game
{
using ScriptRuntime::String;

namespace
{
namespace LinkText
{
constexpr const char* kNoLink = "(no link)";
constexpr const char* kStartLine = "Start at ";
constexpr const char* kLinkLine = "Received ";
constexpr const char* kMissingLinkLine = "Received no link at ";
constexpr const char* kQueryLine = "Query ";
constexpr const char* kSeparator = " at ";
constexpr const char* kLineEnd = "\n";
}

struct DeepLinkState
{
    String lastLink; // null: the no-link marker (nothing held across a reset)
    std::string log;
    bool initialized = false;
    ScriptRuntime::Delegate<void(bool)> onSet;
};
DeepLinkState& Links()
{
    static DeepLinkState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_LinksReset = (ScriptRuntime::RegisterResetHook("KorvoDeeplinks", [] {
                                           Links() = DeepLinkState();
                                           DeepLinks::Reset();
                                       }),
                                       true);

void AppendStatusLine(const char* kind, const std::string& subject, bool withSubject)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.7g", (double)ReravUveruv::Time::get_realtimeSinceStartup());
    std::string& log = Links().log;
    log += kind;
    if (withSubject)
        log.append(subject).append(LinkText::kSeparator);
    log.append(seconds).append(LinkText::kLineEnd);
}

std::u16string LowerLink(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = (char16_t)(c - u'A' + u'a');
    return out;
}

// The pieces of the text between every separator, as String.Split gives them.
std::vector<std::u16string_view> SplitLink(std::u16string_view text, char16_t separator)
{
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::u16string_view::npos; start = at + 1)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}
}

ScriptRuntime::Delegate<void(bool)>& KorvoDeeplinks::OnSet() { return Links().onSet; }
void KorvoDeeplinks::add_OnSet(ScriptRuntime::Delegate<void(bool)> listener) { Links().onSet += listener; }
void KorvoDeeplinks::remove_OnSet(ScriptRuntime::Delegate<void(bool)> listener) { Links().onSet -= listener; }

String KorvoDeeplinks::GetParameter(String name)
{
    const std::u16string_view wanted = name.IsNull() ? std::u16string_view() : name.Units();
    AppendStatusLine(LinkText::kQueryLine, name.IsNull() ? std::string() : name.ToUTF8(), true);
    const String link = Links().lastLink;
    if (link.IsNull())
        return String("");
    const std::vector<std::u16string_view> halves = SplitLink(link.Units(), u'?');
    if (halves.size() != 2)
        return String("");
    const std::u16string lowerName = LowerLink(wanted);
    for (std::u16string_view piece : SplitLink(halves[1], u'&'))
    {
        const std::vector<std::u16string_view> parts = SplitLink(piece, u'=');
        if (parts.size() >= 2 && LowerLink(parts[0]) == lowerName)
            return String(std::u16string(parts[1]));
    }
    return String("");
}

void KorvoDeeplinks::KorvoDeeplinks_init(String gameObjectName, String second)
{
    const std::string object = gameObjectName.IsNull() ? std::string() : gameObjectName.ToUTF8();
    const std::string other = second.IsNull() ? std::string() : second.ToUTF8();
    ::KorvoDeeplinks_init(object.c_str(), other.c_str());
}

void KorvoDeeplinks::Receive(String link)
{
    if (!link.IsNull())
    {
        AppendStatusLine(LinkText::kLinkLine, link.ToUTF8(), true);
        Links().lastLink = link;
    }
    else
        AppendStatusLine(LinkText::kMissingLinkLine, std::string(), false);
    const ScriptRuntime::Delegate<void(bool)> listeners = Links().onSet;
    if (listeners)
        listeners(true);
}

String KorvoDeeplinks::StatusLog() { return String(Links().log); }
String KorvoDeeplinks::LastLink() { return Links().lastLink.IsNull() ? String(LinkText::kNoLink) : Links().lastLink; }
bool KorvoDeeplinks::IsInitialized() { return Links().initialized; }

void KorvoDeeplinks::Start()
{
    AppendStatusLine(LinkText::kStartLine, std::string(), false);
    if (ReravUveruv::Application::get_platform() == kIPhonePlatform && !Links().initialized)
        KorvoDeeplinks_init(get_gameObject()->get_name(), String());
    Links().initialized = true;
}

void KorvoDeeplinks::onDeeplink(String link) { Receive(link); }

void RegisterDeepLinkClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<KorvoDeeplinks>("", "KorvoDeeplinks").Messages().Method<&KorvoDeeplinks::onDeeplink>("onDeeplink");
}
}
