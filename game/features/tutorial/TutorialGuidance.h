#pragma once
// What the tutorial shows on screen: the mask panel (layer 10), four strips that cover and block
// the screen around a rectangular hole over the target a tutorial id names, following the target
// every frame; the highlight on a target (TutorialHighlight.h); and the tooltip panel
// (layer 11), either a character dialogue (portrait, name, text, continue) or a small tooltip
// placed at a screen position with a message and an instruction; the subtitles panel
// (NPESubtitlesPanel.h).

#include "game/features/tutorial/NPESubtitlesPanel.h"
#include "game/features/tutorial/TutorialHighlight.h"
#include "game/ui/framework/UIPanel.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <array>

namespace ReravUveruv::UI
{
class CanvasScaler;
}

namespace Game
{
namespace Text
{
class LumitextUI;
}
class UIPulse;
class WebSprite;

class TutorialMaskPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(TutorialMaskPanel, UIPanel)
public:
    using RectRef = ScriptRuntime::Ref<ReravUveruv::RectTransform>;
    using Corners = std::array<ReravUveruv::Vector3, 4>; // bottom-left, top-left, top-right, bottom-right
    static constexpr int32_t kLayer = 10;
    // A corner counts as moved from this squared distance on.
    static constexpr float kMovedSquaredDistance = 1e-10f;
    static constexpr float kVisibleAlpha = 0.5f;

    // Each strip's pivot and anchors are its bottom-left corner: its position is that corner and its
    // size delta its width and height.
    RectRef TopMask;
    RectRef RightMask;
    RectRef LeftMask;
    RectRef BottomMask;
    ScriptRuntime::String TargetId;
    RectRef TargetRect;
    ScriptRuntime::Ref<ReravUveruv::Camera> TargetCamera;
    Corners MaskCorners{};
    Corners CurrentCorners{};
    Corners PreviousCorners{};
    Corners ScaledCorners{};
    bool MaskVisible = false;
    bool TargetWarned = false;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void Update();
    // Null masks the whole screen.
    void SetTarget(const ScriptRuntime::String& tutorialId);
    void MaskAll();
    void TryAcquireTarget();
    void CheckForMaskUpdate(bool force);
    void UpdateMask();
    void OnExit() override;
    // The strips at alpha 0.5 or 0 (they block touches either way); the new MaskVisible.
    bool ToggleVisible();
    static void ClampToScreen(Corners& corners, float scale);
    static void SetImageAlpha(const RectRef& transform, float alpha);

    // How many times the strips were laid out.
    int32_t get_MaskUpdates() const { return m_MaskUpdates; }

private:
    void FindLayoutParts();

    ScriptRuntime::Ref<ReravUveruv::UI::CanvasScaler> m_Scaler;
    RectRef m_Rect;
    ScriptRuntime::Ref<ScriptRuntime::Array<ReravUveruv::Vector3>> m_CornerBuffer;
    int32_t m_MaskUpdates = 0;
};

class TutorialTooltipPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(TutorialTooltipPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 11;
    static constexpr int32_t kVoiceChannel = 1;
    using Action = ScriptRuntime::Delegate<void()>;

    class Builder
    {
    public:
        explicit Builder(ScriptRuntime::Ref<TutorialTooltipPanel> panel) : m_Panel(std::move(panel)) {}
        Builder& UseDialog();
        Builder& PlayVO(const ScriptRuntime::String& sound);
        Builder& Message(const ScriptRuntime::String& text);
        Builder& Instruction(const ScriptRuntime::String& text);
        Builder& Position(ReravUveruv::Vector2 position);
        Builder& CharacterName(const ScriptRuntime::String& text);
        Builder& CharacterPortrait(const ScriptRuntime::Ref<ImageRef>& image);
        Builder& OnContinue(Action callback);
        // Nothing without a registered panel.
        void Show();

        // -1 for a component of 1 or more, +1 for 0 or less, 0 between.
        static ReravUveruv::Vector2 GetPaddingMultiplier(ReravUveruv::Vector2 position);

    private:
        ScriptRuntime::Ref<TutorialTooltipPanel> m_Panel;
        ScriptRuntime::String m_Message{""};
        ScriptRuntime::String m_Instruction{""};
        ReravUveruv::Vector2 m_Position{};
        ScriptRuntime::Ref<ImageRef> m_Portrait;
        ScriptRuntime::String m_CharacterName{""};
        Action m_OnContinue;
        ScriptRuntime::String m_VoiceOver;
        bool m_Dialog = false;
    };

    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> TooltipGroup;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> TooltipBox;
    ScriptRuntime::Ref<Text::LumitextUI> TooltipMessageText;
    ScriptRuntime::Ref<Text::LumitextUI> InstructionText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> DialogGroup;
    ScriptRuntime::Ref<Text::LumitextUI> DialogMessageText;
    ScriptRuntime::Ref<Text::LumitextUI> CharacterNameText;
    ScriptRuntime::Ref<WebSprite> PortraitImage;
    ScriptRuntime::Ref<ReravUveruv::GameObject> DialogOnlyObject;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> ContinueButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> ScreenButton;
    ReravUveruv::Vector2 Padding{};
    Action continueCallback;

    int32_t get_Layer() override { return kLayer; }
    // A builder over the panel registered with the UI manager.
    static Builder Build();
    void Start();
    void OnContinue();
    void OnEnter() override;
    void OnExit() override;
    const ScriptRuntime::String& get_vo_bundle() const { return m_VoBundle; }
    void set_vo_bundle(const ScriptRuntime::String& value) { m_VoBundle = value; }

    // The screen button: a click of the continue button, in dialogue mode only.
    void OnScreenClick();

private:
    ScriptRuntime::String m_VoBundle;
};

// With the guiding, element, flow and store commands and the enter conditions
// (TutorialTooltipCommands.h, TutorialElementCommands.h, TutorialFlowCommands.h,
// TutorialStoreCommands.h, TutorialEnterConditions.h).
void RegisterTutorialGuidanceClasses(ScriptRuntime::ImageBuilder& image);
}
