#pragma once
// The conversation screen: plays a narrative quest screen by screen (the narrator's text and the
// captain's answers) and shows single confirmations (quest intros, scan results, dispute intros).
// Answers go to the server, but the screen follows the quest's known paths at once; it waits only
// while the quest has not started. A failed choice takes the screen back to where it was chosen.

#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ReravUveruv::UI
{
class Button;
}

namespace Game
{
class DisputeFactionItem;
class Dispute;
class ImageRef;
class NarrativeQuest;
class NarrativeResponse;
class NarrativeText;
class NetMsgResponse;
class Reward;
class RewardScrollView;
class WebSprite;
namespace Text
{
class LumitextUI;
}

using QuestRewards = ScriptRuntime::List<ScriptRuntime::Ref<Reward>>;

// The walked path of a narrative visit and the quest's known continuations. A step is a screen id,
// the choice separator and the answer's index; steps are joined by the step separator. A `paths`
// entry is a walked path, the step separator, the next screen's id and a comma, maybe more steps
// after: the choice separator is that comma, so every entry that continues a path names the same
// next screen.
namespace NarrativePaths
{
inline constexpr char kChoiceSeparator[] = ",";
inline constexpr char kStepSeparator = ';';
inline constexpr char kEntryEnd = ',';

void AppendStep(std::string& path, std::string_view screenId, int32_t index);

struct Next
{
    int32_t matches = 0;
    std::string screenId; // of the last matching entry
    bool unterminated = false; // that entry has no comma after the id
};
// Every entry longer than the path that starts with it counts; the last one names the next screen:
// its text after the path and one further character, up to the next comma.
Next FindNext(const ScriptRuntime::List<ScriptRuntime::String>* paths, std::string_view path);
// The answer a screen id names at that place among its answers; none when the id names no screen
// of the quest, lacks the place or names an answer the screen does not have.
ScriptRuntime::Ref<NarrativeResponse> ResponseAt(const NarrativeQuest& quest, const ScriptRuntime::String& screenId, int32_t index);
// Whether the id has the screen pattern (an empty id names the first screen).
bool NamesAScreen(const ScriptRuntime::String& screenId);
}

// A confirmation the screen shows with one confirm button and optional rewards.
class ConfirmContext final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ConfirmContext, ScriptingObject)
public:
    ScriptRuntime::Ref<ImageRef> portrait;
    ScriptRuntime::String narrator; // empty: no name box and no voice
    ScriptRuntime::String text;
    ScriptRuntime::String confirmText;
    ScriptRuntime::Delegate<void()> onConfirm; // runs after the panel closed
    ScriptRuntime::Ref<QuestRewards> rewards;
    ScriptRuntime::String voiceOver;
};

// One answer button: its label, the reward strip of the short form and the faction points.
class NarrativeOptionButton final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(NarrativeOptionButton, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<Text::LumitextUI> label;
    ScriptRuntime::Ref<RewardScrollView> rewardStrip;
    ScriptRuntime::Ref<DisputeFactionItem> factionPoints;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> group;
    bool showingParaphrase = false;

    void Reset();
    // The first faction-points reward, shown against its faction of the dispute; none: nothing.
    void ShowDisputePoints(const ScriptRuntime::Ref<Dispute>& dispute, const ScriptRuntime::Ref<QuestRewards>& rewards);
};

class MissionResponsePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(MissionResponsePanel, UIPanel)
public:
    static constexpr int32_t kLayer = 8;
    static constexpr int32_t kVoiceChannel = 1;
    static constexpr char kCaptainLabelKey[] = "narrative_captain_label";
    static constexpr char kCaptainPicture[] = "portraits/captain";
    static constexpr char kCaptainAtlas[] = "portraits";

    // The screen's widgets.
    class UIElements final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(UIElements, ScriptingObject)
    public:
        ScriptRuntime::Ref<Text::LumitextUI> bodyText, narratorName, confirmLabel;
        ScriptRuntime::Ref<WebSprite> portraitImage;
        ScriptRuntime::Ref<ReravUveruv::GameObject> rewardsArea, factionArea, continueArea, confirmArea, optionsArea, hiddenA, hiddenB;
        ScriptRuntime::Ref<RewardScrollView> confirmRewards;
        ScriptRuntime::Ref<DisputeFactionItem> factionItem;
        ScriptRuntime::Ref<ReravUveruv::UI::Button> continueButton, confirmButton, closeButton, tapArea;
        ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<NarrativeOptionButton>>> optionButtons;
    };

    ScriptRuntime::Ref<NarrativeQuest> quest;
    ScriptRuntime::Ref<ConfirmContext> confirmContext;
    ScriptRuntime::Delegate<void()> onClose;
    ScriptRuntime::String currentScreenId;
    std::string path;
    ScriptRuntime::String voiceOver;
    bool awaitingResponse = false;
    int32_t pendingChoice = -1;
    int32_t revealedChoice = -1;
    ScriptRuntime::Ref<UIElements> elements;

    static void ShowNarrative(ScriptRuntime::Ref<NarrativeQuest> quest, ScriptRuntime::Delegate<void()> onClose);
    static void ShowConfirm(ScriptRuntime::Ref<ConfirmContext> context);

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void PlayVoiceOver();
    void StopVoiceOver();
    void OnButtonClick(int32_t index);
    void ProcessNextScreen();
    void OnNarrativeResponseReceived();
    void OnQuestChanged();

private:
    void PrepareUI();
    void ToUI();
    void SetNarrator(const ScriptRuntime::String& text, const ScriptRuntime::String& narrator, const ScriptRuntime::Ref<ImageRef>& portrait,
                     const ScriptRuntime::String& voice);
    void SetConfirm(const ScriptRuntime::String& label, const ScriptRuntime::Ref<QuestRewards>& rewards);
    void ShowContinue();
    void SendQuestChoice(int32_t index);
    void OnChoiceFailed(int32_t visit, const ScriptRuntime::String& screenId, const std::string& pathBefore,
                        const ScriptRuntime::Ref<NetMsgResponse>& response);
    void RevealFullText(int32_t index);
    void NextScreen(int32_t index);
    void PlayEnterAnimation();
    // The quest's text does not fit its screens: logged, and the visit ends through onClose.
    void CloseOnDataError(const std::string& what);
    void Finish(bool continueMission);
    void SetButtonsInteractable(bool value);
    ScriptRuntime::Ref<NarrativeResponse> ShownResponse(int32_t index) const;

    ScriptRuntime::Delegate<void()> m_QuestChanged;
    bool m_Subscribed = false;
    int32_t m_Visit = 0; // counts visits, so a late answer of an earlier one is ignored
};

void RegisterMissionResponseClasses(ScriptRuntime::ImageBuilder& image);
// The screen's part fields (after the classes they hold).
void RegisterMissionResponsePanelFields();
}
