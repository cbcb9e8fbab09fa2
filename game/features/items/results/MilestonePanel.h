#pragma once
// MilestonePanel (layer 11): a short notice that a character reached a milestone, with a header for
// the milestone's kind, the character's name and portrait and a message. It closes itself after its
// display time or when dismissed; a notice shown while one stands restarts the time.
//
//   MilestonePanel::Build().CharacterName(name).Message(text).MilestoneType(1).Show();

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
namespace Text
{
class LumitextUI;
}
class ImageRef;
class WebSprite;

class MilestonePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(MilestonePanel, UIPanel)
public:
    static constexpr int32_t kLayer = 11;
    static constexpr int32_t kDefaultType = 3;
    static constexpr float kDefaultDisplayTime = 8.0f;

    class Builder
    {
    public:
        Builder& Message(ScriptRuntime::String text) { m_Message = std::move(text); return *this; }
        Builder& CharacterName(ScriptRuntime::String text) { m_Name = std::move(text); return *this; }
        Builder& CharacterPortrait(ScriptRuntime::Ref<ImageRef> portrait) { m_Portrait = std::move(portrait); return *this; }
        Builder& MilestoneType(int32_t type) { m_Type = type; return *this; }
        Builder& DisplayTime(float seconds) { m_DisplayTime = seconds; return *this; }
        void Show();

    private:
        friend class MilestonePanel;
        explicit Builder(ScriptRuntime::Ref<MilestonePanel> panel) : m_Panel(std::move(panel)) {}
        ScriptRuntime::Ref<MilestonePanel> m_Panel;
        ScriptRuntime::String m_Message, m_Name;
        ScriptRuntime::Ref<ImageRef> m_Portrait;
        int32_t m_Type = kDefaultType;
        float m_DisplayTime = kDefaultDisplayTime;
    };

    // Scene references; each may be absent.
    ScriptRuntime::Ref<Text::LumitextUI> headerText;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> messageText;
    ScriptRuntime::Ref<WebSprite> portrait;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> dismissButton;
    float displayTime = kDefaultDisplayTime;

    int32_t get_Layer() override { return kLayer; }
    // The panel through UIMgr (a builder of no panel shows nothing).
    static Builder Build();
    void CancelCloseCoroutine();
    void DismissPanel();
    bool CloseTimerRunning() const { return m_CloseTimer != nullptr; }

    void OnEnter() override;
    void OnExit() override;

private:
    void StartCloseTimer();
    ScriptRuntime::IEnumeratorRef CloseAfter(float seconds, uint32_t generation);

    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_CloseTimer;
    uint32_t m_TimerGeneration = 0;
};

void RegisterMilestonePanelClasses(ScriptRuntime::ImageBuilder& image);
}
