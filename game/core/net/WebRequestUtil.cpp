#include "game/core/net/WebRequestUtil.h"

#include "game/core/protocol/PlatformProtocol.h"

#include <charconv>
#include <regex>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Web = Protocol::Web;

String WebRequestUtil::ToQueryString(const Ref<QueryParameters>& parameters)
{
    if (!parameters)
        return String("");
    std::string text;
    bool first = true;
    for (const auto& entry : *parameters)
    {
        std::string item = Web::kQueryPairFormat;
        const std::string name = ReravUveruv::WWW::EscapeURL(entry.key).ToUTF8();
        const std::string value = ReravUveruv::WWW::EscapeURL(entry.value.IsNull() ? String("") : entry.value).ToUTF8();
        item.replace(item.find("{1}"), 3, value);
        item.replace(item.find("{0}"), 3, name);
        if (!first)
            text += Web::kQuerySeparator;
        text += item;
        first = false;
    }
    return String(text);
}

bool WebRequestUtil::IsDefinedStatusCode(int32_t code)
{
    return code == 100 || code == 101 || (code >= 200 && code <= 206) || (code >= 300 && code <= 307) ||
           (code >= 400 && code <= 417) || (code >= 500 && code <= 505);
}

int32_t WebRequestUtil::GetStatusCode(const Ref<ReravUveruv::WWW>& www)
{
    String line;
    if (www->get_responseHeaders()->TryGetValue(String(Web::kStatusHeader), line) && !line.IsNull())
    {
        static const std::regex s_Pattern(Web::kStatusCodePattern);
        const std::string text = line.ToUTF8();
        std::smatch match;
        if (std::regex_search(text, match, s_Pattern))
        {
            const std::string digits = match[1].str();
            int32_t code = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
            if (error == std::errc() && end == digits.data() + digits.size() && IsDefinedStatusCode(code))
                return code;
        }
    }
    return www->get_error().IsEmpty() ? 200 : 503;
}

HttpStatusClass WebRequestUtil::GetStatus(int32_t code)
{
    if (code == 100 || code == 101)
        return HttpStatusClass::Informational;
    if (code >= 200 && code <= 206)
        return HttpStatusClass::Success;
    if ((code >= 300 && code <= 305) || code == 307)
        return HttpStatusClass::Redirection;
    if (code >= 400 && code <= 417)
        return HttpStatusClass::ClientError;
    if (code >= 500 && code <= 505)
        return HttpStatusClass::ServerError;
    return HttpStatusClass::Other;
}
}
