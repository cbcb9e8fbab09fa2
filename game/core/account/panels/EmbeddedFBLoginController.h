#pragma once
// The social network's login page in the embedded browser. The page finally redirects to a fixed
// address carrying the outcome: an error in its query, or the implicit grant's result in its
// fragment. The controller keeps what it finds: the access token in the secure store, the other
// values under their preference keys. Nothing else of the game reads them.

#include "game/core/protocol/AccountProtocol.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/WebView/WebView.h"

#include <string>
#include <string_view>
#include <vector>

namespace ReravUveruv::UI
{
class InputField;
}

namespace Game
{
struct RedirectValue
{
    const Protocol::SocialLoginPage::Parameter* parameter;
    std::string value;
};

struct RedirectReading
{
    // The address is the redirect address (else nothing is read and nothing saved).
    bool redirect = false;
    std::vector<RedirectValue> values;
};

// The values of a redirect address: the query's parameters (up to a fragment) when it has a query,
// else the fragment's. A parameter counts when it begins with a known name (the first in table order);
// its value is the text after its first "=" up to the next; one without "=" is skipped.
RedirectReading ReadSocialLoginRedirect(std::string_view address);

class EmbeddedFBLoginController final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EmbeddedFBLoginController, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<WebView::Browser> browser;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> urlInput;

    // Takes the browser of the same object.
    void Start();
    // Adds the shared page-load handler to the browser's event and opens the input's address.
    void GoToURL();
    // The shared handler: data that is not a JSON object with a text address does nothing.
    static void OnPageLoad(ScriptRuntime::String data);
    static WebView::Browser::PageLoadHandler& SharedHandler();
};

void RegisterEmbeddedLoginClasses(ScriptRuntime::ImageBuilder& image);
}
