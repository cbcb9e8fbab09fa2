#pragma once
// The message of the day's panel (layer 6): the account's message title and body, its banner and
// the banner's link.

#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace ReravUveruv::UI
{
class Button;
class Image;
}
namespace Game
{
namespace Text
{
class LumitextUI;
}
class WebSprite;

class MOTDPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(MOTDPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton; // may be none
    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<Text::LumitextUI> bodyText;
    ScriptRuntime::Ref<WebSprite> bannerImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> bannerButton;
    ScriptRuntime::Delegate<void()> onPanelExit;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    // Opens the message's link with the operating system; nothing without one.
    void OnBannerClicked();
    // Asks the hosting web page to open the link (the link travels as a quoted string value).
    void OnBannerClickedWebGl();
    // The script text the web build evaluates for the link.
    static std::string WebOpenScript(const std::string& url);
};

void RegisterMOTDPanelClasses(ScriptRuntime::ImageBuilder& image);
}
