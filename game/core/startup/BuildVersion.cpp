#include "game/core/startup/BuildVersion.h"

#include "game/core/protocol/StartupProtocol.h"

#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/TextAsset.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <charconv>
#include <string>

namespace Game
{
using ScriptRuntime::String;
namespace Startup = Protocol::Startup;

namespace
{
struct Version
{
    String revision;
    String clientVersion;
    int32_t buildNumber = 0;
};
Version& V()
{
    static Version s_Version;
    return s_Version;
}
[[maybe_unused]] const bool s_VersionReset = (ScriptRuntime::RegisterResetHook("BuildVersion", [] { V() = Version(); }), true);

// The text after the marker's first occurrence, cut before its first line feed unless that is its
// first character; false without the marker.
bool AfterMarker(const std::string& text, const char* marker, std::string& value)
{
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return false;
    value = text.substr(at + std::char_traits<char>::length(marker));
    const size_t feed = value.find('\n');
    if (feed != std::string::npos && feed >= 1)
        value.resize(feed);
    return true;
}

std::string TrimEnd(std::string value, const char* characters)
{
    const size_t last = value.find_last_not_of(characters);
    value.resize(last == std::string::npos ? 0 : last + 1);
    return value;
}

std::string Trim(const std::string& value, const char* characters)
{
    const size_t first = value.find_first_not_of(characters);
    return first == std::string::npos ? std::string() : TrimEnd(value.substr(first), characters);
}

// A decimal 32-bit integer with an optional sign, nothing else.
bool ParseDecimal(const std::string& text, int32_t& number)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end || (*begin == '-' && begin + 1 == end))
        return false;
    const auto [stop, error] = std::from_chars(begin, end, number);
    return error == std::errc() && stop == end;
}
}

void BuildVersion::Load()
{
    Version& v = V();
    v.revision = String(Startup::kDefaultRevision);
    v.clientVersion = String(Startup::kLocalBuildMarker);
    v.buildNumber = 1;
    ScriptRuntime::Ref<ReravUveruv::TextAsset> asset =
        ReravUveruv::Resources::Load<ReravUveruv::TextAsset>(String(Startup::kBuildInfoResource));
    if (!asset)
        return;
    const std::string text = asset->get_text().ToUTF8();
    std::string value;
    if (AfterMarker(text, Startup::kRevisionMarker, value))
        v.revision = String(TrimEnd(value, "\r\n"));
    if (AfterMarker(text, Startup::kClientVersionMarker, value))
        v.clientVersion = String(Trim(value, "\r\n "));
    int32_t number = 0;
    if (AfterMarker(text, Startup::kBuildNumberMarker, value) && ParseDecimal(Trim(value, "\r\n "), number))
        v.buildNumber = number;
}

String BuildVersion::get_Revision()
{
    if (V().revision.IsNull())
        Load();
    return V().revision;
}

String BuildVersion::get_ClientVersion()
{
    if (V().clientVersion.IsNull())
        Load();
    return V().clientVersion;
}

int32_t BuildVersion::get_BuildNumber()
{
    if (V().buildNumber == 0)
        Load();
    return V().buildNumber;
}

bool BuildVersion::get_isLocalBuild() { return get_ClientVersion().Units() == String(Startup::kLocalBuildMarker).Units(); }

String BuildVersion::get_localBuildMarker() { return String(Startup::kLocalBuildMarker); }
}
