#include "game/core/account/panels/EmbeddedFBLoginController.h"

#include "game/core/account/CredentialStore.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"

#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Page = Protocol::SocialLoginPage;

namespace
{
WebView::Browser::PageLoadHandler& PageLoadHandlerSlot()
{
    static WebView::Browser::PageLoadHandler s_Handler;
    return s_Handler;
}
[[maybe_unused]] const bool s_HandlerReset =
    (ScriptRuntime::RegisterResetHook("EmbeddedFBLoginController.handler", [] { PageLoadHandlerSlot() = {}; }), true);

template <size_t N>
void ReadRedirectParameters(std::string_view text, const Page::Parameter (&known)[N], std::vector<RedirectValue>& out)
{
    while (true)
    {
        const size_t end = text.find(Page::kParameterSeparator);
        const std::string_view parameter = text.substr(0, end);
        for (const Page::Parameter& candidate : known)
        {
            if (!parameter.starts_with(candidate.name))
                continue;
            const size_t equals = parameter.find(Page::kValueSeparator);
            if (equals != std::string_view::npos)
            {
                const std::string_view rest = parameter.substr(equals + 1);
                out.push_back({&candidate, std::string(rest.substr(0, rest.find(Page::kValueSeparator)))});
            }
            break;
        }
        if (end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}
} // namespace

RedirectReading ReadSocialLoginRedirect(std::string_view address)
{
    RedirectReading reading;
    if (!address.starts_with(Page::kRedirectAddress))
        return reading;
    reading.redirect = true;
    if (const size_t query = address.find(Page::kQuerySeparator); query != std::string_view::npos)
    {
        // The query ends where a fragment begins.
        const std::string_view rest = address.substr(query + 1);
        ReadRedirectParameters(rest.substr(0, rest.find(Page::kFragmentSeparator)), Page::kQueryParameters, reading.values);
    }
    else if (const size_t fragment = address.find(Page::kFragmentSeparator); fragment != std::string_view::npos)
        ReadRedirectParameters(address.substr(fragment + 1), Page::kFragmentParameters, reading.values);
    return reading;
}

void EmbeddedFBLoginController::Start() { browser = GetComponent<WebView::Browser>(); }

WebView::Browser::PageLoadHandler& EmbeddedFBLoginController::SharedHandler()
{
    if (!PageLoadHandlerSlot())
        PageLoadHandlerSlot() = WebView::Browser::PageLoadHandler::From([](String data) { OnPageLoad(data); });
    return PageLoadHandlerSlot();
}

void EmbeddedFBLoginController::GoToURL()
{
    if (!browser)
        return;
    // Added once, however often the page is opened.
    browser->onPageLoad -= SharedHandler();
    browser->onPageLoad += SharedHandler();
    browser->Navigate(urlInput ? urlInput->get_text() : String(""));
}

void EmbeddedFBLoginController::OnPageLoad(String data)
{
    const Json::Value event = Json::Read(data.IsNull() ? std::string() : data.ToUTF8());
    const Json::Value* address = event.AsDict() ? event.AsDict()->Find(WebView::kAddressMember) : nullptr;
    if (!address || !address->IsText())
        return;
    const RedirectReading reading = ReadSocialLoginRedirect(address->AsText());
    if (!reading.redirect)
        return;
    SecureStore::Store& secure = CredentialStore::Secure();
    for (const RedirectValue& found : reading.values)
        if (found.parameter->secure)
            secure.Set(found.parameter->key, found.value);
        else // a value the preferences cannot hold is dropped, not raised out of the browser's event
            ReravUveruv::PlayerPrefs::TrySetSetString(String(found.parameter->key), String(found.value));
    secure.Save();
    ReravUveruv::PlayerPrefs::Save();
}

void RegisterEmbeddedLoginClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EmbeddedFBLoginController>("", "EmbeddedFBLoginController")
        .Messages()
        .Field("browser", &EmbeddedFBLoginController::browser)
        .Field("urlInput", &EmbeddedFBLoginController::urlInput);
}
}
