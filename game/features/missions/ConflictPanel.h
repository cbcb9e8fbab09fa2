#pragma once
// The screen on which a started conflict is played: the away team as crew cards, the challenges
// offered next as buttons, the tree behind them, the reward tally and the stage text. A crew member
// is assigned to a challenge by a tap on its card and then on a button, or by dragging the card onto
// a button; the server resolves the choice, the result card plays it, the next stage is offered,
// and the last challenge of a path completes the conflict and hands over to the rewards screen.
//
// The flow is one state machine (ConflictScreenState) with one transition table; the button
// animation and the choice's answer join through queuedSelection, in either order.

#include "game/features/crew/CrewTypes.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ReravUveruv
{
class AudioClip;
class CanvasGroup;
class Sprite;
namespace UI
{
class Button;
}
}

namespace Tween
{
class Sequence;
}

namespace Game
{
class Challenge;
class ChallengeNodeField3d;
class ConflictButton;
class ConflictChallengeResult;
class ConflictProgress;
class ChallengeResult;
class Crew;
class CrewCard;
class DropTarget;
class ExpeditionContent;
class Mission;
class NetMsgResponse;
class OwnedCrew;
class Rewards;
class RewardsTally;
namespace Text
{
class LumitextUI;
}

namespace ConflictScreenTexts
{
inline constexpr char kResignTitleKey[] = "CONFLICT_RESIGN_TITLE";
inline constexpr char kResignMessageKey[] = "CONFLICT_RESIGN_MESSAGE";
inline constexpr char kResignConfirmKey[] = "CONFLICT_RESIGN_CONFIRM";
inline constexpr char kChosenVoiceSuffix[] = "_challenge";
inline constexpr char kChallengeChosenEvent[] = "conflict_challenge_chosen";
inline constexpr char kStageKey[] = "stage";
}

// The outcome of a choice request that arrived while the button animation still ran.
struct QueuedSelectionHandler
{
    bool success = false;
    int32_t challengeId = 0;
};

enum class ConflictScreenState : int32_t
{
    Closed,
    Choosing,   // buttons shown, cards interactive
    Selecting,  // cards and buttons locked, the button animation and the choice request under way
    Rolling,    // the result card plays the attempt
    Completing, // the completion request in flight
    Resigning,  // the resign request in flight
};

enum class ConflictScreenEvent : int32_t
{
    Entered,            // entered with challenges to offer
    EnteredAtEnd,       // entered after the last challenge of a path was rolled
    Chosen,             // a crew member assigned to a challenge
    SelectionSucceeded, // animation and answer both there, the result known
    SelectionFailed,    // the request failed, or its answer named no result
    RollDone,           // the result card left and the challenge has children
    RollDoneAtEnd,      // the result card left at the end of a path
    ResignConfirmed,
    ResignFailed,
    Exited,
};

const char* StateName(ConflictScreenState state);

class ConflictPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ConflictPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kAutoDragSeconds = 0.5f;
    static constexpr float kDebuffRefreshDelay = 0.5f;
    static constexpr int32_t kShownStages = 8;
    static constexpr float kStageCameraStep = 0.125f;

    using UIPanel::Open;
    // Stores the conflict and where to return, then opens the registered panel (after fetching the
    // conflict's mission with the interface locked, when it names one). The registered panel, else
    // none (logged).
    static ScriptRuntime::Ref<UIPanel> Open(ScriptRuntime::Ref<ConflictProgress> conflict, ScriptRuntime::Ref<QuestContext> context);

    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    std::vector<ScriptRuntime::Ref<CrewCard>> crewCards;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> choiceGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> choiceRoot;
    ScriptRuntime::Ref<ConflictChallengeResult> challengeResult;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ConflictProgress> progress;
    std::vector<ScriptRuntime::Ref<ConflictButton>> challengeButtons;
    // The cards and buttons as a written scene carries them; Start takes them when the lists
    // above are empty.
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<CrewCard>>> crewCardList;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ConflictButton>>> challengeButtonList;
    ScriptRuntime::Ref<ReravUveruv::GameObject> stageTextRoot;
    ScriptRuntime::Ref<Text::LumitextUI> stageText;
    ScriptRuntime::Ref<RewardsTally> rewardsTally;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> music;
    ScriptRuntime::Ref<ChallengeNodeField3d> nodeField;
    // One icon per skill, each named by the skill's name.
    std::vector<ScriptRuntime::Ref<ReravUveruv::Sprite>> skillIcons;
    ScriptRuntime::Ref<QuestContext> questContext;
    ScriptRuntime::Ref<Mission> mission;

    // Modifiers announced and not yet shown on the tree: challenge id and summed value, in the
    // order first announced.
    std::vector<std::pair<int32_t, int32_t>> queuedModifiers;
    ScriptRuntime::Ref<Crew> selectedCrew;
    int32_t currentStage = -1;
    std::map<int32_t, std::vector<std::function<void()>>> stageWaiters;
    bool dragging = false;
    ScriptRuntime::Ref<OwnedCrew> lastCrew;
    std::shared_ptr<Tween::Sequence> selectionSequence;
    std::optional<QueuedSelectionHandler> queuedSelection;
    std::map<const DropTarget*, ScriptRuntime::Ref<ConflictButton>> buttonsByTarget;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void Update();
    void OnDestroy() override;

    ConflictScreenState get_State() const { return state; }
    // The challenges the buttons offer now (highest row first).
    const std::vector<ScriptRuntime::Ref<Challenge>>& get_Offered() const { return offered; }

    void SetNodeFieldVisible(bool visible, bool pushRendering, bool selectionView, int32_t stageCount);
    void SetCameraPosition(bool selectionView, int32_t stageCount);
    ScriptRuntime::Ref<ReravUveruv::Sprite> FindSkillIcon(const ScriptRuntime::String& name) const;
    ScriptRuntime::Ref<ReravUveruv::Sprite> FindSkillIcon(Skill skill) const;
    // The registered panel's icon of the skill; none without a panel.
    static ScriptRuntime::Ref<ReravUveruv::Sprite> SkillIconOf(Skill skill);
    // The expedition content of the conflict's mission, when it is an expedition.
    ScriptRuntime::Ref<ExpeditionContent> FindExpedition() const;
    void UpdateTally();
    void OnModifierAdded(int32_t challengeId, int32_t value);
    const std::vector<std::pair<int32_t, int32_t>>& GetQueuedModifiers() const { return queuedModifiers; }
    // Every non-zero sum with a node on the tree shows its arrow; the queue is emptied.
    void FlushModifiers();
    bool IsCrewSelected() const { return bool(selectedCrew); }
    // Runs the callback when the stage completes (at once for a stage already completed).
    void WaitForStageComplete(int32_t stage, std::function<void()> callback);

    // The flow's steps.
    void AddCrewCardListener(size_t index);
    void AddConflictButtonListener(size_t index);
    void SetDraggingEnabled(bool enabled, const ScriptRuntime::Ref<CrewCard>& except);
    void SetSelectedCrew(const ScriptRuntime::Ref<Crew>& crew);
    void UpdateButtonCardSlots(const ScriptRuntime::Ref<Crew>& crew);
    void UpdateCrewCards();
    void UpdateTiredCrew();
    void ResetAllCrewCards(bool initial);
    void ShowChallengeButtons(bool initial, const std::vector<ScriptRuntime::Ref<Challenge>>& challenges);
    void SetStageText(const ScriptRuntime::String& text);
    void SelectCrewForChallenge(const ScriptRuntime::Ref<Crew>& crew, const ScriptRuntime::Ref<Challenge>& challenge);
    void OnButtonSequenceComplete();
    void OnChallengeResults(const ScriptRuntime::Ref<NetMsgResponse>& response, int32_t challengeId, int32_t stage);
    void OnChallengeError(const ScriptRuntime::Ref<NetMsgResponse>& response, int32_t challengeId);
    void OnChallengeSelectionComplete(bool success, int32_t challengeId);
    void ShowRoll(const ScriptRuntime::Ref<ChallengeResult>& result);
    void OnRollComplete(const ScriptRuntime::Ref<ChallengeResult>& result);
    void OnStageComplete(int32_t stage);
    void OnConflictCompleteResponse(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void Restart();
    void RestartAtMastery(int32_t level);
    void OnClose();

    // The crew card showing the crew member, else none.
    ScriptRuntime::Ref<CrewCard> FindCard(const ScriptRuntime::Ref<Crew>& crew) const;
    // The transition table's target for the event in the state; none when the event does not apply.
    static std::optional<ConflictScreenState> NextStateFor(ConflictScreenState from, ConflictScreenEvent event);

private:
    // Moves along the table; false (logged) when the event does not apply in the current state.
    bool Fire(ConflictScreenEvent event);
    void SendComplete();
    void SetChoiceInteractable(bool interactable);
    void OnResignConfirmed(ScriptRuntime::Ref<QuestContext> context);

    ConflictScreenState state = ConflictScreenState::Closed;
    ConflictScreenState stateBeforeResign = ConflictScreenState::Closed;
    // The challenges offered when the choice was made: offered again after a failed request.
    std::vector<ScriptRuntime::Ref<Challenge>> offered;
    int32_t pendingChallengeId = 0;
    bool started = false;
    bool renderingPushed = false;
    ConflictProgress* subscribedTo = nullptr;
    ScriptRuntime::Delegate<void(int32_t, int32_t)> modifierHandler;
};

// The panel above the conflict screen (layer 8); it has no behaviour of its own.
class ConflictOverlay final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ConflictOverlay, UIPanel)
public:
    static constexpr int32_t kLayer = 8;
    int32_t get_Layer() override { return kLayer; }
};

// The completion's answer for the rewards screen: the quest rewards and the completion of the
// level played.
class ConflictCompleteResponse final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ConflictCompleteResponse, ScriptingObject)
public:
    ScriptRuntime::Ref<Rewards> rewards;
    ScriptRuntime::Ref<Rewards> levelRewards;
    ScriptRuntime::Ref<MasteryProgress> masteryProgress;
    ScriptRuntime::Ref<CompletionProgress> completion;

    void Serialize(IStreamSerializer& stream) override;
};

void RegisterConflictPanelClasses(ScriptRuntime::ImageBuilder& image);
// The fields of the screen, its buttons and its result card (after the classes they hold).
void RegisterConflictPanelFields();
}
