#include "game/features/events/shuttles/ShuttleBayPanel.h"

#include "game/core/account/panels/CharacterMessages.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ShuttleScreenProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventGoalProgressPoller.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionStore.h"
#include "game/features/events/factions/FactionWidgets.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttleMarker.h"
#include "game/features/events/shuttles/ShuttlePanel.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/map/Map.h"
#include "game/features/map/TravelConfirmation.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/ImageRef.h"
#include "game/util/Liveness.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <random>

namespace Game
{
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Screen = Protocol::ShuttleScreen;

namespace
{
template <class T>
bool BayAlive(const Ref<T>& object)
{
    return IsLive(object.Get());
}

void ShowBayObject(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (BayAlive(object))
        object->SetActive(shown);
}

void SetBayLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (BayAlive(label))
        label->set_text(text);
}

String Localised(const char* key) { return LanguageManager::Get(String(key)); }

// Complete first, then InProgress, then Opened, then the rest.
int32_t BayStateRank(int32_t state)
{
    switch (ShuttleState(state))
    {
    case ShuttleState::Complete:
        return 0;
    case ShuttleState::InProgress:
        return 1;
    case ShuttleState::Opened:
        return 2;
    default:
        return 3;
    }
}

// The bay as its list's source, held weakly: a destroyed bay counts 0.
class BaySource final : public IListSource, public IPrefabSource
{
public:
    explicit BaySource(ShuttleBayPanel* bay) : m_Bay(Ref<ShuttleBayPanel>(bay)) {}
    int32_t get_Count() override
    {
        const Ref<ShuttleBayPanel> bay = m_Bay.Lock();
        return BayAlive(bay) ? bay->get_Count() : 0;
    }
    void SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index) override
    {
        if (const Ref<ShuttleBayPanel> bay = m_Bay.Lock(); BayAlive(bay))
            bay->SetItem(std::move(cell), index);
    }
    Ref<ReravUveruv::GameObject> PrefabAt(int32_t index) override
    {
        const Ref<ShuttleBayPanel> bay = m_Bay.Lock();
        return BayAlive(bay) ? bay->PrefabAt(index) : nullptr;
    }

private:
    WeakRef<ShuttleBayPanel> m_Bay;
};

Ref<ShuttleBayPanel> OpenBay() { return UIMgr::FindRegistered<ShuttleBayPanel>(); }

void CloseEnteredBay()
{
    if (const Ref<ShuttleBayPanel> bay = OpenBay(); bay && ReravUveruv::Object::IsNativeObjectAlive(bay.Get()) && bay->get_Entered())
        bay->Close();
}
} // namespace

// [SECTION] Bay
int32_t& ShuttleBayPanel::preselectedFactionId()
{
    static int32_t s_Faction = 0;
    return s_Faction;
}
[[maybe_unused]] const bool s_BayReset = (ScriptRuntime::RegisterResetHook("ShuttleBayPanel.faction", [] { ShuttleBayPanel::preselectedFactionId() = 0; }), true);

uint32_t& ShuttleBayPanel::ShuffleSeed()
{
    static uint32_t s_Seed = 0;
    return s_Seed;
}

void ShuttleBayPanel::Start()
{
    preselectedFactionId() = 0;
    if (BayAlive(closeButton))
    {
        const WeakRef<ShuttleBayPanel> weak(this);
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<ShuttleBayPanel> self = weak.Lock(); BayAlive(self))
                self->OnCloseClick();
        }));
    }
    if (BayAlive(listContent))
        for (int32_t i = listContent->get_childCount() - 1; i >= 0; --i)
            ReravUveruv::Object::Destroy(listContent->GetChild(i)->get_gameObject());
}

void ShuttleBayPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (const Ref<Character> captain = Character::Captain(); captain && !m_Subscribed)
    {
        m_Subscribed = true;
        captain->add_ShuttleBaysChanged(ScriptRuntime::Delegate<void()>::Bind<&ShuttleBayPanel::OnShuttlesChanged>(Ref<ShuttleBayPanel>(this)));
        captain->add_ShuttlesChanged(ScriptRuntime::Delegate<void()>::Bind<&ShuttleBayPanel::OnShuttlesChanged>(Ref<ShuttleBayPanel>(this)));
    }
    SetGalacticHub();
    if (const Ref<TopHudBar> bar = ReravUveruv::As<TopHudBar>(topBar.Get()); BayAlive(bar))
        bar->Open(true);
    UpdateShuttleAndFactionDisplay();
}

void ShuttleBayPanel::OnExit()
{
    UIPanel::OnExit();
    StopVotingPolls();
    if (const Ref<TopHudBar> bar = ReravUveruv::As<TopHudBar>(topBar.Get()); BayAlive(bar))
        bar->Close();
    if (const Ref<Character> captain = Character::Captain(); captain && m_Subscribed)
    {
        captain->remove_ShuttleBaysChanged(ScriptRuntime::Delegate<void()>::Bind<&ShuttleBayPanel::OnShuttlesChanged>(Ref<ShuttleBayPanel>(this)));
        captain->remove_ShuttlesChanged(ScriptRuntime::Delegate<void()>::Bind<&ShuttleBayPanel::OnShuttlesChanged>(Ref<ShuttleBayPanel>(this)));
    }
    m_Subscribed = false;
    returnPanel = nullptr;
}

void ShuttleBayPanel::OnShuttlesChanged() { UpdateShuttleAndFactionDisplay(); }

void ShuttleBayPanel::OnCloseClick()
{
    if (BayAlive(list) && BayAlive(list->scrollRect))
        list->scrollRect->set_horizontalNormalizedPosition(0.0f);
    preselectedFactionId() = 0;
    const Ref<UIPanel> back = returnPanel;
    Close();
    if (BayAlive(back))
        back->Open();
}

void ShuttleBayPanel::UpdateShuttleAndFactionDisplay()
{
    const Ref<Character> captain = Character::Captain();
    const bool loaded = !captain || !captain->factions || captain->factions->Count() == 0 || !(*captain->factions)[0] ||
                        (*captain->factions)[0]->shuttleRewards;
    if (loaded)
    {
        DoUpdateShuttleAndFactionDisplay();
        return;
    }
    UIMgr::SetUILocked(true);
    const WeakRef<ShuttleBayPanel> weak(this);
    CharacterMessages::RefreshAllFactions(CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
                                              UIMgr::SetUILocked(false);
                                              if (const Ref<ShuttleBayPanel> self = weak.Lock(); BayAlive(self))
                                                  self->DoUpdateShuttleAndFactionDisplay();
                                          }),
                                          ErrorPanel::StandardErrorUnlockCallback());
}

void ShuttleBayPanel::DoUpdateShuttleAndFactionDisplay()
{
    SortFactionsAndShuttles();
    if (BayAlive(list))
        list->SetSource(std::make_shared<BaySource>(this));
}

void ShuttleBayPanel::SortFactionsAndShuttles()
{
    shuttles.clear();
    factions.clear();
    eventFactions.clear();
    const Ref<Character> captain = Character::Captain();
    if (!captain)
        return;
    if (const auto all = captain->AllShuttles())
        for (int32_t i = 0; i < all->Count(); ++i)
            shuttles.push_back((*all)[i]);
    std::stable_sort(shuttles.begin(), shuttles.end(), [](const Ref<Shuttle>& a, const Ref<Shuttle>& b) {
        return BayStateRank(a ? a->state : -1) < BayStateRank(b ? b->state : -1);
    });

    if (captain->factions)
        for (int32_t i = 0; i < captain->factions->Count(); ++i)
        {
            const Ref<Faction> faction = (*captain->factions)[i];
            if (!faction)
                continue;
            if (captain->FindItemByArchetypeId(faction->shuttleTokenArchetypeId))
                factions.insert(factions.begin(), faction);
            else
                factions.push_back(faction);
        }

    Ref<GameEvent> lastEvent;
    const size_t count = factions.size();
    for (size_t i = 0; i < count; ++i)
    {
        const Ref<Faction> faction = factions[i];
        const Ref<GameEvent> event = faction->FindGameEventForShuttleTokens();
        if (!event)
            continue;
        lastEvent = event;
        eventFactions.push_back(faction);
        factions.erase(factions.begin() + std::ptrdiff_t(i));
        factions.insert(factions.begin(), faction);
    }
    if (!lastEvent)
        return;
    SortEventItems(lastEvent, eventFactions);
    // The event factions lead the list in their saved order.
    FactionList ordered = eventFactions;
    for (const Ref<Faction>& faction : factions)
        if (std::find(eventFactions.begin(), eventFactions.end(), faction) == eventFactions.end())
            ordered.push_back(faction);
    factions = std::move(ordered);
}

void ShuttleBayPanel::SetGalacticHub()
{
    hubInstances.clear();
    if (!BayAlive(hubStrip))
        return;
    for (int32_t i = hubStrip->get_childCount() - 1; i >= 0; --i)
        ReravUveruv::Object::Destroy(hubStrip->GetChild(i)->get_gameObject());
    const Ref<Character> captain = Character::Captain();
    if (!captain || !captain->factions || !BayAlive(hubPrefab))
        return;
    const Ref<Faction> here = captain->GetFactionForCurrentLocation();
    for (int32_t i = 0; i < captain->factions->Count(); ++i)
    {
        const Ref<Faction> faction = (*captain->factions)[i];
        if (!faction)
            continue;
        const Ref<GalacticHubFactionInstance> entry = ReravUveruv::Object::Instantiate<GalacticHubFactionInstance>(hubPrefab);
        if (!entry)
            continue;
        entry->get_transform()->SetParent(hubStrip, false);
        entry->get_transform()->set_localScale(ReravUveruv::Vector3(1.0f, 1.0f, 1.0f));
        entry->faction = faction;
        if (BayAlive(entry->icon))
            entry->icon->set_ImageRef(faction->extraImage);
        if (BayAlive(entry->reputationGauge))
            entry->reputationGauge->set_value(float(faction->reputation));
        hubInstances.push_back(entry);
        ShowBayObject(entry->locationMarker, here && here.Get() == faction.Get());
        ShowBayObject(entry->maxBadge, faction->reputation >= GalacticHubFactionInstance::kMaxReputation);
        if (BayAlive(entry->reputationGauge))
            entry->reputationGauge->get_gameObject()->SetActive(!(BayAlive(entry->maxBadge) && entry->maxBadge->get_activeInHierarchy()));
        if (BayAlive(entry->button))
        {
            const WeakRef<Faction> weak(faction);
            entry->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
                if (const Ref<Faction> target = weak.Lock())
                    TravelToFactionCenter(target);
            }));
        }
    }
}

void ShuttleBayPanel::TravelToFactionCenter(const Ref<Faction>& faction, const ScriptRuntime::Delegate<void()>& declined)
{
    if (!faction)
        return;
    const Ref<Character> captain = Character::Captain();
    const Ref<Faction> here = captain ? captain->GetFactionForCurrentLocation() : nullptr;
    if (here && here->id == faction->id && !faction->storefront.IsEmpty())
    {
        FactionStorePanel::OpenFor(faction);
        CloseEnteredBay();
        return;
    }
    const WeakRef<Faction> weak(faction);
    TravelConfirmationPopup::Build()
        ->TText(String(Screen::kTravelKey))
        ->Destination(faction->FindHomePlace())
        ->OnComplete(TravelConfirmationPopup::Completion::From([weak, declined](bool confirmed) {
            if (!confirmed)
            {
                if (declined)
                    declined();
                return;
            }
            if (!weak.Lock())
                return;
            CloseEnteredBay();
            HUD::SetActionPendingTravel(Action::From([weak] {
                if (const Ref<Faction> arrived = weak.Lock())
                    FactionStorePanel::OpenFor(arrived);
            }));
        }))
        ->Show();
}

std::vector<int32_t> ShuttleBayPanel::ParseSavedOrder(const std::string& text, const std::vector<int32_t>& known)
{
    std::vector<int32_t> ids;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        int32_t id = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        const auto [stop, error] = std::from_chars(first, last, id);
        if (error == std::errc() && stop == last && first != last && std::find(known.begin(), known.end(), id) != known.end())
            ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

void ShuttleBayPanel::SortEventItems(const Ref<GameEvent>& event, FactionList& eventFactions)
{
    if (!event)
        return;
    std::vector<int32_t> known;
    for (const Ref<Faction>& faction : eventFactions)
        known.push_back(faction ? faction->id : 0);
    const String eventKey(Screen::kOrderEventKey);
    const String orderKey(Screen::kOrderKey);
    const std::string instance = std::to_string(event->instanceId);
    std::vector<int32_t> order;
    if (ReravUveruv::PlayerPrefs::HasKey(eventKey) && ReravUveruv::PlayerPrefs::GetString(eventKey).ToUTF8() == instance)
        order = ParseSavedOrder(ReravUveruv::PlayerPrefs::GetString(orderKey, String("")).ToUTF8(), known);
    else
    {
        order = known;
        const Ref<Account> account = Account::get_Instance();
        if (account && account->environment && account->environment->shuffleEventItems)
        {
            const uint32_t seed = ShuffleSeed() ? ShuffleSeed() : uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
            std::mt19937 random(seed);
            std::shuffle(order.begin(), order.end(), random);
        }
        std::string joined;
        for (size_t i = 0; i < order.size(); ++i)
            joined += (i ? "," : "") + std::to_string(order[i]);
        ReravUveruv::PlayerPrefs::SetString(eventKey, String(instance));
        ReravUveruv::PlayerPrefs::SetString(orderKey, String(joined));
        ReravUveruv::PlayerPrefs::Save();
    }
    const auto position = [&order](const Ref<Faction>& faction) {
        const auto found = faction ? std::find(order.begin(), order.end(), faction->id) : order.end();
        return found == order.end() ? -1 : int32_t(found - order.begin());
    };
    std::stable_sort(eventFactions.begin(), eventFactions.end(),
                     [&position](const Ref<Faction>& a, const Ref<Faction>& b) { return position(a) < position(b); });
}

std::vector<Ref<GameEvent>> ShuttleBayPanel::GetGameEvents()
{
    std::vector<Ref<GameEvent>> events;
    const Ref<Character> captain = Character::Captain();
    if (captain && captain->factions)
        for (int32_t i = 0; i < captain->factions->Count(); ++i)
            if (const Ref<Faction> faction = (*captain->factions)[i])
                if (const Ref<GameEvent> event = faction->FindGameEventForShuttleTokens())
                    events.push_back(event);
    return events;
}

Ref<GameEvent> ShuttleBayPanel::GetGameEventForVoting()
{
    const std::vector<Ref<GameEvent>> events = GetGameEvents();
    if (events.empty())
        return nullptr;
    const Ref<GameEvent> last = events.back();
    const Ref<Phase> phase = last->CurrentPhase();
    return phase && phase->get_HasMultipleGoals() ? last : nullptr;
}

int32_t ShuttleBayPanel::GetShuttleCount() const
{
    const Ref<Character> captain = Character::Captain();
    const auto all = captain ? captain->AllShuttles() : nullptr;
    return all ? all->Count() : 0;
}

int32_t ShuttleBayPanel::get_Count()
{
    return int32_t(shuttles.size() + factions.size()) + (GetGameEventForVoting() ? 1 : 0);
}

Ref<ReravUveruv::GameObject> ShuttleBayPanel::PrefabAt(int32_t index)
{
    const bool voting = bool(GetGameEventForVoting());
    if (voting && index == 0)
        return votingRowPrefab;
    if (voting)
        --index;
    return index < GetShuttleCount() ? shuttleRowPrefab : nullptr;
}

void ShuttleBayPanel::SetItem(Ref<ReravUveruv::GameObject> row, int32_t index)
{
    if (!BayAlive(row))
        return;
    row->get_transform()->set_localScale(ReravUveruv::Vector3(1.0f, 1.0f, 1.0f));
    const bool voting = bool(GetGameEventForVoting());
    if (voting && index == 0)
    {
        SetVotingItem(row);
        return;
    }
    if (voting)
        --index;
    if (index >= 0 && size_t(index) < shuttles.size())
    {
        if (const Ref<ShuttleListItem> item = row->GetComponent<ShuttleListItem>())
            item->ShowShuttle(shuttles[size_t(index)]);
        return;
    }
    const size_t faction = size_t(index) - shuttles.size();
    if (index >= 0 && faction < factions.size())
        if (const Ref<FactionItem> item = row->GetComponent<FactionItem>())
            item->Show(factions[faction]);
}

void ShuttleBayPanel::SetVotingItem(const Ref<ReravUveruv::GameObject>& row)
{
    const Ref<GameEvent> event = GetGameEventForVoting();
    const Ref<FactionVotingListItem> item = row ? row->GetComponent<FactionVotingListItem>() : nullptr;
    if (!event || !BayAlive(item))
        return;
    const Ref<Phase> phase = event->CurrentPhase();
    const Ref<GoalList> goals = ScriptRuntime::New<GoalList>();
    for (const Ref<Faction>& faction : eventFactions)
    {
        Ref<PhaseGoal> found;
        for (int32_t i = 0; phase && phase->goals && i < phase->goals->Count() && !found; ++i)
            if (const Ref<PhaseGoal>& goal = (*phase->goals)[i]; goal && faction && goal->factionId == faction->id)
                found = goal;
        goals->Add(found);
    }
    item->Init(event, goals);
    if (BayAlive(item->progressPoller))
        item->progressPoller->set_PollingEnabled(get_Entered());
}

void ShuttleBayPanel::StopVotingPolls()
{
    if (!BayAlive(listContent))
        return;
    for (int32_t i = 0; i < listContent->get_childCount(); ++i)
        if (const Ref<FactionVotingListItem> item = listContent->GetChild(i)->GetComponent<FactionVotingListItem>();
            BayAlive(item) && BayAlive(item->progressPoller))
            item->progressPoller->set_PollingEnabled(false);
}

// [SECTION] Mission row
void ShuttleListItem::ShowShuttle(const Ref<Shuttle>& shown)
{
    shuttle = shown;
    expiredHandled = false;
    const Ref<ShuttleAdventure> adventure = shuttle ? shuttle->get_Adventure() : nullptr;
    faction = adventure ? adventure->GetFaction() : nullptr;
    if (faction && BayAlive(factionIcon))
        factionIcon->set_ImageRef(faction->icon);
    UpdateShuttleStateDisplay();
    UpdateTimerDisplay();
}

void ShuttleListItem::Start()
{
    if (!m_Wired && BayAlive(button))
    {
        m_Wired = true;
        const WeakRef<ShuttleListItem> weak(this);
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<ShuttleListItem> self = weak.Lock(); BayAlive(self))
                self->OnButtonClicked();
        }));
    }
    if (faction && BayAlive(factionIcon))
        factionIcon->set_ImageRef(faction->icon);
    // A row filled before its first frame keeps the timer its display started.
    if (!shuttle)
        timerRunning = false;
}

void ShuttleListItem::OnEnable() { UpdateShuttleStateDisplay(); }

void ShuttleListItem::OnDisable()
{
    CancelTimeRemainingCoroutine();
    if (BayAlive(particles))
        particles->Stop();
}

int32_t ShuttleListItem::GetCurrentFactionID() const { return faction ? faction->id : 0; }

void ShuttleListItem::StartTimeRemainingCoroutine()
{
    CancelTimeRemainingCoroutine();
    timerRunning = true;
    timerSeconds = 0.0f;
}

void ShuttleListItem::CancelTimeRemainingCoroutine() { timerRunning = false; }

void ShuttleListItem::Update()
{
    // One redraw a second of scaled time, the first a second after the start.
    if (!timerRunning)
        return;
    timerSeconds += ReravUveruv::Time::get_deltaTime();
    if (timerSeconds < 1.0f)
        return;
    timerSeconds -= 1.0f;
    UpdateTimerDisplay();
}

void ShuttleListItem::UpdateTimerDisplay()
{
    if (!shuttle)
        return;
    if (shuttle->returnsAt.get_IsIncomplete())
    {
        SetBayLabel(timerLabel, shuttle->returnsAt.FormatSecondsFromNow());
        return;
    }
    CancelTimeRemainingCoroutine();
    UpdateShuttleStateDisplay();
}

void ShuttleListItem::Tint(const ReravUveruv::Color& color)
{
    for (const Ref<ReravUveruv::UI::Graphic>& graphic : tinted)
        if (BayAlive(graphic))
            graphic->set_color(color);
}

void ShuttleListItem::ApplyEventHighlight()
{
    if (!shuttle || !shuttle->eventOverride)
        return;
    Tint(eventColor);
    if (BayAlive(headlineLabel))
        headlineLabel->set_color(ReravUveruv::Color(1, 1, 1, 1));
}

void ShuttleListItem::UpdateShuttleStateDisplay()
{
    CancelTimeRemainingCoroutine();
    if (!shuttle)
        return;
    SetBayLabel(nameLabel, shuttle->name);
    SetBayLabel(descriptionLabel, shuttle->description);
    ReravUveruv::UI::ColorBlock colors =
        BayAlive(button) ? button->get_colors() : ReravUveruv::UI::ColorBlock::get_defaultColorBlock();
    const bool activeAndEnabled = get_isActiveAndEnabled();
    const ReravUveruv::Color black(0, 0, 0, 1), white(1, 1, 1, 1);
    switch (shuttle->get_State())
    {
    case ShuttleState::Opened:
        if (!shuttle->returnsAt.get_IsIncomplete())
        {
            if (expiredHandled)
                return;
            expiredHandled = true;
            shuttle->state = int32_t(ShuttleState::Expired);
            if (const Ref<ShuttleBayPanel> bay = OpenBay(); BayAlive(bay))
                bay->UpdateShuttleAndFactionDisplay();
            return;
        }
        ShowBayObject(inProgressOverlay, false);
        if (BayAlive(stateIcon))
            stateIcon->set_ImageRef(ImageRef::New(String(Screen::kOpenImage)));
        ShowBayObject(inProgressGroup, false);
        if (BayAlive(statusLabel))
        {
            statusLabel->get_gameObject()->SetActive(true);
            statusLabel->set_text(Localised(Screen::kRowOpenStatusKey));
        }
        ShowBayObject(returnedObject, false);
        SetBayLabel(headlineLabel, shuttle->name);
        if (BayAlive(headlineLabel))
            headlineLabel->set_color(black);
        SetBayLabel(buttonLabel, Localised(Screen::kRowOpenButtonKey));
        colors = UIColor::SetColorBlockToPrimaryButton(colors);
        Tint(normalColor);
        ApplyEventHighlight();
        if (activeAndEnabled)
            StartTimeRemainingCoroutine();
        break;
    case ShuttleState::InProgress:
        ShowBayObject(inProgressOverlay, true);
        if (BayAlive(stateIcon))
            stateIcon->set_ImageRef(ImageRef::New(String(Screen::kInProgressImage)));
        ShowBayObject(inProgressGroup, true);
        if (BayAlive(statusLabel))
        {
            statusLabel->get_gameObject()->SetActive(true);
            statusLabel->set_text(Localised(Screen::kRowInProgressStatusKey));
        }
        SetBayLabel(headlineLabel, Localised(Screen::kRowInProgressHeadlineKey));
        if (BayAlive(headlineLabel))
            headlineLabel->set_color(white);
        SetBayLabel(buttonLabel, Localised(Screen::kRowInProgressButtonKey));
        colors = UIColor::SetColorBlockToSecondaryButton(colors);
        if (BayAlive(particles))
            particles->Play();
        Tint(inProgressColor);
        ShowBayObject(returnedObject, false);
        ApplyEventHighlight();
        if (activeAndEnabled)
            StartTimeRemainingCoroutine();
        break;
    case ShuttleState::Complete:
        ShowBayObject(inProgressOverlay, true);
        if (BayAlive(stateIcon))
            stateIcon->set_ImageRef(ImageRef::New(String(Screen::kReturnedImage)));
        ShowBayObject(inProgressGroup, false);
        if (BayAlive(statusLabel))
            statusLabel->get_gameObject()->SetActive(false);
        SetBayLabel(headlineLabel, Localised(Screen::kRowReturnedHeadlineKey));
        if (BayAlive(headlineLabel))
            headlineLabel->set_color(black);
        SetBayLabel(buttonLabel, Localised(Screen::kRowReturnedButtonKey));
        colors = UIColor::SetColorBlockToPrimaryButton(colors);
        Tint(normalColor);
        if (BayAlive(particles))
            particles->Stop();
        ShowBayObject(returnedObject, true);
        ApplyEventHighlight();
        break;
    default:
        return;
    }
    if (BayAlive(button))
        button->set_colors(colors);
}

void ShuttleListItem::OnButtonClicked()
{
    const Ref<ShuttleBayPanel> bay = OpenBay();
    if (!BayAlive(bay) || !shuttle)
        return;
    switch (shuttle->get_State())
    {
    case ShuttleState::Complete:
        shuttle->Complete(CompletionHandler::From([](Ref<CompleteResponse> completion) { ShowShuttleCompletion(completion, true); }));
        if (BayAlive(particles))
            particles->Stop();
        bay->Close();
        break;
    case ShuttleState::Opened:
    case ShuttleState::InProgress:
    {
        const Ref<UIMgr> manager = UIMgr::get_Instance();
        if (const Ref<ShuttlePanel> panel = manager->FindPanel<ShuttlePanel>())
            panel->SetShuttle(shuttle);
        manager->GotoPanel<ShuttlePanel>();
        break;
    }
    default:
        break;
    }
}

// [SECTION] Header
void ShuttleHeader::Init() { lastInProgress = lastBays = -1; }

void ShuttleHeader::Start()
{
    if (!BayAlive(buyBayButton))
        return;
    const WeakRef<ShuttleHeader> weak(this);
    buyBayButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<ShuttleHeader> self = weak.Lock(); BayAlive(self))
            self->ConfirmShuttleBayPurchase();
    }));
}

void ShuttleHeader::Update()
{
    const Ref<Character> captain = Character::Captain();
    if (!captain)
        return;
    const int32_t inProgress = captain->NumShuttlesInProgress();
    const int32_t bays = captain->shuttleBays;
    if (inProgress == lastInProgress && bays == lastBays)
        return;
    lastInProgress = inProgress;
    lastBays = bays;
    SetBayLabel(baysLabel, String(std::to_string(inProgress) + Screen::kBaysSeparator + std::to_string(bays)));
}

void ShuttleHeader::ConfirmShuttleBayPurchase()
{
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Screen::kBuyBayTitleKey))
        ->TMessage(String(Screen::kBuyBayMessageKey))
        ->UseBigConfirm(false)
        ->OnConfirm(Action::From([] { OnPurchaseShuttleBay(); }))
        ->Show();
}

void ShuttleHeader::OnPurchaseShuttleBay()
{
    ShuttleMessages::PurchaseShuttleBay(ShuttleMessages::Callback::From([](Ref<NetMsgResponse>) {}),
                                        ErrorPanel::StandardErrorCallback());
}

void RegisterShuttleBayClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GalacticHubFactionInstance>("", "GalacticHubFactionInstance")
        .Field("icon", &GalacticHubFactionInstance::icon)
        .Field("reputationGauge", &GalacticHubFactionInstance::reputationGauge)
        .Field("maxBadge", &GalacticHubFactionInstance::maxBadge)
        .Field("locationMarker", &GalacticHubFactionInstance::locationMarker)
        .Field("button", &GalacticHubFactionInstance::button);
    image.Class<ShuttleBayPanel>("", "ShuttleBayPanel")
        .Messages()
        .Method<&ShuttleBayPanel::OnShuttlesChanged>("OnShuttlesChanged");
    image.Class<ShuttleListItem>("", "ShuttleListItem")
        .Messages()
        .Field("headlineLabel", &ShuttleListItem::headlineLabel)
        .Field("nameLabel", &ShuttleListItem::nameLabel)
        .Field("descriptionLabel", &ShuttleListItem::descriptionLabel)
        .Field("timerLabel", &ShuttleListItem::timerLabel)
        .Field("statusLabel", &ShuttleListItem::statusLabel)
        .Field("buttonLabel", &ShuttleListItem::buttonLabel)
        .Field("button", &ShuttleListItem::button)
        .Field("factionIcon", &ShuttleListItem::factionIcon)
        .Field("stateIcon", &ShuttleListItem::stateIcon)
        .Field("inProgressOverlay", &ShuttleListItem::inProgressOverlay)
        .Field("inProgressGroup", &ShuttleListItem::inProgressGroup)
        .Field("returnedObject", &ShuttleListItem::returnedObject)
        .Field("particles", &ShuttleListItem::particles)
        .Field("normalColor", &ShuttleListItem::normalColor)
        .Field("inProgressColor", &ShuttleListItem::inProgressColor)
        .Field("eventColor", &ShuttleListItem::eventColor);
    image.Class<ShuttleHeader>("", "ShuttleHeader")
        .Messages()
        .Constructor<&ShuttleHeader::Init>()
        .Field("baysLabel", &ShuttleHeader::baysLabel)
        .Field("buyBayButton", &ShuttleHeader::buyBayButton);
}
}
