#include "game/features/missions/ConflictPanel.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/CrewSlot.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRows.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/missions/ChallengeResultCard.h"
#include "game/features/missions/ChallengeTree.h"
#include "game/features/missions/ConflictCrewSelect.h"
#include "game/features/missions/ConflictButton.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/RollDisplays.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/presentation/Presentation.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/widgets/DragAndDrop.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Game
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace ScreenTexts = ConflictScreenTexts;
using ScreenState = ConflictScreenState;
using ScreenEvent = ConflictScreenEvent;

namespace
{
struct ScreenTransition
{
    ScreenState from;
    ScreenEvent event;
    ScreenState to;
};

// The flow. Resigning's failure returns to the state the resignation left (not in the table).
constexpr ScreenTransition kScreenTransitions[] = {
    {ScreenState::Closed, ScreenEvent::Entered, ScreenState::Choosing},
    {ScreenState::Closed, ScreenEvent::EnteredAtEnd, ScreenState::Completing},
    {ScreenState::Choosing, ScreenEvent::Chosen, ScreenState::Selecting},
    {ScreenState::Selecting, ScreenEvent::SelectionSucceeded, ScreenState::Rolling},
    {ScreenState::Selecting, ScreenEvent::SelectionFailed, ScreenState::Choosing},
    {ScreenState::Rolling, ScreenEvent::RollDone, ScreenState::Choosing},
    {ScreenState::Rolling, ScreenEvent::RollDoneAtEnd, ScreenState::Completing},
    {ScreenState::Choosing, ScreenEvent::ResignConfirmed, ScreenState::Resigning},
    {ScreenState::Completing, ScreenEvent::ResignConfirmed, ScreenState::Resigning},
    {ScreenState::Choosing, ScreenEvent::Exited, ScreenState::Closed},
    {ScreenState::Selecting, ScreenEvent::Exited, ScreenState::Closed},
    {ScreenState::Rolling, ScreenEvent::Exited, ScreenState::Closed},
    {ScreenState::Completing, ScreenEvent::Exited, ScreenState::Closed},
    {ScreenState::Resigning, ScreenEvent::Exited, ScreenState::Closed},
};

const char* EventName(ScreenEvent event)
{
    switch (event)
    {
    case ScreenEvent::Entered: return "entered";
    case ScreenEvent::EnteredAtEnd: return "entered at the end";
    case ScreenEvent::Chosen: return "chosen";
    case ScreenEvent::SelectionSucceeded: return "selection succeeded";
    case ScreenEvent::SelectionFailed: return "selection failed";
    case ScreenEvent::RollDone: return "roll done";
    case ScreenEvent::RollDoneAtEnd: return "roll done at the end";
    case ScreenEvent::ResignConfirmed: return "resign confirmed";
    case ScreenEvent::ResignFailed: return "resign failed";
    case ScreenEvent::Exited: return "exited";
    }
    return "?";
}

void LogFlow(const std::string& text) { IStreamSerializer::LogWarning("conflict screen: " + text); }
void LogDataError(const std::string& text) { IStreamSerializer::LogError("conflict data: " + text); }

std::string Utf8Of(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

void SetInteractable(const Ref<ReravUveruv::UI::Button>& button, bool on)
{
    if (IsLive(button))
        button->set_interactable(on);
}

Ref<DragSource> DragOf(const Ref<CrewCard>& card) { return IsLive(card) ? card->GetComponent<DragSource>() : nullptr; }

// The registered panel, else none.
Ref<ConflictPanel> RegisteredPanel()
{
    const Ref<UIMgr> manager = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr;
    const Ref<ConflictPanel> panel = manager ? manager->FindPanel<ConflictPanel>() : nullptr;
    return IsLive(panel) ? panel : nullptr;
}
}

const char* StateName(ConflictScreenState state)
{
    switch (state)
    {
    case ScreenState::Closed: return "closed";
    case ScreenState::Choosing: return "choosing";
    case ScreenState::Selecting: return "selecting";
    case ScreenState::Rolling: return "rolling";
    case ScreenState::Completing: return "completing";
    case ScreenState::Resigning: return "resigning";
    }
    return "?";
}

std::optional<ConflictScreenState> ConflictPanel::NextStateFor(ConflictScreenState from, ConflictScreenEvent event)
{
    for (const ScreenTransition& t : kScreenTransitions)
        if (t.from == from && t.event == event)
            return t.to;
    return std::nullopt;
}

bool ConflictPanel::Fire(ConflictScreenEvent event)
{
    if (event == ScreenEvent::ResignFailed && state == ScreenState::Resigning)
    {
        state = stateBeforeResign;
        return true;
    }
    const std::optional<ScreenState> next = NextStateFor(state, event);
    if (!next)
    {
        LogFlow(std::string(EventName(event)) + " ignored while " + StateName(state));
        return false;
    }
    if (event == ScreenEvent::ResignConfirmed)
        stateBeforeResign = state;
    state = *next;
    return true;
}

// [SECTION] Opening

Ref<UIPanel> ConflictPanel::Open(Ref<ConflictProgress> conflict, Ref<QuestContext> context)
{
    const Ref<ConflictPanel> panel = RegisteredPanel();
    if (!panel)
    {
        LogFlow("no conflict screen is registered");
        return nullptr;
    }
    panel->progress = conflict;
    panel->questContext = context ? context : Ref<QuestContext>(NullQuestContext::get_Instance());
    panel->mission = nullptr;
    const Ref<Character> captain = Account::get_Captain();
    if (!conflict || conflict->missionId == 0 || !captain)
        return panel->UIPanel::Open();
    const WeakRef<ConflictPanel> weak(panel);
    captain->FindOrFetchMissionLockUI(conflict->missionId, Character::MissionCallback::From([weak, conflict](Ref<Mission> found) {
        const Ref<ConflictPanel> shown = weak.Lock();
        if (!IsLive(shown) || shown->progress != conflict)
            return; // closed or another conflict opened meanwhile
        shown->mission = found;
        shown->UIPanel::Open();
    }));
    return panel;
}

// [SECTION] Wiring

void ConflictPanel::Start()
{
    if (started)
        return;
    started = true;
    if (crewCards.empty() && crewCardList)
        for (int32_t i = 0; i < crewCardList->Count(); ++i)
            crewCards.push_back((*crewCardList)[i]);
    if (challengeButtons.empty() && challengeButtonList)
        for (int32_t i = 0; i < challengeButtonList->Count(); ++i)
            challengeButtons.push_back((*challengeButtonList)[i]);
    SetNodeFieldVisible(false, false, true, kShownStages);
    const WeakRef<ConflictPanel> weak(Ref<ConflictPanel>(this));
    if (IsLive(closeButton))
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<ConflictPanel> panel = weak.Lock(); IsLive(panel))
                panel->OnClose();
        }));
    for (size_t i = 0; i < crewCards.size(); ++i)
        AddCrewCardListener(i);
    for (size_t j = 0; j < challengeButtons.size(); ++j)
        AddConflictButtonListener(j);
}

void ConflictPanel::AddCrewCardListener(size_t index)
{
    const Ref<CrewCard> card = crewCards[index];
    if (!IsLive(card))
        return;
    const WeakRef<ConflictPanel> weak(Ref<ConflictPanel>(this));
    const WeakRef<CrewCard> weakCard(card);
    if (IsLive(card->button))
        card->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, weakCard] {
            const Ref<ConflictPanel> panel = weak.Lock();
            const Ref<CrewCard> tapped = weakCard.Lock();
            if (IsLive(panel) && IsLive(tapped) && !panel->dragging && panel->state == ScreenState::Choosing)
                panel->SetSelectedCrew(tapped->get_crew());
        }));
    const Ref<DragSource> drag = DragOf(card);
    if (!drag)
        return;
    drag->onStartDrag = StartDragHandler::From([weak, weakCard] {
        const Ref<CrewCard> dragged = weakCard.Lock();
        if (IsLive(dragged) && IsLive(dragged->button))
            dragged->button->get_onClick()->Invoke();
        const Ref<ConflictPanel> panel = weak.Lock();
        if (!IsLive(panel))
            return;
        panel->dragging = true;
        panel->SetDraggingEnabled(false, weakCard.Lock());
    });
    drag->onFinishDrag = FinishDragHandler::From([weak] {
        if (const Ref<ConflictPanel> panel = weak.Lock(); IsLive(panel))
        {
            panel->dragging = false;
            panel->SetDraggingEnabled(true, nullptr);
        }
    });
    drag->onDrop = DropHandler::From([weak, weakCard](Ref<DropTarget> target) {
        const Ref<ConflictPanel> panel = weak.Lock();
        const Ref<CrewCard> dropped = weakCard.Lock();
        if (!IsLive(panel))
            return;
        panel->dragging = false;
        const auto found = panel->buttonsByTarget.find(target.Get());
        if (found == panel->buttonsByTarget.end() || !IsLive(found->second) || !IsLive(dropped))
            return;
        const Ref<ConflictButton> button = found->second;
        panel->SelectCrewForChallenge(dropped->get_crew(), button->challenge);
        if (!IsLive(button))
            return;
        TutorialManager::ForceFire(button->get_gameObject()->GetComponentInChildren<TutorialID>());
    });
}

void ConflictPanel::AddConflictButtonListener(size_t index)
{
    const Ref<ConflictButton> button = challengeButtons[index];
    if (!IsLive(button))
        return;
    if (IsLive(button->dropTarget))
        buttonsByTarget[button->dropTarget.Get()] = button;
    if (!IsLive(button->button))
        return;
    const WeakRef<ConflictPanel> weak(Ref<ConflictPanel>(this));
    const WeakRef<ConflictButton> weakButton(button);
    button->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, weakButton] {
        const Ref<ConflictPanel> panel = weak.Lock();
        const Ref<ConflictButton> tapped = weakButton.Lock();
        if (!IsLive(panel) || !IsLive(tapped) || !panel->selectedCrew || panel->dragging || panel->state != ScreenState::Choosing)
            return;
        const Ref<CrewCard> card = panel->FindCard(panel->selectedCrew);
        for (const Ref<CrewCard>& other : panel->crewCards)
            if (other != card)
                if (const Ref<DragSource> drag = DragOf(other))
                    drag->canDrag = false;
        const Ref<DragSource> drag = DragOf(card);
        if (!drag || !IsLive(tapped->dropTarget))
            return;
        drag->AutoDrag(tapped->dropTarget, kAutoDragSeconds);
        if (IsLive(panel))
            panel->SetChoiceInteractable(false);
    }));
}

void ConflictPanel::SetChoiceInteractable(bool interactable)
{
    for (const Ref<CrewCard>& card : crewCards)
        if (IsLive(card))
            SetInteractable(card->button, interactable);
    for (const Ref<ConflictButton>& button : challengeButtons)
        if (IsLive(button))
            SetInteractable(button->button, interactable);
}

void ConflictPanel::SetDraggingEnabled(bool enabled, const Ref<CrewCard>& except)
{
    for (const Ref<CrewCard>& card : crewCards)
        if (card != except)
            if (const Ref<DragSource> drag = DragOf(card))
                drag->canDrag = enabled;
}

Ref<CrewCard> ConflictPanel::FindCard(const Ref<Crew>& crew) const
{
    if (!crew)
        return nullptr;
    for (const Ref<CrewCard>& card : crewCards)
        if (IsLive(card) && card->get_gameObject()->get_activeSelf() && card->get_crew() == crew)
            return card;
    return nullptr;
}

void ConflictPanel::SetSelectedCrew(const Ref<Crew>& crew)
{
    selectedCrew = crew;
    UpdateButtonCardSlots(crew);
    for (const Ref<CrewCard>& card : crewCards)
        if (IsLive(card))
            card->set_selected(crew && card->get_crew() == crew);
}

void ConflictPanel::UpdateButtonCardSlots(const Ref<Crew>& crew)
{
    const MasteryLevel mastery = progress ? progress->masteryLevel : MasteryLevel(0);
    const Ref<OwnedCrew> owned(crew ? ReravUveruv::As<OwnedCrew>(crew.Get()) : nullptr);
    for (const Ref<ConflictButton>& button : challengeButtons)
        if (IsLive(button) && button->get_gameObject()->get_activeSelf())
            button->UpdateCardSlot(owned, mastery);
}

// [SECTION] Entering and leaving

void ConflictPanel::OnEnter()
{
    Start(); // the wiring is in place before the first enter
    UISoundMgr::PlayMusic(music, true, true);
    if (!progress)
    {
        LogFlow("entered without a conflict");
        return;
    }
    if (IsLive(titleText))
        titleText->set_text(progress->title);
    SetStageText(String());
    const WeakRef<ConflictPanel> weak(Ref<ConflictPanel>(this));
    modifierHandler = ConflictProgress::ModifierHandler::From([weak](int32_t id, int32_t value) {
        if (const Ref<ConflictPanel> panel = weak.Lock(); IsLive(panel))
            panel->OnModifierAdded(id, value);
    });
    progress->add_OnModifierAdded(modifierHandler);
    subscribedTo = progress.Get();
    queuedModifiers.clear();
    currentStage = -1;
    stageWaiters.clear();
    lastCrew = nullptr;
    queuedSelection.reset();
    UpdateCrewCards();
    UpdateTally();
    if (IsLive(nodeField))
    {
        nodeField->get_gameObject()->SetActive(true);
        nodeField->ShowConflictProgress(*progress);
    }
    const int32_t stageCount = progress->stages ? progress->stages->Count() : 0;
    SetNodeFieldVisible(true, true, false, stageCount);
    if (IsLive(choiceGroup))
        choiceGroup->set_alpha(1.0f);
    if (const Ref<UIMgr> manager = UIMgr::get_Instance(); manager && manager->FindPanel<ConflictOverlay>())
        manager->GotoPanel<ConflictOverlay>();
    if (!IsLive(Ref<ConflictPanel>(this)) || !get_Entered())
        return;
    const Ref<ExpeditionContent> expedition = FindExpedition();
    for (const Ref<CrewCard>& card : crewCards)
        if (IsLive(card))
            if (const Ref<ExpeditionCrewCardDecorator> decorator = card->GetComponent<ExpeditionCrewCardDecorator>())
                decorator->Init(expedition, card);

    const Ref<ChallengeResult> last = progress->GetLastCompletedResult();
    const Ref<Challenge> lastChallenge =
        last && progress->results && progress->results->Count() > 0 ? (*progress->results)[progress->results->Count() - 1]->GetChallenge() : nullptr;
    if (last && lastChallenge)
    {
        if (lastChallenge->children && lastChallenge->children->Count() > 0)
        {
            Fire(ScreenEvent::Entered);
            currentStage = lastChallenge->column;
            std::vector<Ref<Challenge>> children;
            for (int32_t i = 0; i < lastChallenge->children->Count(); ++i)
                children.push_back((*lastChallenge->children)[i]);
            ShowChallengeButtons(true, children);
            return;
        }
        Fire(ScreenEvent::EnteredAtEnd);
        if (IsLive(nodeField))
        {
            nodeField->SelectChallenges(true, {lastChallenge});
            if (const Ref<ChallengeNode3d> node = nodeField->FindNodeById(lastChallenge->id))
                node->SetSelected(true);
        }
        if (IsLive(choiceRoot))
            choiceRoot->SetActive(false);
        if (IsLive(challengeResult))
            challengeResult->get_gameObject()->SetActive(false);
        SendComplete();
        return;
    }
    if (last)
        LogDataError("the last result of conflict " + std::to_string(progress->id) + " names a challenge the conflict lacks");
    const Ref<Challenge> start = progress->get_StartingChallenge();
    Fire(ScreenEvent::Entered);
    if (!start)
    {
        LogDataError("conflict " + std::to_string(progress->id) + " has no starting challenge " + std::to_string(progress->startingChallengeId));
        ShowChallengeButtons(true, {});
        return;
    }
    currentStage = start->column;
    ShowChallengeButtons(true, {start});
}

void ConflictPanel::OnExit()
{
    UISoundMgr::StopMusic();
    if (subscribedTo && progress.Get() == subscribedTo)
        progress->remove_OnModifierAdded(modifierHandler);
    subscribedTo = nullptr;
    modifierHandler = {};
    SetNodeFieldVisible(false, true, true, kShownStages);
    if (const Ref<Character> captain = Account::get_Captain())
        captain->ClearAllTiredCrew();
    for (const Ref<CrewCard>& card : crewCards)
        if (IsLive(card))
            card->set_crew(nullptr);
    if (selectionSequence)
        selectionSequence->Kill();
    selectionSequence = nullptr;
    queuedSelection.reset();
    selectedCrew = nullptr;
    if (state != ScreenState::Closed)
        Fire(ScreenEvent::Exited);
}

void ConflictPanel::OnDestroy()
{
    if (selectionSequence)
        selectionSequence->Kill();
    selectionSequence = nullptr;
    if (renderingPushed)
        RenderingStack::Pop(2);
    renderingPushed = false;
    if (subscribedTo && progress.Get() == subscribedTo)
        progress->remove_OnModifierAdded(modifierHandler);
    subscribedTo = nullptr;
    modifierHandler = {};
    // The result card and the buttons refer back to the panel: let go of them so neither outlives it.
    challengeResult = nullptr;
    crewCards.clear();
    challengeButtons.clear();
    buttonsByTarget.clear();
    offered.clear();
    stageWaiters.clear();
    progress = nullptr;
    questContext = nullptr;
    mission = nullptr;
    selectedCrew = nullptr;
    lastCrew = nullptr;
    UIPanel::OnDestroy();
}

void ConflictPanel::UpdateCrewCards()
{
    const std::vector<Ref<OwnedCrew>>& crew = progress ? progress->get_crew() : std::vector<Ref<OwnedCrew>>();
    for (size_t i = 0; i < crewCards.size(); ++i)
    {
        const Ref<CrewCard>& card = crewCards[i];
        if (!IsLive(card))
            continue;
        const bool active = i < crew.size();
        card->get_gameObject()->SetActive(active);
        card->set_crew(active ? Ref<Crew>(crew[i]) : nullptr); // an id the captain lacks: an empty slot
    }
}

// [SECTION] The choice

void ConflictPanel::ShowChallengeButtons(bool initial, const std::vector<Ref<Challenge>>& challenges)
{
    std::vector<Ref<Challenge>> sorted;
    for (const Ref<Challenge>& c : challenges)
        if (c)
            sorted.push_back(c);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<Challenge>& a, const Ref<Challenge>& b) { return a->row > b->row; });
    offered = sorted;
    UpdateTiredCrew();
    ResetAllCrewCards(initial);
    if (IsLive(choiceGroup))
        choiceGroup->set_alpha(1.0f);
    const Ref<Stage> stage = progress && !sorted.empty() ? progress->FindStage(sorted[0]->column) : nullptr;
    SetStageText(stage ? stage->text : String());
    if (IsLive(choiceRoot))
        choiceRoot->SetActive(true);
    if (IsLive(challengeResult))
        challengeResult->get_gameObject()->SetActive(false);
    for (size_t i = 0; i < challengeButtons.size(); ++i)
    {
        const Ref<ConflictButton>& button = challengeButtons[i];
        if (!IsLive(button))
            continue;
        const bool active = i < sorted.size();
        button->get_gameObject()->SetActive(active);
        if (!active)
            continue;
        button->Show(progress, sorted[i]);
        button->DoEnterAnimation();
        SetInteractable(button->button, true);
    }
    if (IsLive(nodeField))
        nodeField->SelectChallenges(!initial, sorted);
}

void ConflictPanel::SetStageText(const String& text)
{
    if (!IsLive(stageTextRoot) || !IsLive(stageText))
        return;
    stageTextRoot->SetActive(!text.IsNull() && !text.IsEmpty());
    stageText->set_text(text.IsNull() ? String("") : text);
}

void ConflictPanel::UpdateTiredCrew()
{
    if (!progress)
        return;
    const bool finished = progress->IsComplete();
    const bool expedition = bool(FindExpedition());
    for (const Ref<OwnedCrew>& crew : progress->get_crew())
    {
        if (!crew)
            continue;
        if (finished)
            crew->set_Tired(false);
        else if (!expedition)
            crew->set_Tired(crew->id == progress->tiredCrewId);
    }
}

void ConflictPanel::ResetAllCrewCards(bool initial)
{
    const bool expedition = bool(FindExpedition());
    for (const Ref<CrewCard>& card : crewCards)
    {
        if (!IsLive(card))
            continue;
        SetInteractable(card->button, true);
        if (const Ref<DragSource> drag = DragOf(card))
        {
            drag->ReturnToPreviousTarget();
            drag->canDrag = true;
        }
        if (!IsLive(card) || !card->get_gameObject()->get_activeSelf())
            continue;
        const Ref<ExpeditionCrewCardDecorator> decorator = expedition ? card->GetComponent<ExpeditionCrewCardDecorator>() : nullptr;
        if (decorator && !initial && lastCrew && card->get_crew() == Ref<Crew>(lastCrew))
            decorator->UpdateDebuffs(kDebuffRefreshDelay);
        else
            card->UpdateMutableCrewUI();
    }
    dragging = false;
    SetSelectedCrew(nullptr);
}

void ConflictPanel::SelectCrewForChallenge(const Ref<Crew>& crew, const Ref<Challenge>& challenge)
{
    if (!challenge || !progress)
        return;
    if (!Fire(ScreenEvent::Chosen))
        return;
    pendingChallengeId = challenge->id;
    if (IsLive(nodeField))
    {
        nodeField->SelectChallenges(true, {challenge});
        if (const Ref<ChallengeNode3d> node = nodeField->FindNodeById(challenge->id))
            node->SetSelected(true);
    }
    for (const Ref<CrewCard>& card : crewCards)
        if (IsLive(card))
        {
            SetInteractable(card->button, false);
            card->set_selected(false);
        }
    for (const Ref<ConflictButton>& button : challengeButtons)
        if (IsLive(button))
        {
            SetInteractable(button->button, false);
            if (IsLive(button->cardSlotGroup))
                button->cardSlotGroup->get_gameObject()->SetActive(false);
        }
    if (selectionSequence)
        selectionSequence->Kill();
    selectionSequence = Tween::Sequence::Create();
    queuedSelection.reset();
    for (const Ref<ConflictButton>& button : challengeButtons)
        if (IsLive(button) && button->get_gameObject()->get_activeSelf())
            selectionSequence->Insert(0.0f, button->DoSelectAnimation(button->challenge && button->challenge->id == challenge->id));
    const WeakRef<ConflictPanel> weak(Ref<ConflictPanel>(this));
    const std::weak_ptr<Tween::Sequence> mine(selectionSequence);
    selectionSequence->AppendCallback([weak, mine] {
        const Ref<ConflictPanel> panel = weak.Lock();
        if (IsLive(panel) && panel->selectionSequence && panel->selectionSequence == mine.lock())
            panel->OnButtonSequenceComplete();
    });
    if (!crew)
        return;
    crew->PlayVOClip(String(ScreenTexts::kChosenVoiceSuffix));
    const int32_t stageIndex = progress->StageIndexOf(challenge);
    const int32_t challengeId = challenge->id;
    MissionMessages::ChooseChallenge(
        progress->symbol, stageIndex, progress->id, challengeId, crew->id,
        ResponseCallback::From([weak, challengeId, stageIndex](Ref<NetMsgResponse> response) {
            if (const Ref<ConflictPanel> panel = weak.Lock(); IsLive(panel))
                panel->OnChallengeResults(response, challengeId, stageIndex);
        }),
        ResponseCallback::From([weak, challengeId](Ref<NetMsgResponse> response) {
            const Ref<ConflictPanel> panel = weak.Lock();
            if (IsLive(panel))
                panel->OnChallengeError(response, challengeId);
            else
                ErrorPanel::DoStandardError(response);
        }));
}

void ConflictPanel::Update()
{
    if (!selectionSequence || !selectionSequence->IsActive())
        return;
    if (!ReravUveruv::Input::GetMouseButton(0) && ReravUveruv::Input::touchCount() != 1)
        return;
    selectionSequence->Kill(); // without its end: the step below is that end
    OnButtonSequenceComplete();
}

void ConflictPanel::OnButtonSequenceComplete()
{
    selectionSequence = nullptr;
    if (!queuedSelection)
        return;
    const QueuedSelectionHandler queued = *queuedSelection;
    queuedSelection.reset();
    OnChallengeSelectionComplete(queued.success, queued.challengeId);
}

void ConflictPanel::OnChallengeResults(const Ref<NetMsgResponse>&, int32_t challengeId, int32_t stage)
{
    if (state != ScreenState::Selecting || challengeId != pendingChallengeId || queuedSelection)
    {
        LogFlow("the answer for challenge " + std::to_string(challengeId) + " came while " + StateName(state));
        return;
    }
    if (const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance())
    {
        TutorialStateMachineManager::Event event{{Protocol::MissionText::kTutorialEventKey, ScreenTexts::kChallengeChosenEvent},
                                                 {Protocol::MissionMember::kSymbol, progress ? Utf8Of(progress->symbol) : std::string()},
                                                 {ScreenTexts::kStageKey, std::to_string(stage)}};
        if (mission && !mission->symbol.IsNull())
            event[Protocol::MissionMember::kMission] = Utf8Of(mission->symbol);
        tutorial->FireEvent(event);
    }
    if (selectionSequence)
        queuedSelection = QueuedSelectionHandler{true, challengeId};
    else
        OnChallengeSelectionComplete(true, challengeId);
}

void ConflictPanel::OnChallengeError(const Ref<NetMsgResponse>& response, int32_t challengeId)
{
    const Ref<ConflictPanel> self(this);
    ErrorPanel::DoStandardErrorUnlockUI(response);
    if (!IsLive(self) || state != ScreenState::Selecting || challengeId != pendingChallengeId || queuedSelection)
        return;
    if (selectionSequence)
        queuedSelection = QueuedSelectionHandler{false, challengeId};
    else
        OnChallengeSelectionComplete(false, challengeId);
}

void ConflictPanel::OnChallengeSelectionComplete(bool success, int32_t challengeId)
{
    const Ref<ChallengeResult> result = success && progress ? progress->FindResultById(challengeId) : nullptr;
    const Ref<Challenge> challenge = result ? result->GetChallenge() : nullptr;
    if (success && (!result || !challenge))
        LogDataError("the answer for challenge " + std::to_string(challengeId) + " holds no result of a challenge of the conflict");
    if (!result || !challenge)
    {
        // Back to the choice with what was offered before the request.
        if (!Fire(ScreenEvent::SelectionFailed))
            return;
        if (const Ref<UIMgr> manager = UIMgr::get_Instance(); manager && manager->get_IsUILocked())
            manager->set_IsUILocked(false);
        const std::vector<Ref<Challenge>> again = offered;
        ShowChallengeButtons(true, again);
        return;
    }
    if (Fire(ScreenEvent::SelectionSucceeded))
        ShowRoll(result);
}

// [SECTION] The roll and the stages

void ConflictPanel::ShowRoll(const Ref<ChallengeResult>& result)
{
    if (IsLive(choiceGroup))
        choiceGroup->set_alpha(0.0f);
    if (IsLive(nodeField) && progress)
        nodeField->HideUnreachableLines(*progress, false);
    SetStageText(String());
    if (!IsLive(challengeResult))
    {
        OnRollComplete(result);
        return;
    }
    challengeResult->get_gameObject()->SetActive(true);
    const WeakRef<ConflictPanel> weak(Ref<ConflictPanel>(this));
    challengeResult->Show(Ref<ConflictPanel>(this), result, [weak, result] {
        if (const Ref<ConflictPanel> panel = weak.Lock(); IsLive(panel) && panel->state == ScreenState::Rolling)
            panel->OnRollComplete(result);
    });
}

void ConflictPanel::OnRollComplete(const Ref<ChallengeResult>& result)
{
    const Ref<ConflictPanel> self(this);
    const Ref<Challenge> challenge = result ? result->GetChallenge() : nullptr;
    lastCrew = result ? result->GetCrew() : nullptr;
    if (challenge)
        OnStageComplete(challenge->column);
    if (!IsLive(self) || state != ScreenState::Rolling)
        return; // a stage waiter left the screen
    if (challenge && challenge->children && challenge->children->Count() > 0)
    {
        Fire(ScreenEvent::RollDone);
        std::vector<Ref<Challenge>> children;
        for (int32_t i = 0; i < challenge->children->Count(); ++i)
            children.push_back((*challenge->children)[i]);
        ShowChallengeButtons(false, children);
        return;
    }
    Fire(ScreenEvent::RollDoneAtEnd);
    UpdateTiredCrew();
    ResetAllCrewCards(false);
    if (IsLive(choiceRoot))
        choiceRoot->SetActive(false);
    if (IsLive(challengeResult))
        challengeResult->get_gameObject()->SetActive(false);
    SendComplete();
}

void ConflictPanel::OnStageComplete(int32_t stage)
{
    currentStage = stage + 1;
    const auto found = stageWaiters.find(stage);
    if (found == stageWaiters.end())
        return;
    const std::vector<std::function<void()>> waiters = std::move(found->second);
    stageWaiters.erase(found);
    for (const std::function<void()>& waiter : waiters)
        if (waiter)
            waiter();
}

void ConflictPanel::WaitForStageComplete(int32_t stage, std::function<void()> callback)
{
    if (stage >= currentStage)
        stageWaiters[stage].push_back(std::move(callback));
    else if (callback)
        callback();
}

// [SECTION] Completion, replay and resignation

void ConflictPanel::SendComplete()
{
    if (!progress)
        return;
    const WeakRef<ConflictPanel> weak(Ref<ConflictPanel>(this));
    MissionMessages::CompleteConflict(progress->id, ResponseCallback::From([weak](Ref<NetMsgResponse> response) {
                                          if (const Ref<ConflictPanel> panel = weak.Lock(); IsLive(panel) && panel->state == ScreenState::Completing)
                                              panel->OnConflictCompleteResponse(response);
                                      }),
                                      ErrorPanel::StandardErrorUnlockCallback());
}

void ConflictCompleteResponse::Serialize(IStreamSerializer& stream)
{
    const Ref<EphemeralQuestResponse> quest = ScriptRuntime::New<EphemeralQuestResponse>();
    quest->Init();
    quest->Serialize(stream);
    rewards = quest->rewards;
    levelRewards = quest->questRewards;
    masteryProgress = quest->masteryProgress;
    stream.Serialize(Protocol::ConflictMember::kCompletion, completion);
}

void ConflictPanel::OnConflictCompleteResponse(const Ref<NetMsgResponse>& response)
{
    const Ref<ConflictProgress> played = progress;
    const Ref<QuestContext> context = questContext;
    const Ref<ExpeditionContent> expedition = FindExpedition();
    const WeakRef<ConflictPanel> weak(Ref<ConflictPanel>(this));
    Close();
    RewardsPanel::Builder builder = RewardsPanel::Build();
    if (played && played->CanRepeat())
        builder.OnSecondaryConfirm([weak] {
            if (const Ref<ConflictPanel> panel = weak.Lock(); IsLive(panel))
                panel->Restart();
        });
    RewardsPanel::CrewArray crew;
    if (played)
        for (const Ref<OwnedCrew>& member : played->get_crew())
            if (member)
                crew.push_back(member);
    builder.NarrativeText(played ? played->narrativeText : String(""))
        .Crew(std::move(crew))
        .OnConfirm([context] {
            if (context)
                context->Resume();
        })
        .FromQuestType(0)
        .Expedition(expedition)
        .Success(played && played->status == int32_t(ConflictStatus::Succeeded));
    if (played && played->status == int32_t(ConflictStatus::Succeeded) && response)
    {
        const Ref<ConflictCompleteResponse> answer = ScriptRuntime::New<ConflictCompleteResponse>();
        response->DeserializeInto(answer.Get());
        if (answer->completion && answer->completion->after)
            played->completion = answer->completion->after;
        builder.Rewards(answer->rewards)
            .LevelRewards(answer->levelRewards)
            .MasteryProgress(answer->masteryProgress,
                             [weak](int32_t level) {
                                 if (const Ref<ConflictPanel> panel = weak.Lock(); IsLive(panel))
                                     panel->RestartAtMastery(level);
                             })
            .ConflictProgress(played);
    }
    builder.Show();
}

void ConflictPanel::Restart() { RestartAtMastery(progress ? int32_t(progress->masteryLevel) : 0); }

void ConflictPanel::RestartAtMastery(int32_t level)
{
    if (!progress)
        return;
    std::vector<int32_t> crewIds;
    for (uint32_t i = 0; progress->crewIds && i < progress->crewIds->GetLength(); ++i)
        crewIds.push_back((*progress->crewIds)[i]);
    const WeakRef<ConflictPanel> weak(Ref<ConflictPanel>(this));
    MissionMessages::ConflictInfo(progress->id,
                                  ResponseCallback::From([weak, crewIds, level](Ref<NetMsgResponse> response) {
                                      const Ref<ConflictPanel> panel = weak.Lock();
                                      if (!IsLive(panel))
                                          return;
                                      const Ref<QuestContext> context = panel->questContext;
                                      panel->Close();
                                      UIMgr::SetUILocked(false);
                                      const Ref<ConflictQuest> quest = ScriptRuntime::New<ConflictQuest>();
                                      quest->Init();
                                      if (response)
                                          response->DeserializeInto(quest.Get());
                                      ConflictCrewSelectPanel::Open(quest, context, MasteryLevel(level), crewIds);
                                  }),
                                  ErrorPanel::StandardErrorUnlockCallback());
}

void ConflictPanel::OnClose()
{
    if (state != ScreenState::Choosing && state != ScreenState::Completing)
        return;
    const Ref<QuestContext> context = questContext;
    const WeakRef<ConflictPanel> weak(Ref<ConflictPanel>(this));
    ConfirmationPopupPanel::Build()
        ->TTitle(String(ScreenTexts::kResignTitleKey))
        ->TMessage(String(ScreenTexts::kResignMessageKey))
        ->UseBigConfirm(true)
        ->ConfirmText(LanguageManager::Get(String(ScreenTexts::kResignConfirmKey)))
        ->OnConfirm(Action::From([weak, context] {
            if (const Ref<ConflictPanel> panel = weak.Lock(); IsLive(panel))
                panel->OnResignConfirmed(context);
        }))
        ->Show();
}

void ConflictPanel::OnResignConfirmed(Ref<QuestContext> context)
{
    if (!progress || !Fire(ScreenEvent::ResignConfirmed))
        return;
    const WeakRef<ConflictPanel> weak(Ref<ConflictPanel>(this));
    MissionMessages::ResignConflict(progress->id,
                                    ResponseCallback::From([weak, context](Ref<NetMsgResponse>) {
                                        if (const Ref<ConflictPanel> panel = weak.Lock(); IsLive(panel) && panel->state == ScreenState::Resigning)
                                            panel->Close();
                                        if (context)
                                            context->OnCancel();
                                    }),
                                    ResponseCallback::From([weak](Ref<NetMsgResponse> response) {
                                        ErrorPanel::DoStandardErrorUnlockUI(response);
                                        if (const Ref<ConflictPanel> panel = weak.Lock(); IsLive(panel))
                                            panel->Fire(ScreenEvent::ResignFailed);
                                    }));
}

// [SECTION] The tree and what the result card reads

void ConflictPanel::SetNodeFieldVisible(bool visible, bool pushRendering, bool selectionView, int32_t stageCount)
{
    SetCameraPosition(selectionView, stageCount);
    const bool shown = visible && get_gameObject()->get_activeInHierarchy() && get_enabled();
    if (IsLive(nodeField))
    {
        nodeField->get_gameObject()->SetActive(shown);
        if (IsLive(nodeField->nodeFieldCamera))
        {
            nodeField->nodeFieldCamera->get_gameObject()->SetActive(shown);
            nodeField->nodeFieldCamera->set_enabled(shown);
        }
    }
    if (!pushRendering)
        return;
    if (shown && !renderingPushed)
    {
        RenderingStack::Push(2);
        renderingPushed = true;
    }
    else if (!shown && renderingPushed)
    {
        RenderingStack::Pop(2);
        renderingPushed = false;
    }
}

void ConflictPanel::SetCameraPosition(bool selectionView, int32_t stageCount)
{
    if (!IsLive(nodeField))
        return;
    Vector3 target;
    if (selectionView)
    {
        const Vector3 nearAt = IsLive(nodeField->nearCameraAnchor) ? nodeField->nearCameraAnchor->get_position() : Vector3();
        const Vector3 farAt = IsLive(nodeField->farCameraAnchor) ? nodeField->farCameraAnchor->get_position() : nearAt;
        target = Vector3::Lerp(nearAt, farAt, float(stageCount) * kStageCameraStep);
    }
    else if (IsLive(nodeField->conflictCameraAnchor))
        target = nodeField->conflictCameraAnchor->get_position();
    nodeField->SetConflictCamera(target, stageCount);
}

Ref<ReravUveruv::Sprite> ConflictPanel::FindSkillIcon(const String& name) const
{
    for (const Ref<ReravUveruv::Sprite>& icon : skillIcons)
        if (IsLive(icon) && icon->get_name() == name)
            return icon;
    return nullptr;
}

Ref<ReravUveruv::Sprite> ConflictPanel::FindSkillIcon(Skill skill) const { return FindSkillIcon(SkillUtil::ToString(skill)); }

Ref<ReravUveruv::Sprite> ConflictPanel::SkillIconOf(Skill skill)
{
    const Ref<ConflictPanel> panel = RegisteredPanel();
    return panel ? panel->FindSkillIcon(skill) : nullptr;
}

void ConflictPanel::OnModifierAdded(int32_t challengeId, int32_t value)
{
    for (auto& [id, sum] : queuedModifiers)
        if (id == challengeId)
        {
            sum += value;
            return;
        }
    queuedModifiers.emplace_back(challengeId, value);
}

void ConflictPanel::FlushModifiers()
{
    const auto queued = std::move(queuedModifiers);
    queuedModifiers.clear();
    for (const auto& [id, sum] : queued)
        if (sum != 0 && IsLive(nodeField))
            if (const Ref<ChallengeNode3d> node = nodeField->FindNodeById(id))
                node->ShowModifier(sum > 0);
}

void ConflictPanel::UpdateTally()
{
    if (!IsLive(rewardsTally))
        return;
    if (progress && progress->rewards)
        rewardsTally->SetRewards(progress->rewards);
    else
        rewardsTally->Reset();
}

Ref<ExpeditionContent> ConflictPanel::FindExpedition() const
{
    if (!mission || !mission->get_IsExpedition())
        return nullptr;
    return mission->FindEventContentStrict<ExpeditionContent>();
}

// The screen's scene references and its buttons' and result card's, once the cards, tiles, texts,
// pictures and displays they hold are registered.
void RegisterConflictPanelFields()
{
    ScriptRuntime::ClassBuilder<ConflictButton>(ScriptRuntime::ClassOf<ConflictButton>())
        .Field("button", &ConflictButton::button)
        .Field("nameText", &ConflictButton::nameText)
        .Field("challengeImage", &ConflictButton::challengeImage)
        .Field("skillIcon", &ConflictButton::skillIcon)
        .Field("dropTarget", &ConflictButton::dropTarget)
        .Field("chanceGroup", &ConflictButton::chanceGroup)
        .Field("fitGroup", &ConflictButton::fitGroup)
        .Field("cardSlotGroup", &ConflictButton::cardSlotGroup)
        .Field("impossibleColor", &ConflictButton::impossibleColor)
        .Field("chanceColor", &ConflictButton::chanceColor)
        .Field("sureColor", &ConflictButton::sureColor)
        .Field("chanceGraphic", &ConflictButton::chanceGraphic)
        .Field("chanceText", &ConflictButton::chanceText)
        .Field("rewardDisplay", &ConflictButton::rewardDisplay)
        .Field("rewardGroup", &ConflictButton::rewardGroup)
        .Field("lockedGroup", &ConflictButton::lockedGroup)
        .Field("traitLockGroup", &ConflictButton::traitLockGroup)
        .Field("lockGroup", &ConflictButton::lockGroup)
        .Field("factionLockGroup", &ConflictButton::factionLockGroup)
        .Field("factionIcon", &ConflictButton::factionIcon)
        .Field("lockText", &ConflictButton::lockText)
        .Field("traitLockText", &ConflictButton::traitLockText)
        .Field("difficultyText", &ConflictButton::difficultyText)
        .Field("raisedColor", &ConflictButton::raisedColor)
        .Field("dimColor", &ConflictButton::dimColor)
        .Field("baseColor", &ConflictButton::baseColor)
        .Field("overlayGroup", &ConflictButton::overlayGroup);
    ScriptRuntime::ClassBuilder<ConflictChallengeResult>(ScriptRuntime::ClassOf<ConflictChallengeResult>())
        .Field("cardGroup", &ConflictChallengeResult::cardGroup)
        .Field("cardButton", &ConflictChallengeResult::cardButton)
        .Field("crewImage", &ConflictChallengeResult::crewImage)
        .Field("challengeImage", &ConflictChallengeResult::challengeImage)
        .Field("competencyBar", &ConflictChallengeResult::competencyBar)
        .Field("successZone", &ConflictChallengeResult::successZone)
        .Field("criticalZone", &ConflictChallengeResult::criticalZone)
        .Field("attemptGroup", &ConflictChallengeResult::attemptGroup)
        .Field("attemptGroup2", &ConflictChallengeResult::attemptGroup2)
        .Field("challengeNameText", &ConflictChallengeResult::challengeNameText)
        .Field("skillIcon", &ConflictChallengeResult::skillIcon)
        .Field("tintGraphic", &ConflictChallengeResult::tintGraphic)
        .Field("outcomeGroup", &ConflictChallengeResult::outcomeGroup)
        .Field("headlineText", &ConflictChallengeResult::headlineText)
        .Field("failTintGraphic", &ConflictChallengeResult::failTintGraphic)
        .Field("outcomeText", &ConflictChallengeResult::outcomeText)
        .Field("debuffGraphic", &ConflictChallengeResult::debuffGraphic)
        .Field("debuffParticle", &ConflictChallengeResult::debuffParticle)
        .Field("itemRewardRoot", &ConflictChallengeResult::itemRewardRoot)
        .Field("itemDisplay", &ConflictChallengeResult::itemDisplay)
        .Field("modifierRoot", &ConflictChallengeResult::modifierRoot)
        .Field("modifierBadge", &ConflictChallengeResult::modifierBadge)
        .Field("modifierIcon", &ConflictChallengeResult::modifierIcon)
        .Field("modifierText", &ConflictChallengeResult::modifierText)
        .Field("criticalColor", &ConflictChallengeResult::criticalColor)
        .Field("failureColor", &ConflictChallengeResult::failureColor)
        .Field("normalColor", &ConflictChallengeResult::normalColor)
        .Field("fillSound", &ConflictChallengeResult::fillSound)
        .Field("successSound", &ConflictChallengeResult::successSound)
        .Field("criticalSound", &ConflictChallengeResult::criticalSound)
        .Field("failureSound", &ConflictChallengeResult::failureSound)
        .Field("bonusDisplay", &ConflictChallengeResult::bonusDisplay)
        .Field("rollDisplay", &ConflictChallengeResult::rollDisplay);
    ScriptRuntime::ClassBuilder<ConflictPanel>(ScriptRuntime::ClassOf<ConflictPanel>())
        .Field("titleText", &ConflictPanel::titleText)
        .Field("crewCardList", &ConflictPanel::crewCardList)
        .Field("choiceGroup", &ConflictPanel::choiceGroup)
        .Field("choiceRoot", &ConflictPanel::choiceRoot)
        .Field("challengeResult", &ConflictPanel::challengeResult)
        .Field("closeButton", &ConflictPanel::closeButton)
        .Field("challengeButtonList", &ConflictPanel::challengeButtonList)
        .Field("stageTextRoot", &ConflictPanel::stageTextRoot)
        .Field("stageText", &ConflictPanel::stageText)
        .Field("rewardsTally", &ConflictPanel::rewardsTally)
        .Field("music", &ConflictPanel::music)
        .Field("nodeField", &ConflictPanel::nodeField);
}

void RegisterConflictPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    // The crew slots show the skills they ask for with this screen's icons.
    CrewSlot::InstalledSkillIcons() = [](const String& skillName) -> Ref<ReravUveruv::Sprite> {
        const Ref<ConflictPanel> panel = RegisteredPanel();
        return panel ? panel->FindSkillIcon(skillName) : nullptr;
    };
    image.Class<ConflictPanel>("", "ConflictPanel")
        .Method<&ConflictPanel::Start>("Start")
        .Method<&ConflictPanel::Update>("Update");
    image.Class<ConflictOverlay>("", "ConflictOverlay");
    image.Class<ConflictCompleteResponse>("", "ConflictCompleteResponse");
}
}
