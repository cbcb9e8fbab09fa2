#pragma once
// VoyageInfoPanel (layer 6): types out what voyages are and shows a few of the captain's items;
// leaving it goes on to the voyage screen that fits: the running voyage, else the start screen.
//
//   UIMgr::get_Instance()->GotoPanel<VoyageInfoPanel>();

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/ScrollRect.h"

namespace Game
{
class ItemDisplay;
class LumiTypewriter;
class WebSprite;

class VoyageInfoPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VoyageInfoPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;

    ScriptRuntime::Ref<WebSprite> backgroundImage;
    ScriptRuntime::Ref<LumiTypewriter> infoTypewriter;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ItemDisplay>>> sampleItems;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeBtn;
    ScriptRuntime::Ref<ReravUveruv::UI::ScrollRect> infoScroll;

    int32_t get_Layer() override { return kLayer; }
    void OnEnter() override;
    // The close button's handler and the manager's leave. The next screen opens once: its own
    // leave of this panel, from inside, only finishes the exit.
    void OnExit() override;
    void TypeInfoText();

private:
    bool m_Exiting = false;
};

void RegisterVoyageInfoPanelClasses(ScriptRuntime::ImageBuilder& image);
}
