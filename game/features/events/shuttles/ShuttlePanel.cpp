#include "game/features/events/shuttles/ShuttlePanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ShuttleScreenProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/items/ItemSlotControl.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreTypes.h"
#include "game/platform/VideoAds.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/ImageRef.h"
#include "game/util/Liveness.h"
#include "game/util/UIColor.h"
#include "game/util/WidgetHelpers.h"

#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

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
bool Live(const T* object)
{
    return IsLive(object);
}

template <class T>
bool Live(const Ref<T>& object)
{
    return IsLive(object.Get());
}

using WidgetHelpers::Show;

void SetText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (Live(label))
        label->set_text(text);
}

void SetColor(const Ref<Text::LumitextUI>& label, const ReravUveruv::Color& color)
{
    if (Live(label))
        label->set_color(color);
}

void UnlockUI()
{
    UIMgr::SetUILocked(false);
}

void LockUI()
{
    UIMgr::SetUILocked(true);
}

Ref<ReravUveruv::Transform> TransformOf(const Ref<ReravUveruv::Component>& part)
{
    return Live(part) ? part->get_transform() : nullptr;
}

Tween::TweenRef ScaleTo(const Ref<ReravUveruv::Transform>& transform, float scale, float seconds)
{
    return Tween::Tweens::Scale(transform, ReravUveruv::Vector3(scale, scale, 1.0f), seconds);
}

String BaysText(int32_t free, int32_t bays)
{
    return String(std::to_string(free) + Screen::kBaysSeparator + std::to_string(bays));
}

String PercentText(int32_t percent) { return String(std::to_string(percent) + Screen::kPercentSuffix); }

// Runs the member on the panel while it is alive.
template <class... A>
auto WhileAlive(ShuttlePanel* self, void (ShuttlePanel::*method)(A...))
{
    const WeakRef<ShuttlePanel> weak(self);
    return [weak, method](A... arguments) {
        if (const Ref<ShuttlePanel> panel = weak.Lock(); Live(panel))
            (panel.Get()->*method)(arguments...);
    };
}

void Wire(const Ref<ReravUveruv::UI::Button>& button, std::function<void()> action)
{
    if (Live(button))
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(std::move(action)));
}

// Opens the rewards of a finished mission; null (an end without an answer) opens nothing.
void ShowResults(const Ref<CompleteResponse>& completion, bool shuttleMarked)
{
    if (!completion)
        return;
    RewardsPanel::Builder builder = RewardsPanel::Build();
    if (completion->results)
    {
        if (completion->results->crew)
        {
            RewardsPanel::CrewArray crew;
            for (int32_t i = 0; i < completion->results->crew->Count(); ++i)
                crew.push_back((*completion->results->crew)[i]);
            builder.Crew(std::move(crew));
        }
        builder.Success(completion->results->success).NarrativeText(completion->results->narrativeText);
    }
    builder.Rewards(completion->rewards).IsShuttle(shuttleMarked).Show();
}
} // namespace

// [SECTION] Seat widget
void ShuttleCrewSlot::Set(const Ref<ShuttleSlot>& seat)
{
    slot = seat;
    if (Live(levelLabel))
        levelLabel->set_text(seat && seat->minLevel > 1
                                 ? String(LanguageManager::Get(String(Screen::kMinLevelKey)).ToUTF8() + std::to_string(seat->minLevel))
                                 : String(""));
    const bool trait = seat && !seat->requiredTrait.IsEmpty();
    Show(traitGroup, trait);
    if (trait)
        SetText(traitLabel, seat->requiredTrait);
    CrewSlot::Set(seat ? seat->skillGroups : std::vector<std::vector<String>>{});
}

void ShuttleCrewSlot::SetCrew(const Ref<Crew>& member)
{
    item = nullptr;
    if (crew && crew != member && crew->get_ActiveStatus() == CrewActiveStatus::ChoosingShuttle)
        crew->activeLocation.status = CrewActiveStatus::Idle;
    crew = member;
    CrewSlot::SetCrew(member);
    if (!Live(this))
        return;
    if (crew && crew->get_ActiveStatus() == CrewActiveStatus::Idle)
        crew->activeLocation.status = CrewActiveStatus::ChoosingShuttle;
    const bool editable = !crew || crew->get_ActiveStatus() == CrewActiveStatus::ChoosingShuttle;
    if (Live(slotButton))
        slotButton->get_gameObject()->SetActive(editable);
    if (Live(unequipButton))
        unequipButton->get_gameObject()->SetActive(editable);
    if (slot && crew && slot->GetBonusMultiplier(crew) != 1.0f)
        ShowBonus();
    else
        HideBonus();
}

SelectCrewPanel::Builder ShuttleCrewSlot::SelectCrewBuilder()
{
    SelectCrewPanel::Builder builder = CrewSlot::SelectCrewBuilder();
    const WeakRef<ShuttleCrewSlot> weak(this);
    builder.CrewSorter([weak](const Ref<Crew>& a, const Ref<Crew>& b) {
        const Ref<ShuttleCrewSlot> self = weak.Lock();
        return self ? self->CrewSortingFunction(a, b) : 0;
    });
    builder.ExtraCrew(extraCrew);
    if (const Ref<ShuttleSlot> seat = slot)
        builder.CrewFilter([seat](const Ref<Crew>& candidate) { return seat->ValidateCrew(candidate); });
    return builder;
}

bool ShuttleCrewSlot::HasValidCrewForSendingShuttle() const
{
    if (!crew)
        return false;
    return !slot || slot->ValidateCrew(crew);
}

bool ShuttleCrewSlot::PickerOpen() const { return Live(picker) && picker->get_Entered(); }
float ShuttleCrewSlot::SkillValue(const Ref<Item>& consumable) const
{
    return slot && crew ? slot->CalcSkillValue(crew, consumable) : 0.0f;
}

int32_t ShuttleCrewSlot::CompareCrew(float valueA, const Crew& a, float valueB, const Crew& b)
{
    if (valueA != valueB)
        return valueB > valueA ? 1 : -1;
    if (a.maxRarity != b.maxRarity)
        return b.maxRarity > a.maxRarity ? 1 : -1;
    if (a.rarity != b.rarity)
        return b.rarity > a.rarity ? 1 : -1;
    if (a.level != b.level)
        return b.level > a.level ? 1 : -1;
    if (a.archetypeId != b.archetypeId)
        return a.archetypeId < b.archetypeId ? -1 : 1;
    return 0;
}

int32_t ShuttleCrewSlot::CrewSortingFunction(const Ref<Crew>& a, const Ref<Crew>& b) const
{
    if (!a || !b)
        return a ? -1 : (b ? 1 : 0);
    const float valueA = slot ? slot->CalcSkillValue(a, item) : 0.0f;
    const float valueB = slot ? slot->CalcSkillValue(b, item) : 0.0f;
    return CompareCrew(valueA, *a, valueB, *b);
}

void ShuttleCrewSlot::SortCrew(std::vector<Ref<Crew>>& candidates) const
{
    std::vector<std::pair<float, Ref<Crew>>> valued;
    valued.reserve(candidates.size());
    for (const Ref<Crew>& candidate : candidates)
        valued.emplace_back(slot && candidate ? slot->CalcSkillValue(candidate, item) : 0.0f, candidate);
    std::stable_sort(valued.begin(), valued.end(), [](const auto& a, const auto& b) {
        if (!a.second || !b.second)
            return a.second && !b.second;
        return CompareCrew(a.first, *a.second, b.first, *b.second) < 0;
    });
    for (size_t i = 0; i < valued.size(); ++i)
        candidates[i] = std::move(valued[i].second);
}


// [SECTION] Mission screen
int32_t ShuttlePanel::SeatCount() const
{
    return shuttle && shuttle->slots ? shuttle->slots->Count() : 0;
}

void ShuttlePanel::Init()
{
    lastInProgress = lastBays = -1;
}

void ShuttlePanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    Wire(closeButton, [weak = WeakRef<ShuttlePanel>(this)] {
        const Ref<ShuttlePanel> self = weak.Lock();
        if (!Live(self))
            return;
        self->Close();
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->GotoPanel<ShuttleBayPanel>();
    });
    if (Live(launchButton))
    {
        launchButton->SetManual(LanguageManager::Get(String(Screen::kLaunchKey)), 1, ImageRef::New(String(Screen::kLaunchImage)),
                                LanguageManager::Get(String(Screen::kLaunchCostKey)));
        Wire(launchButton->button, WhileAlive(this, &ShuttlePanel::OnClick));
    }
    Wire(buyBayButton, WhileAlive(this, &ShuttlePanel::OnShuttlePurchaseClick));
    for (const Ref<BuyButton>& speedUp : {speedUpButton, secondSpeedUpButton})
        if (Live(speedUp))
            Wire(speedUp->button, WhileAlive(this, &ShuttlePanel::OnSpeedupPressed));
    Wire(watchVideoButton, WhileAlive(this, &ShuttlePanel::OnWatchVideoPressed));
    Show(hiddenAtStart, false);
    if (Live(speedUpButton))
        speedUpButton->get_gameObject()->SetActive(true);
    const WeakRef<ShuttlePanel> weak(this);
    if (Live(itemSlot))
        itemSlot->OnItemChanged += ScriptRuntime::Delegate<void(Ref<Item>)>::From([weak](Ref<Item> item) {
            if (const Ref<ShuttlePanel> self = weak.Lock(); Live(self))
                self->OnItemChanged(item);
        });
    for (const Ref<ShuttleCrewSlot>& seat : crewSlots)
    {
        if (!Live(seat))
            continue;
        const WeakRef<ShuttleCrewSlot> weakSeat(seat);
        seat->handler = [weak, weakSeat](const Ref<Crew>& crew) {
            const Ref<ShuttlePanel> self = weak.Lock();
            const Ref<ShuttleCrewSlot> widget = weakSeat.Lock();
            if (Live(self) && widget)
                self->OnCrewSlotChanged(widget, crew);
        };
        if (!Live(itemSlot))
            continue;
        const WeakRef<ItemSlotControl> weakItems(itemSlot);
        seat->OnSelectPanelOpened += ScriptRuntime::Delegate<void()>::From([weakItems] {
            if (const Ref<ItemSlotControl> items = weakItems.Lock(); Live(items) && Live(items->picker))
                items->picker->set_Entered(false);
        });
        itemSlot->OnSelectPanelOpened += ScriptRuntime::Delegate<void()>::From([weakSeat] {
            if (const Ref<ShuttleCrewSlot> widget = weakSeat.Lock(); widget && widget->PickerOpen())
                widget->picker->set_Entered(false);
        });
    }
}

void ShuttlePanel::OnEnter()
{
    UIPanel::OnEnter();
    Start();
    if (const Ref<Character> captain = Character::Captain(); captain && !m_Subscribed)
    {
        m_Subscribed = true;
        captain->add_ShuttleBaysChanged(ScriptRuntime::Delegate<void()>::Bind<&ShuttlePanel::OnShuttleBaysChanged>(Ref<ShuttlePanel>(this)));
        captain->add_ShuttlesChanged(ScriptRuntime::Delegate<void()>::Bind<&ShuttlePanel::OnShuttlesChanged>(Ref<ShuttlePanel>(this)));
    }
    if (const Ref<TopHudBar> bar = ReravUveruv::As<TopHudBar>(topBar.Get()); Live(bar))
        bar->Open(true);
}

void ShuttlePanel::OnExit()
{
    ClearAllSeats();
    if (const Ref<Character> captain = Character::Captain(); captain && m_Subscribed)
    {
        captain->remove_ShuttleBaysChanged(ScriptRuntime::Delegate<void()>::Bind<&ShuttlePanel::OnShuttleBaysChanged>(Ref<ShuttlePanel>(this)));
        captain->remove_ShuttlesChanged(ScriptRuntime::Delegate<void()>::Bind<&ShuttlePanel::OnShuttlesChanged>(Ref<ShuttlePanel>(this)));
    }
    m_Subscribed = false;
    ConsumableEffectsOff();
    if (const Ref<TopHudBar> bar = ReravUveruv::As<TopHudBar>(topBar.Get()); Live(bar))
        bar->Close();
    UIPanel::OnExit();
}

void ShuttlePanel::ClearAllSeats()
{
    const int32_t seats = SeatCount();
    for (int32_t i = 0; i < seats && size_t(i) < crewSlots.size(); ++i)
    {
        const Ref<ShuttleCrewSlot>& seat = crewSlots[size_t(i)];
        if (!Live(seat))
            continue;
        seat->extraCrew.clear();
        if (seat->crew)
            seat->SetCrew(nullptr);
    }
}

void ShuttlePanel::SetShuttle(const Ref<Shuttle>& shown)
{
    if (!shown)
        return;
    snap = true;
    shuttle = shown;
    m_ChanceBonusPlays = m_RewardBonusPlays = m_TimeEffectPlays = 0;
    if (const Ref<Faction> faction = shuttle->GetFaction())
        if (Live(factionIcon))
            factionIcon->set_ImageRef(faction->icon);
    SetText(nameLabel, shuttle->name);
    SetText(captionLabel, LanguageManager::Get(String(Screen::kCaptionKey)));
    SetText(descriptionLabel, shuttle->description);
    const Ref<ShuttleOverride> override = shuttle->eventOverride;
    const Ref<GameEvent> event = override ? override->gameEvent.Lock() : nullptr;
    if (override)
        SetText(eventLabel, event ? event->auxText1 : String(""));
    if (Live(eventGroup))
        eventGroup->set_alpha(override ? 1.0f : 0.0f);
    Show(eventObject, bool(override));
    for (size_t i = 0; i < tinted.size(); ++i)
        if (Live(tinted[i]))
            tinted[i]->set_color(override ? eventColors[i] : normalColors[i]);

    displayedPercent = targetPercent = 0;
    chanceTimer = 0.0f;
    SetText(chanceLabel, String(Screen::kZeroPercent));
    if (Live(chanceSlider))
        chanceSlider->SetValue(0.0f);

    const int32_t seats = SeatCount();
    for (const Ref<ShuttleCrewSlot>& seat : crewSlots)
        if (Live(seat))
            seat->get_gameObject()->SetActive(false);
    for (size_t i = 0; i < crewSlots.size(); ++i)
    {
        const Ref<ShuttleCrewSlot>& seat = crewSlots[i];
        if (!Live(seat))
            continue;
        seat->SetCrew(nullptr);
        seat->item = nullptr;
        seat->extraCrew.clear();
        if (int32_t(i) < seats)
        {
            seat->get_gameObject()->SetActive(true);
            seat->Set((*shuttle->slots)[int32_t(i)]);
        }
        else
            seat->slot = nullptr;
    }
    chosenItem = nullptr;
    if (Live(itemSlot))
        itemSlot->SetSelectedItem(nullptr);
    if (Live(rewardView))
        rewardView->Set(shuttle->rewards, false, 0);
    if (override && AllowCrewBorrowing())
        RequestBorrowableCrew();

    RecalculateSuccessChance();
    UpdateActiveShuttleText();
    UpdateStartButton();
    UpdateStartButton();
    UpdateShuttleStateDisplay();
    snap = false;
}

bool ShuttlePanel::AllowCrewBorrowing() const
{
    const Ref<Account> account = Account::get_Instance();
    return shuttle && shuttle->eventOverride && shuttle->eventOverride->auxFlag && shuttle->get_State() == ShuttleState::Opened && account &&
           account->InSquadron() && !account->IsSquadLeader();
}

void ShuttlePanel::RequestBorrowableCrew()
{
    const WeakRef<ShuttlePanel> weak(this);
    CrewMessages::BorrowableCrew(CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                     if (const Ref<ShuttlePanel> self = weak.Lock(); Live(self))
                                         self->OnBorrowableCrewSuccess(response);
                                 }),
                                 ErrorPanel::StandardErrorCallback());
}

void ShuttlePanel::OnBorrowableCrewSuccess(const Ref<NetMsgResponse>& response)
{
    if (!get_Entered() || !response)
        return;
    const Ref<BorrowableCrewResponse> answer = New<BorrowableCrewResponse>();
    response->DeserializeInto(answer.Get());
    const Ref<Character> captain = Character::Captain();
    if (!captain || !answer->crew)
        return;
    const Ref<ScriptRuntime::Array<Ref<Crew>>> candidates = ScriptRuntime::NewArray<Ref<Crew>>(answer->crew->GetLength());
    for (size_t i = 0; i < answer->crew->GetLength(); ++i)
        (*candidates)[i] = (*answer->crew)[i];
    const std::optional<std::vector<Ref<Crew>>> borrows = captain->FillInCrewBorrows(candidates);
    if (!borrows)
        return;
    for (const Ref<ShuttleCrewSlot>& seat : crewSlots)
        if (Live(seat))
            seat->extraCrew = *borrows;
    if (!crewSlots.empty() && Live(crewSlots[0]) && crewSlots[0]->PickerOpen())
        crewSlots[0]->picker->SetExtraCrew(*borrows);
}

void ShuttlePanel::UpdateShuttleStateDisplay()
{
    if (!shuttle)
        return;
    switch (shuttle->get_State())
    {
    case ShuttleState::Opened:
        Show(openGroup, true);
        Show(launchedGroup, false);
        for (const Ref<ReravUveruv::GameObject>& group : openOnlyGroups)
            Show(group, true);
        SetText(stateCaptionLabel, LanguageManager::Get(String(Screen::kStateCaptionKey)));
        UpdateCompletionTime();
        break;
    case ShuttleState::InProgress:
    case ShuttleState::Complete:
        AssignCrewInProgress();
        Show(launchedGroup, true);
        for (const Ref<ReravUveruv::GameObject>& group : openOnlyGroups)
            Show(group, false);
        SetText(stateCaptionLabel, LanguageManager::Get(String(Screen::kStateCaptionKey)));
        Show(notReadyNotice, false);
        SetupSpeedUpButton();
        break;
    default:
        break;
    }
}

void ShuttlePanel::AssignCrewInProgress()
{
    const Ref<Character> captain = Character::Captain();
    if (!captain || !shuttle)
        return;
    const std::optional<Character::CrewOnShuttle> onShuttle = captain->FindCrewOnShuttle(shuttle->id);
    if (!onShuttle)
        return;
    auto seat = [this](const Ref<Crew>& crew) {
        if (!crew)
            return;
        const int32_t index = crew->activeLocation.index;
        if (index >= 0 && size_t(index) < crewSlots.size() && Live(crewSlots[size_t(index)]))
            crewSlots[size_t(index)]->SetCrew(crew);
    };
    for (const Ref<OwnedCrew>& crew : onShuttle->own)
        seat(crew);
    for (const Ref<Crew>& crew : onShuttle->borrowed)
        seat(crew);
}

void ShuttlePanel::SetupSpeedUpButton()
{
    const bool finished = shuttle->get_State() == ShuttleState::Complete ||
                          (shuttle->get_State() == ShuttleState::InProgress && !shuttle->returnsAt.get_IsIncomplete());
    const String caption = LanguageManager::Get(String(finished ? Screen::kFinishKey : Screen::kSpeedUpKey));
    const Ref<Cost> price = Cost::Make(shuttle->SpeedUpCost(), Currency::Veltrium);
    for (const Ref<BuyButton>& button : {speedUpButton, secondSpeedUpButton})
        if (Live(button))
            button->Set(caption, price);
}

String ShuttlePanel::FormatTimeSpan(int64_t seconds)
{
    seconds = std::max<int64_t>(0, seconds);
    const int64_t days = seconds / 86400;
    char text[48];
    if (days > 0)
        std::snprintf(text, sizeof text, "%lld.%02lld:%02lld:%02lld", (long long)days, (long long)(seconds / 3600 % 24),
                      (long long)(seconds / 60 % 60), (long long)(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", (long long)(seconds / 3600), (long long)(seconds / 60 % 60),
                      (long long)(seconds % 60));
    return String(text);
}

void ShuttlePanel::UpdateCompletionTime()
{
    const Ref<ShuttleAdventure> adventure = shuttle ? shuttle->get_Adventure() : nullptr;
    int64_t seconds = adventure ? adventure->durationSeconds : 0;
    if (chosenItem && std::isfinite(chosenItem->timeBonus))
        seconds = std::max<int64_t>(0, seconds + int64_t(std::clamp(double(chosenItem->timeBonus), -1e15, 1e15)));
    SetText(timeLabel, FormatTimeSpan(seconds));
}

void ShuttlePanel::Update()
{
    if (const Ref<Character> captain = Character::Captain())
    {
        const int32_t inProgress = captain->NumShuttlesInProgress();
        const int32_t bays = captain->shuttleBays;
        if (inProgress != lastInProgress || bays != lastBays)
        {
            SetText(freeBaysLabel, BaysText(bays - inProgress, bays));
            lastInProgress = inProgress;
            lastBays = bays;
        }
    }
    if (!shuttle)
        return;
    const bool timeLeft = shuttle->returnsAt.get_IsIncomplete();
    if (shuttle->get_State() == ShuttleState::InProgress)
    {
        if (timeLeft)
            SetText(timeLabel, shuttle->returnsAt.FormatSecondsFromNow());
        else
            UpdateShuttleStateDisplay();
    }
    else if (shuttle->get_State() == ShuttleState::Opened && !timeLeft)
        UpdateShuttleStateDisplay();
    if (!Live(this))
        return;
    UpdateChanceText();
}

void ShuttlePanel::UpdateChanceText()
{
    if (displayedPercent == targetPercent)
        return;
    chanceTimer += ReravUveruv::Time::get_deltaTime();
    while (chanceTimer > kChanceStepSeconds && displayedPercent != targetPercent)
    {
        displayedPercent += displayedPercent < targetPercent ? 1 : -1;
        chanceTimer -= kChanceStepSeconds;
    }
    if (displayedPercent >= 100)
        displayedPercent = 99;
    SetText(chanceLabel, PercentText(displayedPercent));
}

void ShuttlePanel::UpdateActiveShuttleText()
{
    const Ref<Character> captain = Character::Captain();
    if (!captain)
        return;
    SetText(activeBaysLabel, BaysText(captain->shuttleBays - captain->NumShuttlesInProgress(), captain->shuttleBays));
}

void ShuttlePanel::SetInteractable(const Ref<BuyButton>& button, bool value)
{
    if (Live(button) && Live(button->button))
        button->button->set_interactable(value);
}

void ShuttlePanel::UpdateStartButton()
{
    const int32_t seats = SeatCount();
    bool ready = seats > 0;
    for (int32_t i = 0; ready && i < seats; ++i)
        ready = size_t(i) < crewSlots.size() && Live(crewSlots[size_t(i)]) && crewSlots[size_t(i)]->HasValidCrewForSendingShuttle();
    SetInteractable(launchButton, ready);
    Show(notReadyNotice, !ready);
}

void ShuttlePanel::OnShuttleBaysChanged()
{
    UpdateActiveShuttleText();
    UpdateStartButton();
}

void ShuttlePanel::OnShuttlesChanged()
{
    UpdateActiveShuttleText();
    UpdateStartButton();
}

void ShuttlePanel::OnCrewSlotChanged(const Ref<ShuttleCrewSlot>& seat, const Ref<Crew>& crew)
{
    if (snap)
        return;
    const int32_t seats = SeatCount();
    if (crew)
        for (int32_t i = 0; i < seats && size_t(i) < crewSlots.size(); ++i)
        {
            const Ref<ShuttleCrewSlot>& other = crewSlots[size_t(i)];
            if (Live(other) && other != seat && other->crew == crew)
                other->SetCrew(nullptr);
        }
    if (!Live(this))
        return;
    UpdateStartButton();
    const int32_t change = RecalculateSuccessChance();
    if (change <= 0)
        return;
    if (chosenItem && seat && seat->SkillValue(chosenItem) > seat->SkillValue(nullptr))
        PlayChanceBonus();
}

float ShuttlePanel::CalculateSuccessChance()
{
    const Ref<Item> item = chosenItem;
    targetPercent = 0;
    if (!shuttle || !shuttle->slots)
        return 0.0f;
    const int32_t seats = shuttle->slots->Count();
    float sum = 0.0f;
    for (int32_t i = 0; i < seats && size_t(i) < crewSlots.size(); ++i)
        if (const Ref<ShuttleCrewSlot>& widget = crewSlots[size_t(i)])
            sum += widget->SkillValue(item);
    const Ref<ShuttleAdventure> owner = shuttle->get_Adventure();
    const Ref<ConfigFromServer> server = ConfigFromServer::get_Instance();
    const Ref<ShuttleConfig> config = server ? server->shuttle : nullptr;
    const float p = ShuttleChance::Of(sum, seats, owner ? owner->challenge : 0.0f, item ? item->challengeModifier : 0,
                                      config ? config->successSteepness : 0.0f, config ? config->successMidpoint : 0.0f);
    targetPercent = ShuttleChance::Percent(p);
    return p;
}

int32_t ShuttlePanel::RecalculateSuccessChance()
{
    const int32_t old = targetPercent;
    const float p = CalculateSuccessChance();
    const int32_t percent = ShuttleChance::Percent(p);
    if (snap)
    {
        if (Live(chanceSlider))
            chanceSlider->SetValue(p);
        SetText(chanceLabel, PercentText(percent));
        return percent;
    }
    if (Live(chanceSlider))
        chanceSlider->AnimateToValue(p);
    return percent - old;
}

void ShuttlePanel::ConsumableEffectsOff()
{
    if (Live(consumableParticles))
        consumableParticles->Stop();
    Show(chancePulse, false);
    SetColor(timeLabel, UIColor::Get(Screen::kDefaultTextColor));
    SetColor(chanceLabel, UIColor::Get(Screen::kDefaultTextColor));
    if (m_RewardBonusTween)
        m_RewardBonusTween->Kill(); // a fade still running would show the group again
    m_RewardBonusTween.reset();
    if (Live(rewardBonusGroup))
        rewardBonusGroup->set_alpha(0.0f);
}

void ShuttlePanel::OnItemChanged(const Ref<Item>& item)
{
    ConsumableEffectsOff();
    chosenItem = item;
    for (const Ref<ShuttleCrewSlot>& seat : crewSlots)
        if (Live(seat))
            seat->item = item;
    UpdateCompletionTime();
    const int32_t change = RecalculateSuccessChance();
    if (!item)
        return;
    if (change >= 1)
    {
        if (item->challengeModifier < 0)
            PlayChanceBonus();
        else if (item->HasSkillBonus())
        {
            const int32_t seats = SeatCount();
            for (int32_t i = 0; i < seats && size_t(i) < crewSlots.size(); ++i)
            {
                const Ref<ShuttleCrewSlot>& seat = crewSlots[size_t(i)];
                if (Live(seat) && seat->SkillValue(item) > seat->SkillValue(nullptr))
                {
                    PlayChanceBonus();
                    break;
                }
            }
        }
    }
    if (item->get_RewardBonus() >= 1)
        PlayRewardBonus();
    if (item->timeBonus != 0.0f)
        PlayTimeEffect(int32_t(item->timeBonus));
}

void ShuttlePanel::PlayChanceBonus()
{
    ++m_ChanceBonusPlays;
    Show(chancePulse, true);
    const Ref<ReravUveruv::Transform> label = TransformOf(chanceLabel);
    const Ref<ReravUveruv::Transform> slider = Live(chanceSliderTransform) ? chanceSliderTransform : nullptr;
    if (label && slider)
    {
        const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
        sequence->Append(ScaleTo(label, 1.25f, 0.5f)).Join(ScaleTo(slider, 1.02f, 0.5f));
        sequence->Append(ScaleTo(label, 1.0f, 0.25f)).Join(ScaleTo(slider, 1.0f, 0.5f));
    }
    SetColor(chanceLabel, UIColor::Get(Screen::kHighlightColor));
}

void ShuttlePanel::PlayRewardBonus()
{
    ++m_RewardBonusPlays;
    if (Live(consumableParticles))
        consumableParticles->Play();
    if (Live(rewardBonusGroup) && Live(rewardBonusObject))
    {
        const std::shared_ptr<Tween::Sequence> sequence = m_RewardBonusTween = Tween::Sequence::Create();
        sequence->Append(Tween::Tweens::Fade(rewardBonusGroup, 1.0f, 0.2f));
        sequence->Append(ScaleTo(rewardBonusObject->get_transform(), 1.25f, 0.8f));
        sequence->Append(ScaleTo(rewardBonusObject->get_transform(), 1.0f, 0.25f));
    }
}

void ShuttlePanel::PlayTimeEffect(int32_t modifier)
{
    ++m_TimeEffectPlays;
    const Ref<ReravUveruv::Transform> label = TransformOf(timeLabel);
    if (label)
    {
        const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
        if (modifier < 0)
            sequence->AppendInterval(1.5f);
        sequence->Append(ScaleTo(label, 1.25f, 0.5f));
        sequence->Append(ScaleTo(label, 1.0f, 0.25f));
    }
    SetColor(timeLabel, UIColor::Get(modifier > 0 ? Screen::kPenaltyColor : Screen::kBonusColor));
}

void ShuttlePanel::OnClick()
{
    const Ref<Character> captain = Character::Captain();
    if (!shuttle || !captain)
        return;
    if (captain->NumShuttlesInProgress() >= captain->shuttleBays)
    {
        ConfirmationPopupPanel::Build()
            ->TTitle(String(Screen::kBaysBusyTitleKey))
            ->TMessage(String(Screen::kBaysBusyMessageKey))
            ->UseBigConfirm(true)
            ->ConfirmText(String(Screen::kConfirmCaption))
            ->Show();
        return;
    }
    SetInteractable(launchButton, false);
    std::vector<Ref<Crew>> crew;
    const int32_t seats = SeatCount();
    for (int32_t i = 0; i < seats && size_t(i) < crewSlots.size(); ++i)
        crew.push_back(Live(crewSlots[size_t(i)]) ? crewSlots[size_t(i)]->crew : nullptr);
    const Ref<Item> item = Live(itemSlot) ? itemSlot->GetSelectedItem() : chosenItem;
    const WeakRef<ShuttlePanel> weak(this);
    ShuttleMessages::Start(shuttle->id, crew, item ? item->id : 0, ShuttleMessages::Callback::From([weak](Ref<NetMsgResponse>) {
                               const Ref<ShuttlePanel> self = weak.Lock();
                               if (!Live(self))
                                   return;
                               self->UpdateShuttleStateDisplay();
                               if (Live(self))
                                   self->SetInteractable(self->launchButton, true);
                           }),
                           ErrorPanel::StandardErrorCallback());
}

void ShuttlePanel::OnShuttlePurchaseClick()
{
    const Ref<Character> captain = Character::Captain();
    if (!captain)
        return;
    if (!captain->shuttleBayPurchasable)
    {
        ConfirmationPopupPanel::Build()
            ->TTitle(String(Screen::kNoMoreBaysTitleKey))
            ->TMessage(String(Screen::kNoMoreBaysMessageKey))
            ->UseBigConfirm(true)
            ->ConfirmText(String(Screen::kConfirmCaption))
            ->Show();
        return;
    }
    PurchasePopupPanel::Build()
        .TMessage(String(Screen::kBuyBayMessageKey))
        .Cost(captain->nextShuttleBayCost)
        .OnCompletion([] {
            ShuttleMessages::PurchaseShuttleBay(ShuttleMessages::Callback::From([](Ref<NetMsgResponse>) {}),
                                                ErrorPanel::StandardErrorCallback());
        })
        .Show();
}

void ShuttlePanel::OnSpeedupPressed()
{
    if (!shuttle)
        return;
    shuttle->Speedup(CompletionHandler::From([](Ref<CompleteResponse> completion) { ShowResults(completion, true); }));
    Close();
}

void ShuttlePanel::OnWatchVideoPressed()
{
    const WeakRef<ShuttlePanel> weak(this);
    const Ref<AdContext> context = AdContext::get_Default();
    const bool playing = context && context->TryWatch(VideoAds::Shuttle(), AdContext::Done::From([weak](bool watched) {
        if (const Ref<ShuttlePanel> self = weak.Lock(); Live(self))
            self->HandleVideoResult(watched);
        else
            UnlockUI();
    }));
    if (playing)
        LockUI();
}

void ShuttlePanel::HandleVideoResult(bool watched)
{
    if (!watched || !shuttle)
    {
        UnlockUI();
        return;
    }
    // Every end releases the lock: the answer, a failure and a completion already in flight.
    shuttle->SpeedupWithAd(CompletionHandler::From([](Ref<CompleteResponse> completion) {
        UnlockUI();
        ShowResults(completion, false);
    }));
    Close();
}

void ShuttlePanel::OnEscapePressed()
{
    for (const Ref<ShuttleCrewSlot>& seat : crewSlots)
        if (Live(seat) && seat->PickerOpen())
        {
            seat->picker->set_Entered(false);
            return;
        }
    if (Live(itemSlot) && Live(itemSlot->picker) && itemSlot->picker->get_Entered())
    {
        itemSlot->picker->set_Entered(false);
        return;
    }
    UIPanel::OnEscapePressed();
}

void RegisterShuttlePanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShuttlePanel>("", "ShuttlePanel")
        .Messages()
        .Constructor<&ShuttlePanel::Init>()
        .Field("targetPercent", &ShuttlePanel::targetPercent)
        .Field("displayedPercent", &ShuttlePanel::displayedPercent)
        .Method<&ShuttlePanel::OnShuttleBaysChanged>("OnShuttleBaysChanged")
        .Method<&ShuttlePanel::OnShuttlesChanged>("OnShuttlesChanged");
    image.Class<ShuttleCrewSlot>("", "ShuttleCrewSlot")
        .Field("levelLabel", &ShuttleCrewSlot::levelLabel)
        .Field("traitGroup", &ShuttleCrewSlot::traitGroup)
        .Field("traitLabel", &ShuttleCrewSlot::traitLabel);
}
}
