#include "game/features/missions/DisputePanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/ExpeditionPanel.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/missions/QuestLine.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>
#include <utility>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace DisputePanelTexts
{
inline constexpr char kWinnerKey[] = "DISPUTE_WINNER"; // {0} the faction's name
inline constexpr char kQuestInProgressTitleKey[] = "DISPUTE_QUEST_IN_PROGRESS_TITLE";
inline constexpr char kQuestInProgressMessageKey[] = "DISPUTE_QUEST_IN_PROGRESS_MESSAGE";
inline constexpr char kResolveTitleKey[] = "DISPUTE_RESOLVE_TITLE";
inline constexpr char kResolveMessageKey[] = "DISPUTE_RESOLVE_MESSAGE";
inline constexpr char kEndAttemptTitleKey[] = "EXPEDITION_END_ATTEMPT_TITLE";
inline constexpr char kEndAttemptMessageKey[] = "EXPEDITION_END_ATTEMPT_MESSAGE";
inline constexpr char kEpisodeNoNumberKey[] = "DISPUTE_EPISODE";
inline constexpr char kEpisodeNumberKey[] = "DISPUTE_EPISODE_NUMBER"; // {0} the episode
inline constexpr char kSyntheticRewardKey[] = "DISPUTE_REWARD_INFLUENCE";
}
namespace PanelText = DisputePanelTexts;

namespace
{
namespace Req = Protocol::DisputeRequest;

bool PanelAlive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

void PanelShow(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

void PanelSetText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

String PanelDec(int32_t value) { return String(std::to_string(value)); }

template <class T>
int32_t PanelLength(const Ref<ScriptRuntime::Array<Ref<T>>>& array)
{
    return array ? int32_t(array->GetLength()) : 0;
}

int32_t PanelFactionCount(const Ref<Dispute>& dispute) { return dispute && dispute->factions ? dispute->factions->Count() : 0; }

Ref<DisputePanel> PanelFoundPanel() { return UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<DisputePanel>() : nullptr; }
}

// [SECTION] Requests

void DisputeMessages::Accept(int32_t disputeId, Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(Req::kAcceptPath))->Param(String(Req::kIdParam), PanelDec(disputeId))->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

void DisputeMessages::StartResolution(int32_t disputeId, int32_t missionId, Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(Req::kStartResolutionPath))
        ->Param(String(Req::kIdParam), PanelDec(disputeId))
        ->Param(String(Req::kMissionParam), PanelDec(missionId))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

void DisputeMessages::Leaderboard(int32_t disputeId, int32_t second, Callback onSuccess, Callback onError)
{
    NetMsg::Get(String(Req::kLeaderboardPath))
        ->Param(String(Req::kIdParam), PanelDec(disputeId))
        ->Param(String(Req::kSecondParam), PanelDec(second))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

// [SECTION] Opening and closing

void DisputePanel::Open(Ref<Dispute> d, int32_t scrollTarget, int32_t masteryTab)
{
    if (const Ref<DisputePanel> panel = PanelFoundPanel(); panel && d)
    {
        panel->Unsubscribe();
        panel->dispute = std::move(d);
        panel->DoOpen(scrollTarget, masteryTab);
    }
}

void DisputePanel::Open(Ref<History> h, int32_t scrollTarget, int32_t masteryTab)
{
    if (const Ref<DisputePanel> panel = PanelFoundPanel(); panel && h)
    {
        panel->Unsubscribe();
        panel->history = std::move(h);
        panel->DoOpen(scrollTarget, masteryTab);
    }
}

void DisputePanel::Open(Ref<Mission> m, int32_t scrollTarget, int32_t masteryTab)
{
    if (const Ref<DisputePanel> panel = PanelFoundPanel(); panel && m)
    {
        panel->Unsubscribe();
        panel->mission = std::move(m);
        panel->DoOpen(scrollTarget, masteryTab);
    }
}

void DisputePanel::SkipNextConfirmOnResolve()
{
    if (const Ref<DisputePanel> panel = PanelFoundPanel())
        panel->skipNextConfirm = true;
}

void DisputePanel::OpenMission(int32_t missionId)
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<Mission> found = captain ? captain->GetMissionById(missionId) : nullptr;
    if (found && found->currentQuest)
        found->currentQuest->TravelAndResumeNoConfirm();
}

void DisputePanel::OnSendShuttleClick(const Ref<FactionData>& entry)
{
    DisputeFactionItem::SendShuttle(entry);
}

void DisputePanel::Start()
{
    const ScriptRuntime::WeakRef<DisputePanel> weak(Ref<DisputePanel>(this));
    auto wire = [&](const Ref<ReravUveruv::UI::Button>& button, std::function<void(const Ref<DisputePanel>&)> run) {
        if (button)
            button->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak, run] {
                if (const Ref<DisputePanel> panel = weak.Lock(); panel && PanelAlive(panel.Get()))
                    run(panel);
            }));
    };
    wire(closeButton, [](const Ref<DisputePanel>& panel) { panel->Close(); });
    wire(endExpeditionButton, [](const Ref<DisputePanel>& panel) { panel->OnEndExpeditionAttemptClick(); });
    if (expeditionTimer)
        expeditionTimer->onClose = [weak] {
            if (const Ref<DisputePanel> panel = weak.Lock(); panel && PanelAlive(panel.Get()))
                panel->CloseSelfAndPopup();
        };
    for (int32_t i = 0; i < PanelLength(resolutionItems); ++i)
        if (const Ref<AeonixResolutionItem>& item = (*resolutionItems)[i])
            wire(item->button, [i](const Ref<DisputePanel>& panel) { panel->OnResolveClick(i); });
}

void DisputePanel::DoOpen(int32_t scrollTarget, int32_t masteryTab)
{
    ++opening;
    UIPanel::Open();
    UpdateUI();
    if (questLine)
        questLine->SetMasteryTab(masteryTab);
    StartCoroutine(ScrollLater(scrollTarget, opening));
    const ScriptRuntime::WeakRef<DisputePanel> weak(Ref<DisputePanel>(this));
    changedHandler = ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<DisputePanel> panel = weak.Lock(); panel && PanelAlive(panel.Get()))
            panel->UpdateLater();
    });
    if (dispute)
        dispute->add_Changed(changedHandler);
    else if (history)
        history->add_Changed(changedHandler);
    else if (mission)
        mission->add_Changed(changedHandler);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DisputePanel::ScrollLater(int32_t questId, uint32_t openedAs)
{
    co_yield ReravUveruv::WaitForSeconds::Create(kScrollDelay);
    if (openedAs == opening && get_Entered())
        ScrollToQuest(questId);
}

void DisputePanel::ScrollToQuest(int32_t questId)
{
    if (questLine)
        questLine->ScrollToQuest(questId);
}

void DisputePanel::OpenOverview() { DisputeOverviewPopUp::Open(dispute); }

void DisputePanel::Unsubscribe()
{
    if (!changedHandler)
        return;
    if (dispute)
        dispute->remove_Changed(changedHandler);
    if (history)
        history->remove_Changed(changedHandler);
    if (mission)
        mission->remove_Changed(changedHandler);
    changedHandler = nullptr;
}

void DisputePanel::OnExit()
{
    UIPanel::OnExit();
    Unsubscribe();
    if (expeditionTimer)
        expeditionTimer->Cleanup();
    ++opening;
    dispute = nullptr;
    history = nullptr;
    mission = nullptr;
    introMission = nullptr;
    resolutionMission = nullptr;
    historyMissions.clear();
}

void DisputePanel::CloseSelfAndPopup()
{
    if (!get_Entered())
        return;
    QuestPopup::Close();
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->ClosePanel<ConfirmationPopupPanel>();
    Close();
}

// [SECTION] Drawing

void DisputePanel::UpdateLater()
{
    // Once per response, after all of it is applied; a change outside a response redraws at once.
    if (!NetMsg::IsProcessingResponse())
    {
        UpdateUI();
        return;
    }
    if (updateQueued)
        return;
    updateQueued = true;
    const ScriptRuntime::WeakRef<DisputePanel> weak(Ref<DisputePanel>(this));
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([weak](Ref<NetMsgResponse>) {
        const Ref<DisputePanel> panel = weak.Lock();
        if (!panel || !PanelAlive(panel.Get()))
            return;
        panel->updateQueued = false;
        if (panel->get_Entered())
            panel->UpdateUI();
    }));
}

void DisputePanel::UpdateUI()
{
    ++redraws;
    if (questLine)
        questLine->Clear();
    const bool cadet = mission && mission->get_IsCadetChallenge();
    PanelShow(cadetObjectA, cadet);
    PanelShow(cadetObjectB, cadet);
    PanelShow(standardObject, !cadet);
    const uint32_t openedAs = opening;
    const ScriptRuntime::WeakRef<DisputePanel> weak(Ref<DisputePanel>(this));
    if (dispute)
    {
        // Through the fetcher's locking variant: its error display unlocks the interface.
        dispute->Missions(
            Dispute::MissionPair::From([weak, openedAs](Ref<Mission> intro, Ref<Mission> resolution) {
                const Ref<DisputePanel> panel = weak.Lock();
                if (!panel || !PanelAlive(panel.Get()) || panel->opening != openedAs || !panel->dispute)
                    return;
                panel->introMission = intro;
                panel->resolutionMission = resolution;
                panel->UpdateUIForDispute();
            }),
            true);
    }
    else if (history)
        UpdateUIForHistory();
    else if (mission)
        UpdateUIForMainStoryMission();
}

void DisputePanel::UpdateUIForDispute()
{
    BuildFactionList();
    PanelShow(missionGroup, false);
    Ref<Faction> winner;
    if (resolutionMission)
        for (int32_t i = 0; i < PanelFactionCount(dispute); ++i)
            if (const Ref<FactionData>& entry = (*dispute->factions)[i]; entry && entry->resolutionMissionId == resolutionMission->id)
                winner = entry->get_Faction();
    PanelShow(victoryGroup, bool(winner));
    PanelShow(contestGroup, !winner);
    if (winner)
        UpdateFactionVictory(winner);
    PanelSetText(titleText, dispute->name);
    UpdateResolutionButtons();
    UpdateQuestDisplay();
    for (int32_t j = 0; j < PanelLength(rewardDisplays) && j < PanelFactionCount(dispute); ++j)
        if (const Ref<ItemDisplay>& tile = (*rewardDisplays)[j]; tile && (*dispute->factions)[j])
            tile->Set((*dispute->factions)[j]->reward, true, nullptr);
}

void DisputePanel::BuildFactionList()
{
    if (!dispute)
    {
        PanelShow(factionList, false);
        return;
    }
    PanelShow(factionList, true);
    const float percent = introMission ? introMission->PercentComplete() : 0.0f;
    const bool allowed = !resolutionMission && !dispute->HasQuest();
    const int32_t factions = PanelFactionCount(dispute);
    for (int32_t i = 0; i < PanelLength(factionItems); ++i)
    {
        const Ref<DisputeFactionItem>& row = (*factionItems)[i];
        const Ref<AeonixResolutionItem> resolution = i < PanelLength(resolutionItems) ? (*resolutionItems)[i] : nullptr;
        const Ref<FactionData> entry = i < factions ? (*dispute->factions)[i] : nullptr;
        if (!entry)
        {
            if (row)
                row->get_gameObject()->SetActive(false);
            if (resolution)
                resolution->get_gameObject()->SetActive(false);
            continue;
        }
        if (row)
        {
            row->get_gameObject()->SetActive(true);
            row->Set(dispute, entry, 0.0f, false);
            if (row->factionMissionButton)
                row->factionMissionButton->get_gameObject()->SetActive(percent < 100.0f);
        }
        if (resolution)
        {
            resolution->get_gameObject()->SetActive(true);
            resolution->Set(entry->name, int32_t(percent), allowed);
        }
    }
}

void DisputePanel::UpdateResolutionButtons()
{
    for (int32_t i = 0; i < PanelLength(factionItems) && i < PanelFactionCount(dispute); ++i)
        if (const Ref<DisputeFactionItem>& row = (*factionItems)[i])
            row->AllowResolution(true);
}

void DisputePanel::UpdateFactionVictory(const Ref<Faction>& winner)
{
    if (!winner)
        return;
    if (victoryIcon)
        victoryIcon->set_ImageRef(winner->icon);
    PanelSetText(victoryText, LanguageManager::Get(String(PanelText::kWinnerKey), winner->name));
}

void DisputePanel::UpdateUIForHistory()
{
    PanelShow(victoryGroup, true);
    PanelShow(missionGroup, false);
    PanelShow(contestGroup, false);
    const Ref<Character> captain = Account::get_Captain();
    UpdateFactionVictory(captain ? captain->FindFactionById(history->winnerFactionId) : nullptr);
    PanelSetText(titleText, history->name);
    historyMissions.clear();
    if (!captain || !history->missionIds)
        return;
    const Ref<ScriptRuntime::Array<int32_t>> ids = history->missionIds;
    const uint32_t openedAs = opening;
    const ScriptRuntime::WeakRef<DisputePanel> weak(Ref<DisputePanel>(this));
    for (uint32_t i = 0; i < ids->GetLength(); ++i)
        captain->FindOrFetchMissionLockUI((*ids)[i], MissionCallback::From([weak, openedAs, ids](Ref<Mission> found) {
            const Ref<DisputePanel> panel = weak.Lock();
            if (!panel || !PanelAlive(panel.Get()) || panel->opening != openedAs || !found)
                return;
            panel->historyMissions[found->id] = found;
            if (panel->historyMissions.size() == ids->GetLength())
                panel->UpdateQuestDisplay();
        }));
}

void DisputePanel::UpdateUIForMainStoryMission()
{
    PanelShow(victoryGroup, false);
    PanelShow(contestGroup, false);
    PanelShow(missionGroup, true);
    const Ref<Character> captain = Account::get_Captain();
    if (!captain)
        return;
    const uint32_t openedAs = opening;
    const ScriptRuntime::WeakRef<DisputePanel> weak(Ref<DisputePanel>(this));
    captain->FindOrFetchMissionLockUI(mission->id, MissionCallback::From([weak, openedAs](Ref<Mission> found) {
        const Ref<DisputePanel> panel = weak.Lock();
        if (!panel || !PanelAlive(panel.Get()) || panel->opening != openedAs)
            return;
        panel->mission = found;
        if (!found)
            return;
        PanelSetText(panel->titleText, found->title);
        PanelSetText(panel->missionDescription, found->description);
        if (panel->missionImage)
            panel->missionImage->set_ImageRef(found->image);
        panel->UpdateQuestDisplay();
    }));
}

void DisputePanel::UpdateQuestDisplay()
{
    AeonixDisplay::Params params;
    if (dispute)
    {
        params.dispute = dispute;
        params.mission = introMission;
        params.secondMission = resolutionMission;
    }
    else if (history)
    {
        const Ref<ScriptRuntime::Array<int32_t>> ids = history->missionIds;
        const auto held = [&](uint32_t i) -> Ref<Mission> {
            if (!ids || i >= ids->GetLength())
                return nullptr;
            const auto found = historyMissions.find((*ids)[i]);
            return found == historyMissions.end() ? nullptr : found->second;
        };
        params.mission = held(0);
        params.secondMission = held(1);
    }
    else if (mission)
    {
        params.mission = mission;
        if (expeditionTimer)
            expeditionTimer->Set(mission);
        if (mission->get_IsExpedition())
            if (const Ref<Character> captain = Account::get_Captain())
                if (const Ref<GameEvent> event = captain->FindEvent(mission->eventId))
                    params.expedition = ReravUveruv::As<ExpeditionContent>(event->content.Get());
    }
    params.masteryTab = 0;
    if (questLine)
        questLine->Set(params);
}

// [SECTION] Resolution

void DisputePanel::OnResolveClick(int32_t index)
{
    if (!dispute || index < 0 || index >= PanelFactionCount(dispute) || !(*dispute->factions)[index])
        return;
    const int32_t missionId = (*dispute->factions)[index]->resolutionMissionId;
    if (dispute->HasQuest())
    {
        ConfirmationPopupPanel::Build()
            ->TTitle(String(PanelText::kQuestInProgressTitleKey))
            ->TMessage(String(PanelText::kQuestInProgressMessageKey))
            ->UseBigConfirm(true)
            ->Show();
        return;
    }
    if (skipNextConfirm)
    {
        skipNextConfirm = false;
        AcceptMission(missionId);
        return;
    }
    const ScriptRuntime::WeakRef<DisputePanel> weak(Ref<DisputePanel>(this));
    ConfirmationPopupPanel::Build()
        ->TTitle(String(PanelText::kResolveTitleKey))
        ->TMessage(String(PanelText::kResolveMessageKey))
        ->OnConfirm(Action::From([weak, missionId] {
            if (const Ref<DisputePanel> panel = weak.Lock(); panel && PanelAlive(panel.Get()))
                panel->AcceptMission(missionId);
        }))
        ->Show();
}

void DisputePanel::AcceptMission(int32_t missionId)
{
    const int32_t disputeId = dispute ? dispute->id : 0;
    Close();
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
        map->set_open(false);
    DisputeMessages::StartResolution(disputeId, missionId, Callback::From([missionId](Ref<NetMsgResponse>) { OpenMission(missionId); }),
                                     ErrorPanel::StandardErrorCallback());
}

// [SECTION] Expeditions

void DisputePanel::OnEndExpeditionAttemptClick()
{
    const ScriptRuntime::WeakRef<DisputePanel> weak(Ref<DisputePanel>(this));
    ConfirmationPopupPanel::Build()
        ->TTitle(String(PanelText::kEndAttemptTitleKey))
        ->TMessage(String(PanelText::kEndAttemptMessageKey))
        ->OnConfirm(Action::From([weak] {
            if (const Ref<DisputePanel> panel = weak.Lock(); panel && PanelAlive(panel.Get()))
                panel->EndExpeditionAttempt();
        }))
        ->Show();
}

void DisputePanel::EndExpeditionAttempt()
{
    if (!mission || !mission->get_IsExpedition())
        return;
    const Ref<Character> captain = Account::get_Captain();
    const Ref<GameEvent> event = captain ? captain->FindEvent(mission->eventId) : nullptr;
    if (!event)
        return;
    const Ref<ExpeditionContent> content = mission->FindEventContentStrict<ExpeditionContent>();
    UIMgr::SetUILocked(true);
    const ScriptRuntime::WeakRef<DisputePanel> weak(Ref<DisputePanel>(this));
    EventMessages::SpeedupExpeditionAttempt(event->instanceId, event->openedPhaseIndex, CallbackDelegate::From([weak, content, event](Ref<NetMsgResponse>) {
                                                UIMgr::SetUILocked(false);
                                                ExpeditionPanel::Open(content, event);
                                                if (const Ref<DisputePanel> panel = weak.Lock(); panel && PanelAlive(panel.Get()))
                                                    panel->Close();
                                            }),
                                            ErrorPanel::StandardErrorUnlockCallback());
}

// [SECTION] The overview popup

void DisputeOverviewPopUp::Open(Ref<Dispute> d)
{
    const Ref<DisputeOverviewPopUp> popup = UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<DisputeOverviewPopUp>() : nullptr;
    if (!popup)
        return;
    popup->dispute = std::move(d);
    popup->UIPanel::Open();
}

void DisputeOverviewPopUp::Start()
{
    const ScriptRuntime::WeakRef<DisputeOverviewPopUp> weak(Ref<DisputeOverviewPopUp>(this));
    if (closeButton)
        closeButton->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<DisputeOverviewPopUp> popup = weak.Lock(); popup && PanelAlive(popup.Get()))
                popup->Close();
        }));
    PanelSetText(descriptionText, String(""));
}

void DisputeOverviewPopUp::OnEnter()
{
    UIPanel::OnEnter();
    if (!dispute)
        return;
    if (introImage)
        introImage->set_ImageRef(dispute->intro ? dispute->intro->portrait : nullptr);
    PanelSetText(descriptionText, dispute->description);
}

void DisputeOverviewPopUp::OnExit()
{
    UIPanel::OnExit();
    if (introImage)
        introImage->set_ImageRef(nullptr);
    PanelSetText(descriptionText, String(""));
    dispute = nullptr;
}

// [SECTION] The resolution popup

Ref<DisputeResolutionPopup> DisputeResolutionPopup::Show(Ref<Dispute> d, Ref<Rewards> rewards, ScriptRuntime::Delegate<void()> close)
{
    const Ref<DisputeResolutionPopup> popup = UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<DisputeResolutionPopup>() : nullptr;
    if (!popup)
        return nullptr;
    if (d)
    {
        const Ref<FactionData> winner = d->GetWinner();
        PanelSetText(popup->episodeText, d->episode <= 0 ? LanguageManager::Get(String(PanelText::kEpisodeNoNumberKey))
                                                    : LanguageManager::Get(String(PanelText::kEpisodeNumberKey), PanelDec(d->episode)));
        PanelSetText(popup->titleText, LanguageManager::Get(String(PanelText::kWinnerKey), winner ? winner->name : String("")));
        if (popup->winnerImage)
            popup->winnerImage->set_ImageRef(winner ? winner->icon : nullptr);
    }
    if (rewards)
    {
        const Ref<Reward::List> shown = ScriptRuntime::New<Reward::List>();
        if (rewards->xp > 0)
        {
            const Ref<Reward> synthetic = ScriptRuntime::New<Reward>();
            synthetic->type = Reward::Type(kSyntheticKind);
            synthetic->name = LanguageManager::Get(String(PanelText::kSyntheticRewardKey));
            synthetic->icon = ImageRef::New(String(kSyntheticImage));
            shown->Add(synthetic);
        }
        for (int32_t i = 0; rewards->loot && i < rewards->loot->Count(); ++i)
            shown->Add((*rewards->loot)[i]);
        if (popup->rewardRow)
            popup->rewardRow->Set(shown, false, 0);
        PanelSetText(popup->messageText, rewards->note.IsNull() ? String("") : rewards->note);
    }
    popup->onClose = std::move(close);
    PanelShow(popup->effectObject, true);
    if (popup->effectParticles)
        popup->effectParticles->Play();
    popup->UIPanel::Open();
    popup->StartCoroutine(popup->AnimateSpecialRewards(rewards));
    return popup;
}

void DisputeResolutionPopup::Start()
{
    const ScriptRuntime::WeakRef<DisputeResolutionPopup> weak(Ref<DisputeResolutionPopup>(this));
    if (closeButton)
        closeButton->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<DisputeResolutionPopup> popup = weak.Lock(); popup && PanelAlive(popup.Get()))
                popup->Close();
        }));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DisputeResolutionPopup::AnimateSpecialRewards(Ref<Rewards> rewards)
{
    steps.clear();
    if (!rewards || !rewards->loot || rewards->loot->Count() == 0)
        co_return;
    steps.push_back("wait 1");
    co_yield ReravUveruv::WaitForSeconds::Create(kFirstWait);
    const Ref<Reward::List> loot = rewards->loot;
    for (int32_t i = 0; i < loot->Count(); ++i)
    {
        const Ref<Reward> reward = (*loot)[i];
        const int32_t kind = reward ? int32_t(reward->type) : -1;
        if (kind == int32_t(Reward::Type::Crew) || kind == int32_t(Reward::Type::Ship))
        {
            const ReravUveruv::Vector3 at = rewardRow ? rewardRow->get_transform()->get_position() : ReravUveruv::Vector3();
            if (const Ref<SpecialRewardPopup> reveal = SpecialRewardPopup::Get())
                reveal->ShowReward(reward, at, at, 1.0f, String(), false);
            steps.push_back("reveal " + std::to_string(i + 1));
            co_yield ReravUveruv::WaitForSeconds::Create(kRevealWait);
        }
        else
        {
            steps.push_back("wait 0.2");
            co_yield ReravUveruv::WaitForSeconds::Create(kPlainWait);
        }
    }
}

void DisputeResolutionPopup::OnExit()
{
    UIPanel::OnExit();
    // Once per showing: the caller's sequence must not start twice.
    const ScriptRuntime::Delegate<void()> close = std::exchange(onClose, nullptr);
    if (close)
        close();
    PanelShow(effectObject, false);
}

// The panel's scene references, once the tiles, timer, rows and quest line it holds are registered.
void RegisterDisputePanelFields()
{
    ScriptRuntime::ClassBuilder<DisputePanel>(ScriptRuntime::ClassOf<DisputePanel>())
        .Field("closeButton", &DisputePanel::closeButton)
        .Field("titleText", &DisputePanel::titleText)
        .Field("factionList", &DisputePanel::factionList)
        .Field("factionItems", &DisputePanel::factionItems)
        .Field("resolutionItems", &DisputePanel::resolutionItems)
        .Field("rewardDisplays", &DisputePanel::rewardDisplays)
        .Field("contestGroup", &DisputePanel::contestGroup)
        .Field("victoryGroup", &DisputePanel::victoryGroup)
        .Field("victoryIcon", &DisputePanel::victoryIcon)
        .Field("victoryText", &DisputePanel::victoryText)
        .Field("missionGroup", &DisputePanel::missionGroup)
        .Field("missionImage", &DisputePanel::missionImage)
        .Field("missionDescription", &DisputePanel::missionDescription)
        .Field("cadetObjectA", &DisputePanel::cadetObjectA)
        .Field("cadetObjectB", &DisputePanel::cadetObjectB)
        .Field("standardObject", &DisputePanel::standardObject)
        .Field("expeditionTimer", &DisputePanel::expeditionTimer)
        .Field("endExpeditionButton", &DisputePanel::endExpeditionButton)
        .Field("questLine", &DisputePanel::questLine);
    // The popups' too: a copied or written popup keeps its own controls.
    ScriptRuntime::ClassBuilder<DisputeOverviewPopUp>(ScriptRuntime::ClassOf<DisputeOverviewPopUp>())
        .Field("closeButton", &DisputeOverviewPopUp::closeButton)
        .Field("descriptionText", &DisputeOverviewPopUp::descriptionText)
        .Field("introImage", &DisputeOverviewPopUp::introImage);
    ScriptRuntime::ClassBuilder<DisputeResolutionPopup>(ScriptRuntime::ClassOf<DisputeResolutionPopup>())
        .Field("closeButton", &DisputeResolutionPopup::closeButton)
        .Field("titleText", &DisputeResolutionPopup::titleText)
        .Field("episodeText", &DisputeResolutionPopup::episodeText)
        .Field("messageText", &DisputeResolutionPopup::messageText)
        .Field("winnerImage", &DisputeResolutionPopup::winnerImage)
        .Field("rewardRow", &DisputeResolutionPopup::rewardRow)
        .Field("effectObject", &DisputeResolutionPopup::effectObject)
        .Field("effectParticles", &DisputeResolutionPopup::effectParticles);
}

void RegisterDisputePanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DisputePanel>("", "DisputePanel").Messages();
    image.Class<DisputeOverviewPopUp>("", "DisputeOverviewPopUp").Messages();
    image.Class<DisputeResolutionPopup>("", "DisputeResolutionPopup").Messages();
}
}
