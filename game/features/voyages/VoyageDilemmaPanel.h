#pragma once
// The dilemma screen (layer 6, the running-voyage screen's layer, which it replaces while open): the
// dilemma with an alert-style entry, up to three options each pictured with a seated crew member of
// the option's skill, the choice sent to the server, its outcome and the reveal of its rewards.
// DilemmaPanelAnimation holds the timing of the entry, the outcome and the locked-option notice.

#include "game/features/voyages/VoyagesRecords.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <array>
#include <functional>

namespace ReravUveruv::UI
{
class Button;
class Text;
}

namespace Game
{
class AlertAnimation;
class WebSprite;

class DilemmaPanelAnimation final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DilemmaPanelAnimation, ReravUveruv::ViroZizuvadez)
public:
    // The entry's marks, from its start.
    static constexpr float kMoveAt = 2.0f, kIntroBAt = 2.5f, kIntroCAt = 2.7f, kRevealAAt = 2.9f, kRevealBAt = 3.0f, kRevealGroupAt = 3.1f;
    // The outcome's and the notice's two steps.
    static constexpr float kStepSeconds = 0.2f;

    ScriptRuntime::Ref<ReravUveruv::GameObject> RevealA, RevealB, RevealGroup, ResolutionFrame;
    ScriptRuntime::Ref<ReravUveruv::GameObject> CurrentAlert;
    ScriptRuntime::Ref<AlertAnimation> Alert;

    ScriptRuntime::IEnumeratorRef DilemmaAnimTimming(ScriptRuntime::Ref<ReravUveruv::GameObject> alertObject,
                                                      ScriptRuntime::Ref<ReravUveruv::GameObject> objectB,
                                                      ScriptRuntime::Ref<ReravUveruv::GameObject> objectC);
    ScriptRuntime::IEnumeratorRef ResolutionAnimTimming(ScriptRuntime::Ref<ReravUveruv::GameObject> objectA,
                                                         ScriptRuntime::Ref<ReravUveruv::GameObject> objectB, std::function<void()> onDone);
    ScriptRuntime::IEnumeratorRef NotifyAnimTimming(ScriptRuntime::Ref<ReravUveruv::GameObject> notice);
    void CancelAnimation();
};

class VoyageDilemmaPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VoyageDilemmaPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    static constexpr int32_t kOptions = 3;
    // The reward reveal's settings.
    static constexpr float kRevealScale = 0.5f, kRevealHold = 1.0f;
    static constexpr int32_t kSpecialRarity = 2; // above it the reveal plays its particles

    template <class T>
    using Slots = std::array<ScriptRuntime::Ref<T>, kOptions>;

    ScriptRuntime::Ref<WebSprite> BackdropImage, MainCrewImage, DilemmaImageA, DilemmaImageB;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> TitleText, BodyText, OutcomeText, SpareText;
    Slots<ReravUveruv::GameObject> OptionRoots;
    Slots<ReravUveruv::UI::Text> OptionTexts;
    Slots<WebSprite> OptionCrewImages;
    Slots<ReravUveruv::UI::Button> LockedOptionButtons;
    ScriptRuntime::Ref<ReravUveruv::GameObject> LockedNotice;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> NoticeCloseButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> AlertObject, IntroObjectB, IntroObjectC;
    ScriptRuntime::Ref<ReravUveruv::GameObject> ResolutionObjectA, ResolutionObjectB;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> ReturnButton;

    ScriptRuntime::Ref<Dilemma> dilemma; // the one shown, from the active voyage on entry
    ScriptRuntime::Ref<DilemmaPanelAnimation> animation;
    // One entry per option index: the crew member pictured with it (null: nobody fits).
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<OwnedCrew>>> PickedCrew;

    int32_t get_Layer() override { return kLayer; }
    void OnEnter() override;
    void OnExit() override;

    void SetupOptions();
    ScriptRuntime::Ref<OwnedCrew> GetCrewForResolution(int32_t option);
    void OptionClicked(int32_t option);
    void TransitionToResolution(int32_t option);
    void ShowRewards();
    void EmptyOptionClicked();
    void CloseNotify();
    void ReturnToLog();
    void PanelClose();

private:
    // The reveal step: the next reward of the list, or the end of the reveal.
    void ShowReward();
    ScriptRuntime::Ref<LootList> m_Reveal;
    ScriptRuntime::Delegate<void()> m_RevealStep;
    uint32_t m_Visit = 0;
};

void RegisterVoyageDilemmaPanelClasses(ScriptRuntime::ImageBuilder& image);
}
