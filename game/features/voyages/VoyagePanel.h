#pragma once
// A client-only mock-up of the voyage log (layer 6): invented lines from text lists and the
// captain's crew, sliding portraits, a typewriter, small dilemmas with option buttons, random
// slide-up messages of finds and losses, and a countdown to the next line. It sends nothing.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <vector>

namespace Game
{
class LumiTypewriter;
class OwnedCrew;
class WebSprite;

// The prototype's slide-up message of a find or a loss.
class VoyageSlideUpItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VoyageSlideUpItem, ReravUveruv::ViroZizuvadez)
public:
    enum Kind : int32_t
    {
        Find = 0,
        Loss = 1,
        Nothing = 2,
    };
    static constexpr int32_t kFindMin = 100, kFindMax = 9999; // both included
    static constexpr int32_t kLossMin = 1, kLossMax = 49;

    ScriptRuntime::Ref<ReravUveruv::UI::Text> messageTxt;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> messageBackground;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> findClip, lossClip;
    std::vector<ScriptRuntime::String> findNames;
    ScriptRuntime::String message;

    // The kind drawn (kind 2 shows nothing).
    int32_t SetMessage();
    void TurnOffMessage();
};

class VoyagePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VoyagePanel, UIPanel)
public:
    static constexpr float kFirstSlideDelay = 0.2f;
    static constexpr float kSecondSlideDelay = 0.5f;
    static constexpr float kPreviousLineFade = 0.5f;

    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> uiGroup;
    ScriptRuntime::Ref<WebSprite> crewPortraitA;
    ScriptRuntime::Ref<ReravUveruv::GameObject> crewSlideA;
    ScriptRuntime::Ref<WebSprite> crewPortraitB;
    ScriptRuntime::Ref<ReravUveruv::GameObject> crewSlideB;
    ScriptRuntime::Ref<LumiTypewriter> lineTypewriter;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> previousLineTxt; // with a canvas group
    ScriptRuntime::Ref<ReravUveruv::AudioClip> newLineClip, crewEnterClip, dilemmaClip;
    ScriptRuntime::Ref<VoyageSlideUpItem> slideUpItem;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeBtn, detailsBtn, toggleBtn;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> countdownSlider;
    ScriptRuntime::Ref<ReravUveruv::GameObject> miniDilemmaGrp;
    std::vector<ScriptRuntime::Ref<ReravUveruv::UI::Button>> miniDilemmaBtns;
    float lineInterval = 4.0f;
    float dilemmaInterval = 8.0f;
    ScriptRuntime::Ref<OwnedCrew> primarySelectedCrew, secondarySelectedCrew;
    ScriptRuntime::String currentLine, previousLine;
    std::vector<ScriptRuntime::String> soloLines, crewLines, pairLines, dilemmaLines;
    bool countdownRunning = false;
    bool miniDilemma = false;
    float timeLeft = 0;
    float countdownDuration = 0;
    // The kind of the current line (0 to 3).
    int32_t lineKind = 0;

    int32_t get_Layer() override { return 6; }
    void OnEnter() override;
    void OnExit() override;
    void GenerateLineItem();
    void NewLineItem();
    ScriptRuntime::IEnumeratorRef LineItemEnum(int32_t kind);
    void CrewEnter(ScriptRuntime::Ref<ReravUveruv::GameObject> portrait);
    void OnLineItemComplete();
    void SetupMiniDilemma();
    void TeardownMiniDilemma();
    void ResetCountdownTimer();
    void Update();
    void HideToggleUI();
    void ShowToggleUI();
    void TempClose();
    void OpenDetailsPanel();

private:
    void BindToggle(void (VoyagePanel::*action)());

    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_Sequence;
};

void RegisterVoyagePanelClasses(ScriptRuntime::ImageBuilder& image);
}
