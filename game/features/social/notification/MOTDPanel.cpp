#include "game/features/social/notification/MOTDPanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/features/social/Social.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "Runtime/ScriptApi/Application.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
Ref<MOTD> MotdCurrent()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->motd : nullptr;
}
bool MotdHasText(const String& text) { return !text.IsNull() && !text.IsEmpty(); }
void MotdSetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text.IsNull() ? String("") : text);
}
}

void MOTDPanel::Start()
{
    if (!bannerButton)
        return;
    const ScriptRuntime::WeakRef<MOTDPanel> weak(this);
    bannerButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<MOTDPanel> panel = weak.Lock(); panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
            panel->OnBannerClicked();
    }));
}

void MOTDPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (closeButton)
    {
        const ScriptRuntime::WeakRef<MOTDPanel> weak(this);
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<MOTDPanel> panel = weak.Lock(); panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
                panel->Close();
        }));
    }
    const Ref<MOTD> message = MotdCurrent();
    MotdSetLabel(titleText, message ? message->title : String());
    MotdSetLabel(bodyText, message ? message->body : String());
    const bool banner = message && message->banner;
    if (bannerImage)
    {
        bannerImage->set_ImageRef(banner ? message->banner : nullptr);
        bannerImage->get_gameObject()->SetActive(banner);
    }
    if (bannerButton)
        bannerButton->set_interactable(banner && MotdHasText(message->url));
}

void MOTDPanel::OnExit()
{
    UIPanel::OnExit();
    if (onPanelExit)
        onPanelExit();
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return; // an exit listener destroyed the panel
    MotdSetLabel(titleText, String(""));
    MotdSetLabel(bodyText, String(""));
    if (bannerImage)
        bannerImage->set_ImageRef(nullptr);
    if (closeButton)
        closeButton->get_onClick()->RemoveAllListeners();
}

void MOTDPanel::OnBannerClicked()
{
    if (const Ref<MOTD> message = MotdCurrent(); message && MotdHasText(message->url))
        ReravUveruv::Application::OpenURL(message->url);
}

void MOTDPanel::OnBannerClickedWebGl()
{
    if (const Ref<MOTD> message = MotdCurrent(); message && MotdHasText(message->url))
        ReravUveruv::Application::ExternalEval(String(WebOpenScript(message->url.ToUTF8())));
}

std::string MOTDPanel::WebOpenScript(const std::string& url)
{
    std::string script = Protocol::MessageOfTheDay::kWebOpenScript;
    const size_t slot = script.find("{0}");
    // A JSON string literal is a valid script string: quotes, backslashes and controls escaped.
    std::string quoted = Json::Write(Json::Value::FromText(std::string_view(url)));
    // Keep a closing tag or line separators out of the page's script as well.
    for (size_t at = 0; (at = quoted.find('/', at)) != std::string::npos; at += 2)
        quoted.replace(at, 1, "\\/");
    script.replace(slot, 3, quoted);
    return script;
}

void RegisterMOTDPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MOTDPanel>("", "MOTDPanel")
        .Method<&MOTDPanel::Start>("Start")
        .Field("closeButton", &MOTDPanel::closeButton)
        .Field("titleText", &MOTDPanel::titleText)
        .Field("bodyText", &MOTDPanel::bodyText)
        .Field("bannerImage", &MOTDPanel::bannerImage)
        .Field("bannerButton", &MOTDPanel::bannerButton);
}
}
