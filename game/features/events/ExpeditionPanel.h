#pragma once
// The screen of an expedition's current phase: its texts and image, the special crew and the vote,
// and the button that pays one expedition ticket for an attempt at the phase opened.
//
//     ExpeditionPanel::Open(content, event);   // from the content, when no attempt runs

#include "game/features/events/EventsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Text.h"

#include <cstdint>

namespace Game
{
class BuyButton;
class EventsPanelHeader;
class WebSprite;

class ExpeditionPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ExpeditionPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    static constexpr int32_t kAttemptCost = 1;
    using UIPanel::Open;

    ScriptRuntime::Ref<ReravUveruv::UI::Text> specialCrewText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> voteText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> voteGroup;
    ScriptRuntime::Ref<BuyButton> beginButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> panelText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> descriptionText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> rulesText;
    ScriptRuntime::Ref<WebSprite> image;
    ScriptRuntime::Ref<GameEvent> gameEvent;
    ScriptRuntime::Ref<ExpeditionContent> content;
    int32_t openedPhaseIndex = 0;

    int32_t get_Layer() override { return kLayer; }
    // The registered panel given the content and event, the opened phase captured, entered.
    static void Open(ScriptRuntime::Ref<ExpeditionContent> shown, ScriptRuntime::Ref<GameEvent> event);
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnBack();
    void OnEngageClick();
    void StartAttempt();
    void OnStartSuccess();
    ScriptRuntime::Ref<EventsPanelHeader> get_Header();
};

void RegisterExpeditionPanelClasses(ScriptRuntime::ImageBuilder& image);
}
