#include "game/features/starbase/StarbaseScreens.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/config/WebSprite.h"
#include "game/core/json/JsonReader.h"
#include "game/core/json/JsonValue.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/StarbaseScreenProtocol.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/starbase/WaitForNetMessage.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"
#include "game/util/RandomGenerators.h"
#include "game/util/UIColor.h"
#include "game/util/WidgetHelpers.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
namespace Screen = Protocol::StarbaseScreen;

namespace
{
using WidgetHelpers::Alive;
using WidgetHelpers::Show;
using WidgetHelpers::ShowComponent;
using WidgetHelpers::SetText;
using WidgetHelpers::Wire;

// Palette entries.
constexpr int32_t kWhite = 0, kLightGrey = 1, kSlate = 4, kGrey = 6, kMidBlue = 8, kNavy = 10, kCream = 13, kGold = 14, kRed = 20;

void SetText(const Ref<ReravUveruv::UI::Text>& text, const String& value)
{
    if (Alive(text))
        text->set_text(value);
}

void Tint(const Ref<ReravUveruv::UI::Graphic>& graphic, const Color& color)
{
    if (Alive(graphic))
        graphic->set_color(color);
}

void Unwire(const Ref<ReravUveruv::UI::Button>& button)
{
    if (Alive(button))
        button->get_onClick()->RemoveAllListeners();
}

template <class T>
std::function<void()> WhileAlive(T* self, void (T::*method)())
{
    const WeakRef<T> weak(self);
    return [weak, method] {
        const Ref<T> live = weak.Lock();
        if (Alive(live))
            (live.Get()->*method)();
    };
}

// A response callback that reaches the object only while it lives; otherwise `orphan` runs.
template <class T>
CallbackDelegate Callback(T* self, void (T::*method)(const Ref<NetMsgResponse>&), std::function<void(Ref<NetMsgResponse>)> orphan = nullptr)
{
    const WeakRef<T> weak(self);
    return CallbackDelegate::From([weak, method, orphan](Ref<NetMsgResponse> response) {
        const Ref<T> live = weak.Lock();
        if (Alive(live))
            (live.Get()->*method)(response);
        else if (orphan)
            orphan(response);
    });
}

void Unlock()
{
    UIMgr::SetUILocked(false);
}

void Lock()
{
    UIMgr::SetUILocked(true);
}

CallbackDelegate StandardErrorUnlock()
{
    return ErrorPanel::StandardErrorUnlockCallback();
}

void LogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

void SetImage(const Ref<WebSprite>& sprite, const Ref<ImageRef>& image)
{
    if (Alive(sprite))
        sprite->set_ImageRef(image);
}

void PlayEffect(const Ref<GameObject>& prefab, const ReravUveruv::Vector3& at)
{
    if (Alive(prefab))
        ReravUveruv::Object::Instantiate(prefab, at, ReravUveruv::Quaternion::identity());
}

ReravUveruv::Vector3 PositionOf(ReravUveruv::Component* component)
{
    return component ? component->get_transform()->get_position() : ReravUveruv::Vector3(0, 0, 0);
}

void ClearChildren(const Ref<ReravUveruv::Transform>& parent)
{
    if (!Alive(parent))
        return;
    for (int32_t i = parent->get_childCount() - 1; i >= 0; --i)
    {
        const Ref<GameObject> child = parent->GetChild(i)->get_gameObject();
        child->SetActive(false);
        ReravUveruv::Object::Destroy(child);
        child->get_transform()->SetParent(nullptr, false);
    }
}

Ref<Item> FleetItem(const Ref<Starbase>& starbase, const String& symbol)
{
    if (!starbase || !starbase->fleetItems)
        return nullptr;
    for (int32_t i = 0; i < starbase->fleetItems->Count(); ++i)
        if (const Ref<Item>& item = (*starbase->fleetItems)[i]; item && item->symbol == symbol)
            return item;
    return nullptr;
}

template <class T>
size_t SizeOf(const Ref<ScriptRuntime::Array<T>>& array)
{
    return array ? array->GetLength() : 0;
}

bool IsLeaderOrOfficer()
{
    const Ref<Account> account = Account::get_Instance();
    return account && (account->IsFleetLeader() || account->IsFleetOfficer());
}
}

float StarbaseRatio(float current, float total)
{
    if (!(total > 0.0f))
        return 1.0f;
    const float ratio = current / total;
    return std::isnan(ratio) ? 1.0f : std::clamp(ratio, 0.0f, 1.0f);
}

std::string StarbaseCountText(int32_t current, int32_t total)
{
    return std::to_string(current) + Screen::kCountSeparator + std::to_string(total);
}

int32_t StarbaseParseCount(const std::string& text)
{
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

std::string StarbaseHexRGB(const Color& color)
{
    const auto byte = [](float channel) { return int(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); };
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
    return text;
}

// [SECTION] Buffs and slots

void BonusPrefab::SetStyle(int32_t style, int32_t level, bool built, bool isNew)
{
    const Ref<ReravUveruv::CanvasGroup> group = get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>();
    if (style == 1)
    {
        if (group)
            group->set_alpha(1.0f);
        if (Alive(iconImage))
            iconImage->set_material(highlightMaterial);
        Tint(nameText, UIColor::Get(kGold));
        Show(levelBadge, false);
        Show(newMarker, isNew);
        return;
    }
    ShowComponent(iconImage, !built);
    Show(levelBadge, level > 0);
    if (level > 0)
        SetText(levelText, std::to_string(int64_t(level) + 1));
    if (group)
        group->set_alpha(0.4f);
    if (Alive(iconImage))
        iconImage->set_material(nullptr);
    Tint(nameText, UIColor::Get(kGrey));
}

void StarbaseDonationItemPrefab::SetItem(const Ref<Item>& item)
{
    DonationItem = item;
    SetImage(icon, item ? item->image : nullptr);
    SetText(heldText, std::to_string(item ? Item::InventoryCount(item->id) : 0));
}

void StarbaseDonationItemPrefab::Set(const Ref<StarbaseDonationItemPrefab>& other)
{
    if (!other)
        return;
    SetItem(other->DonationItem);
    Donated = other->Donated;
    if (Alive(progressText) && Alive(other->progressText))
        progressText->set_text(other->progressText->get_text());
    if (Alive(progressBar) && Alive(other->progressBar))
        progressBar->SetValue(other->progressBar->get_value());
}

void StarbaseDonationItemPrefab::SetProgress(const DonationCost& cost)
{
    const int32_t shown = std::clamp(cost.currentPoints, 0, std::max(cost.totalRequired, 0));
    SetText(progressText, StarbaseCountText(shown, cost.totalRequired));
    Donated = int32_t(std::max<int64_t>(0, int64_t(cost.totalRequired) - int64_t(cost.currentPoints)));
    if (Alive(progressBar))
        progressBar->SetValue(StarbaseRatio(float(cost.currentPoints), float(cost.totalRequired)));
}

// [SECTION] Room widget

Ref<Starbase> StarbaseRoom::get_Starbase()
{
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->get_Starbase() : nullptr;
}

StarbaseList<DonationCost> StarbaseRoom::get_DonationOptions() const
{
    const Ref<StarbaseRoomUpgrade> next = m_Room ? m_Room->get_NextUpgrade() : nullptr;
    return next ? next->donationCosts : nullptr;
}

Ref<StarbaseMainPanel> StarbaseRoom::get_StarbaseMainPanel()
{
    Ref<StarbaseMainPanel> panel = m_MainPanel.Lock();
    if (!Alive(panel))
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        {
            panel = manager->FindPanel<StarbaseMainPanel>();
            m_MainPanel = WeakRef<StarbaseMainPanel>(panel);
        }
    return Alive(panel) ? panel : nullptr;
}

ScriptRuntime::Delegate<void()> StarbaseRoom::TickDelegate()
{
    return ScriptRuntime::Delegate<void()>::Bind<&StarbaseRoom::UpdateUpgradeTimer>(Ref<StarbaseRoom>(this));
}

void StarbaseRoom::Subscribe(bool on)
{
    if (on)
        Notification::add_EverySecond(TickDelegate());
    else
        Notification::remove_EverySecond(TickDelegate());
    m_Ticking = on;
}

void StarbaseRoom::Set(Ref<StarbaseRoomData> room)
{
    Subscribe(false);
    m_Room = room;
    if (!room)
        return;
    if (Alive(background))
        background->set_ImageRef(room->get_Background());
    SetText(roomNameTxt, room->name);
    SetText(levelText, std::to_string(room->level));
    const bool built = room->level != 0;
    Tint(levelText, UIColor::Get(built ? kGold : kGrey));
    if (Alive(backgroundImage))
    {
        backgroundImage->set_material(built ? builtMaterial : unbuiltMaterial);
        backgroundImage->set_color(UIColor::Get(built ? kLightGrey : kSlate));
    }
    Show(recommendedMarker, room->recommended);
    CreateBuffList();
    CreateDonationItems();

    Tint(recommendIcon, UIColor::Get(kNavy));
    if (Alive(recommendIcon))
        recommendIcon->set_sprite(notRecommendedSprite);
    const Color frame = room->recommended ? recommendedColor : room->level > 0 ? builtColor : unbuiltColor;
    for (size_t i = 0; i < SizeOf(frames); ++i)
        Tint((*frames)[i], frame);
    if (room->recommended)
    {
        Tint(recommendIcon, UIColor::Get(kMidBlue));
        if (Alive(recommendIcon))
            recommendIcon->set_sprite(recommendedSprite);
    }
    const bool canRecommend = IsLeaderOrOfficer();
    ShowComponent(recommendButton, canRecommend);
    if (canRecommend)
        Wire(recommendButton, WhileAlive(this, &StarbaseRoom::SetRecommended));
    TransitionRoomState(room->get_State());
}

void StarbaseRoom::TransitionRoomState(RoomState state)
{
    for (const Ref<GameObject>& group : {donateGrp, messageGrp, completeGrp, maxLevelMarker, upgradingGrp, speedUpArea})
        Show(group, false);
    ShowComponent(upgradeButton, false);
    if (Alive(overlayImage))
        overlayImage->set_enabled(true);
    switch (state)
    {
    case RoomState::Donating:
    {
        Show(donateGrp, true);
        const Ref<Starbase> starbase = get_Starbase();
        if (Alive(donateButton))
            donateButton->set_interactable(starbase && starbase->get_DonationsRemaining() > 0);
        Wire(donateButton, WhileAlive(this, &StarbaseRoom::OpenDonationPopUp));
        break;
    }
    case RoomState::ReadyToUpgrade:
        Show(completeGrp, true);
        ShowComponent(upgradeButton, true);
        Wire(upgradeButton, WhileAlive(this, &StarbaseRoom::BeginRoomUpgrade));
        break;
    case RoomState::AwaitingOfficer:
    case RoomState::Blocked:
        Show(completeGrp, true);
        Show(messageGrp, true);
        SetText(messageText, LanguageManager::Get(String(state == RoomState::Blocked ? Screen::kOtherRoomUpgradingKey : Screen::kOfficersOnlyKey)));
        break;
    case RoomState::Upgrading:
    {
        Show(upgradingGrp, true);
        Show(speedUpArea, true);
        Show(recommendedMarker, false);
        ShowComponent(recommendButton, false);
        if (Alive(backgroundImage))
            backgroundImage->set_material(upgradingMaterial);
        for (size_t i = 0; i < SizeOf(frames); ++i)
            Tint((*frames)[i], upgradingColor);
        Subscribe(true);
        if (Alive(speedUpButton))
        {
            const Ref<Starbase> starbase = get_Starbase();
            speedUpButton->Set(LanguageManager::Get(String(Screen::kSpeedUpLabelKey), starbase ? starbase->accelerationRate : 0),
                               Cost::Make(starbase ? starbase->accelerationCost : 0, Currency::Veltrium));
            Wire(speedUpButton->button, WhileAlive(this, &StarbaseRoom::PopupConfirmation));
        }
        break;
    }
    case RoomState::AtMaxLevel:
        Show(completeGrp, true);
        Show(maxLevelMarker, true);
        if (Alive(overlayImage))
            overlayImage->set_enabled(false);
        Show(recommendedMarker, false);
        ShowComponent(recommendButton, false);
        if (Alive(backgroundImage))
            backgroundImage->set_material(nullptr);
        break;
    default:
        LogError(Screen::kUnknownRoomState + std::to_string(int32_t(state)));
        break;
    }
}

void StarbaseRoom::CreateBuffList()
{
    const Ref<StarbaseRoomUpgrade> current = m_Room ? m_Room->get_CurrentUpgrade() : nullptr;
    const Ref<StarbaseRoomUpgrade> next = m_Room ? m_Room->get_NextUpgrade() : nullptr;
    ClearChildren(currentBonusRoot);
    ClearChildren(nextBonusRoot);
    // Each addition first empties its container, so each ends holding the last buff of its list.
    for (const auto& [upgrade, parent, isCurrent] : {std::tuple{current, currentBonusRoot, true}, std::tuple{next, nextBonusRoot, false}})
        for (int32_t i = 0; upgrade && upgrade->buffs && i < upgrade->buffs->Count(); ++i)
        {
            ClearChildren(parent);
            InstantiateBuff((*upgrade->buffs)[i], parent, isCurrent);
        }
}

void StarbaseRoom::InstantiateBuff(const Ref<Item>& item, const Ref<ReravUveruv::Transform>& parent, bool current)
{
    if (!Alive(bonusTemplate) || !item)
        return;
    const Ref<BonusPrefab> buff = ReravUveruv::Object::Instantiate<BonusPrefab>(bonusTemplate);
    buff->get_gameObject()->SetActive(true);
    if (Alive(parent))
        buff->get_transform()->SetParent(parent, false);
    SetText(buff->nameText, item->name);
    SetImage(buff->icon, item->image);
    const int32_t level = m_Room ? m_Room->level : 0;
    buff->SetStyle(current ? 1 : 0, level, level != 0, false);
}

void StarbaseRoom::CreateDonationItems()
{
    for (size_t i = 0; i < SizeOf(donationItems); ++i)
        ShowComponent((*donationItems)[i], false);
    const StarbaseList<DonationCost> costs = get_DonationOptions();
    const Ref<Starbase> starbase = get_Starbase();
    for (int32_t j = 0; costs && j < costs->Count() && size_t(j) < SizeOf(donationItems); ++j)
    {
        const Ref<DonationCost>& cost = (*costs)[j];
        const Ref<StarbaseDonationItemPrefab> row = (*donationItems)[size_t(j)];
        if (!cost || !Alive(row))
            continue;
        const Ref<Item> item = FleetItem(starbase, cost->itemSymbol);
        ShowComponent(row, true);
        row->SetItem(item);
        if (Alive(row->display) && item)
            row->display->Set(item, false, {});
        const int32_t shown = std::clamp(cost->currentPoints, 0, std::max(cost->totalRequired, 0));
        SetText(row->progressText, std::string(Screen::kProgressOpen) + StarbaseHexRGB(UIColor::Get(kGold)) + ">" + std::to_string(shown) +
                                       Screen::kProgressClose + Screen::kProgressOpen + StarbaseHexRGB(UIColor::Get(kGrey)) + ">" +
                                       Screen::kCountSeparator + std::to_string(cost->totalRequired) + Screen::kProgressClose);
        row->Donated = int32_t(std::max<int64_t>(0, int64_t(cost->totalRequired) - int64_t(cost->currentPoints)));
        if (Alive(row->progressBar))
            row->progressBar->SetValue(StarbaseRatio(float(cost->currentPoints), float(cost->totalRequired)));
    }
}

void StarbaseRoom::OpenDonationPopUp()
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<StarbaseDonationPanel> panel = manager ? manager->FindPanel<StarbaseDonationPanel>() : nullptr;
    if (!Alive(panel))
        return;
    panel->Set(Ref<StarbaseRoom>(this));
    manager->GotoPanel<StarbaseDonationPanel>();
}

void StarbaseRoom::SetRecommended()
{
    if (!m_Room || !IsLeaderOrOfficer())
        return;
    Lock();
    StarbaseMessages::SetRecommended(m_Room->recommended ? 0 : 1, m_Room->id, Callback(this, &StarbaseRoom::OnSetRecommendedSuccess, [](Ref<NetMsgResponse>) { Unlock(); }),
                                     StandardErrorUnlock());
    Show(recommendedMarker, m_Room->recommended);
}

void StarbaseRoom::OnSetRecommendedSuccess(const Ref<NetMsgResponse>&)
{
    Unlock();
    if (const Ref<StarbaseMainPanel> panel = get_StarbaseMainPanel())
        panel->RefreshStarbaseData(false);
    if (!Alive(Ref<StarbaseRoom>(this)) || !m_Room)
        return;
    const bool recommended = m_Room->recommended;
    NotificationPopupPanel::Build()
        ->Title(String(m_Room->name.ToUTF8() + (recommended ? Screen::kNowRecommended : Screen::kNoLongerRecommended)))
        ->Icon(ImageRef::New(String(recommended ? Screen::kRecommendedIcon : Screen::kUnrecommendedIcon)))
        ->Show();
}

void StarbaseRoom::BeginRoomUpgrade()
{
    if (!m_Room || !IsLeaderOrOfficer())
        return;
    Lock();
    StarbaseMessages::StartUpgrade(m_Room->roomTypeId, Callback(this, &StarbaseRoom::OnBeginUpgradeSuccess, [](Ref<NetMsgResponse>) { Unlock(); }),
                                   StandardErrorUnlock());
}

void StarbaseRoom::OnBeginUpgradeSuccess(const Ref<NetMsgResponse>&)
{
    Unlock();
    if (const Ref<StarbaseMainPanel> panel = get_StarbaseMainPanel())
        panel->RefreshStarbaseData(false);
    if (ReravUveruv::Object::IsNativeObjectAlive(this))
        PlayEffect(startEffect, PositionOf(this));
}

void StarbaseRoom::FinishUpgrade()
{
    if (!m_Room)
        return;
    StarbaseMessages::CompleteUpgrade(m_Room->roomTypeId, Callback(this, &StarbaseRoom::OnCompleteUpgradeSuccess),
                                      ErrorPanel::StandardErrorCallback());
}

void StarbaseRoom::OnCompleteUpgradeSuccess(const Ref<NetMsgResponse>&)
{
    if (const Ref<StarbaseMainPanel> panel = get_StarbaseMainPanel())
        panel->RefreshStarbaseData(false);
    if (ReravUveruv::Object::IsNativeObjectAlive(this))
        PlayEffect(completeEffect, PositionOf(this));
}

void StarbaseRoom::PopupConfirmation()
{
    const Ref<Starbase> starbase = get_Starbase();
    const WeakRef<StarbaseRoom> weak(this);
    PurchasePopupPanel::Build()
        .Cost(Cost::Make(starbase ? starbase->accelerationCost : 0, Currency::Veltrium))
        .TitleKey(String(Screen::kSpeedUpTitleKey))
        .TMessage(String(Screen::kSpeedUpMessageKey))
        .OnCompletion([weak] {
            const Ref<StarbaseRoom> self = weak.Lock();
            if (!Alive(self) || !self->m_Room)
                return;
            Lock();
            StarbaseMessages::PurchaseSpeedUp(self->m_Room->id, self->m_Room->name,
                                              Callback(self.Get(), &StarbaseRoom::SpeedUpSuccess, [](Ref<NetMsgResponse>) { Unlock(); }),
                                              Callback(self.Get(), &StarbaseRoom::SpeedUpError, [](Ref<NetMsgResponse>) { Unlock(); }));
        })
        .Show();
}

void StarbaseRoom::SpeedUpSuccess(const Ref<NetMsgResponse>&)
{
    Unlock();
    UpdateUpgradeTimer();
    if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !Alive(upgradeTimerText))
        return;
    Tween::Tweens::PunchScale(upgradeTimerText->get_transform(), ReravUveruv::Vector3(1.4f, 1.4f, 1.0f), 0.3f, 0, 0.0f);
    upgradeTimerText->set_color(UIColor::Get(kWhite));
    PlayEffect(speedUpEffect, PositionOf(upgradeTimerText.Get()));
}

void StarbaseRoom::SpeedUpError(const Ref<NetMsgResponse>&)
{
    Unlock();
    LogError(Screen::kSpeedUpFailed);
}

void StarbaseRoom::UpdateUpgradeTimer()
{
    if (!m_Room || !m_Room->locked)
        return;
    const float left = m_Room->upgradedFinishTime.SecondsFromNow();
    if (left <= 0.0f)
    {
        Subscribe(false);
        FinishUpgrade();
        return;
    }
    const Ref<StarbaseRoomUpgrade> next = m_Room->get_NextUpgrade();
    const float total = next ? float(next->timeToUpgrade) : 0.0f;
    if (Alive(upgradeProgress))
        upgradeProgress->SetValue(1.0f - (total > 0.0f ? std::clamp(left / total, 0.0f, 1.0f) : 0.0f));
    SetText(upgradeTimerText, m_Room->upgradedFinishTime.FormatSecondsFromNow());
}

void StarbaseRoom::OnDisable() { Subscribe(false); }

// [SECTION] Starbase screen

StarbaseMainPanel::StarbaseMainPanel() : m_SortedRooms(std::make_shared<std::vector<Ref<StarbaseRoomData>>>()) {}

int32_t& StarbaseMainPanel::PollSeed()
{
    static int32_t seed = 0;
    return seed;
}

float StarbaseMainPanel::NextPollWait()
{
    if (!m_Random)
    {
        const int32_t seed = PollSeed() != 0 ? PollSeed() : int32_t(std::chrono::steady_clock::now().time_since_epoch().count());
        m_Random = std::make_shared<MersenneTwister>(seed);
    }
    const Ref<Account> account = Account::get_Instance();
    const float interval = account && account->environment ? float(account->environment->starbaseRefreshSeconds) : 0.0f;
    return interval + m_Random->Range(-5.0f, 5.0f);
}

ScriptRuntime::Delegate<void()> StarbaseMainPanel::ChangedDelegate()
{
    return ScriptRuntime::Delegate<void()>::Bind<static_cast<void (StarbaseMainPanel::*)()>(&StarbaseMainPanel::RefreshStarbaseData)>(Ref<StarbaseMainPanel>(this));
}

ScriptRuntime::Delegate<void()> StarbaseMainPanel::TickDelegate()
{
    return ScriptRuntime::Delegate<void()>::Bind<&StarbaseMainPanel::UpdateRefreshTimer>(Ref<StarbaseMainPanel>(this));
}

void StarbaseMainPanel::OnEnter()
{
    UIPanel::OnEnter();
    m_DataLoaded = false;
    Lock();
    StartCoroutine(CountdownRefreshStarbase());
    SetStarbase(StarbaseRoom::get_Starbase(), true);
    Wire(closeButton, WhileAlive(static_cast<UIPanel*>(this), &UIPanel::Close));
    SetImage(screenBackground, ImageRef::New(String(Screen::kBackgroundImage)));
    Wire(buffsViewButton, WhileAlive(this, &StarbaseMainPanel::ShowStarbase));
    const WeakRef<StarbaseMainPanel> weak(this);
    Wire(roomsViewButton, [weak] {
        const Ref<StarbaseMainPanel> self = weak.Lock();
        if (!Alive(self))
            return;
        self->ShowRooms();
        if (Alive(self))
            self->UpdateBuffsViewed();
    });
    Wire(buyResetButton, WhileAlive(this, &StarbaseMainPanel::RefreshLimit));
    StarbaseMessages::Status(Callback(this, &StarbaseMainPanel::Success, [](Ref<NetMsgResponse>) { Unlock(); }), StandardErrorUnlock());
    if (const Ref<TopHudBar> bar = ReravUveruv::As<TopHudBar>(topBar.Get()); Alive(bar))
        bar->Open(true);
    Wire(fleetHubButton, WhileAlive(this, &StarbaseMainPanel::ToFleetHub));
    ShowRooms();
    UpdateRefreshTimer();
    Notification::remove_EverySecond(TickDelegate());
    Notification::add_EverySecond(TickDelegate());
}

void StarbaseMainPanel::OnExit()
{
    StopAllCoroutines();
    SetStarbase(nullptr, true);
    for (const Ref<ReravUveruv::UI::Button>& button : {closeButton, fleetHubButton, buffsViewButton, roomsViewButton, buyResetButton})
        Unwire(button);
    if (Alive(roomsList))
        roomsList->Clear();
    Notification::remove_EverySecond(TickDelegate());
    UIPanel::OnExit();
}

void StarbaseMainPanel::SetStarbase(const Ref<Starbase>& starbase, bool resort)
{
    if (m_Starbase)
        m_Starbase->OnChanged -= ChangedDelegate();
    m_Starbase = starbase;
    RefreshStarbaseData(resort);
    if (m_Starbase)
        m_Starbase->OnChanged += ChangedDelegate();
}

void StarbaseMainPanel::CheckForBlockedRooms(const StarbaseList<StarbaseRoomData>& rooms) { StarbaseRules::CheckForBlockedRooms(rooms); }

void StarbaseMainPanel::RefreshStarbaseData(bool resort)
{
    if (Alive(roomsList))
        roomsList->Clear();
    if (!m_Starbase)
        return;
    SetText(donationCountText, StarbaseCountText(m_Starbase->donationsToday, m_Starbase->donationLimit));
    if (resort)
    {
        auto sorted = std::make_shared<std::vector<Ref<StarbaseRoomData>>>();
        for (int32_t i = 0; m_Starbase->rooms && i < m_Starbase->rooms->Count(); ++i)
            if (const Ref<StarbaseRoomData>& room = (*m_Starbase->rooms)[i])
                sorted->push_back(room);
        std::stable_sort(sorted->begin(), sorted->end(), [](const Ref<StarbaseRoomData>& a, const Ref<StarbaseRoomData>& b) {
            return a->get_Priority() > b->get_Priority();
        });
        m_SortedRooms = sorted;
        const StarbaseList<StarbaseRoomData> list = ScriptRuntime::New<ScriptRuntime::List<Ref<StarbaseRoomData>>>();
        for (const Ref<StarbaseRoomData>& room : *sorted)
            list->Add(room);
        CheckForBlockedRooms(list);
    }
    else
        CheckForBlockedRooms(m_Starbase->rooms);
    if (Alive(roomsList))
        roomsList->SetSource(std::make_shared<SimpleSource<Ref<StarbaseRoomData>, StarbaseRoom>>(m_SortedRooms));
    SetStarbaseItems();
    const bool exhausted = m_Starbase->get_DonationsRemaining() < 1;
    ShowComponent(buyResetButton, exhausted);
    if (exhausted)
    {
        SetText(donationCountText, std::string(Screen::kNoDonationsLeft));
        if (Alive(pulse))
            pulse->StartPulse();
        Tint(donationCountText, UIColor::Get(kRed));
        Tint(pulseGraphic, UIColor::Get(kRed));
    }
    else
    {
        if (Alive(pulse))
            pulse->StopPulse(true);
        Tint(donationCountText, UIColor::Get(kCream));
        Tint(pulseGraphic, UIColor::Get(kNavy));
    }
}

void StarbaseMainPanel::SetStarbaseItems()
{
    if (!m_Starbase || !m_Starbase->fleetItems)
        return;
    for (int32_t i = 0; i < m_Starbase->fleetItems->Count() && size_t(i) < SizeOf(itemSlots); ++i)
    {
        const Ref<Item>& item = (*m_Starbase->fleetItems)[i];
        const Ref<StarbaseItemPrefab> slot = (*itemSlots)[size_t(i)];
        if (!item || !Alive(slot))
            continue;
        SetImage(slot->icon, item->image);
        SetText(slot->countText, std::to_string(Item::InventoryCount(item->id)));
        slot->get_gameObject()->SetActive(true);
    }
}

const std::vector<String>& StarbaseMainPanel::get_BuffsViewed()
{
    if (m_ViewedDirty)
    {
        const std::string stored = ReravUveruv::PlayerPrefs::GetString(String(Screen::kViewedBuffsKey), String("")).ToUTF8();
        ReadBuffsViewed(stored, m_Viewed);
        m_ViewedDirty = false;
    }
    return m_Viewed;
}

bool StarbaseMainPanel::ReadBuffsViewed(const std::string& stored, std::vector<String>& viewed)
{
    if (stored.empty())
        return false;
    const Json::Value value = Json::Read(stored);
    const Json::List* list = value.AsList();
    if (!list)
        return false;
    std::vector<String> read;
    read.reserve(list->size());
    for (const Json::Value& entry : *list)
        read.push_back(entry.IsText() ? entry.ToString() : String());
    viewed = std::move(read);
    return true;
}

int32_t StarbaseMainPanel::get_NewBuffsCount()
{
    const std::vector<String>& viewed = get_BuffsViewed();
    const StarbaseList<Item> buffs = Starbase::get_Buffs();
    int32_t count = 0;
    for (int32_t i = 0; buffs && i < buffs->Count(); ++i)
        if (const Ref<Item>& buff = (*buffs)[i])
            if (std::find(viewed.begin(), viewed.end(), buff->symbol) == viewed.end())
                ++count;
    return count;
}

void StarbaseMainPanel::UpdateBuffsViewed()
{
    Json::Value list = Json::Value::NewList();
    const StarbaseList<Item> buffs = Starbase::get_Buffs();
    for (int32_t i = 0; buffs && i < buffs->Count(); ++i)
        if (const Ref<Item>& buff = (*buffs)[i])
            list.AsList()->push_back(Json::Value::FromText(buff->symbol.ToUTF8()));
    ReravUveruv::PlayerPrefs::SetString(String(Screen::kViewedBuffsKey), String(Json::Write(list)));
    ReravUveruv::PlayerPrefs::Save();
    m_ViewedDirty = true;
}

void StarbaseMainPanel::UpdateNewBuffBadge()
{
    const int32_t count = get_NewBuffsCount();
    Show(newBuffBadge, count != 0);
    SetText(newBuffCountText, std::to_string(count));
}

void StarbaseMainPanel::ShowRooms()
{
    Show(roomsView, true);
    Show(buffsView, false);
    if (m_DataLoaded)
        UpdateNewBuffBadge();
}

void StarbaseMainPanel::ShowStarbase()
{
    Show(buffsView, true);
    Show(roomsView, false);
    FillBonusPanel();
}

void StarbaseMainPanel::FillBonusPanel()
{
    ClearChildren(buffContainer);
    if (!Alive(buffTemplate))
        return;
    const std::vector<String> viewed = get_BuffsViewed();
    const StarbaseList<Item> buffs = Starbase::get_Buffs();
    for (int32_t i = 0; buffs && i < buffs->Count(); ++i)
    {
        const Ref<Item>& item = (*buffs)[i];
        if (!item)
            continue;
        const Ref<BonusPrefab> buff = ReravUveruv::Object::Instantiate<BonusPrefab>(buffTemplate);
        buff->get_gameObject()->SetActive(true);
        if (Alive(buffContainer))
            buff->get_transform()->SetParent(buffContainer, false);
        SetText(buff->nameText, item->flavor);
        SetImage(buff->icon, item->image);
        buff->SetStyle(1, 1, true, std::find(viewed.begin(), viewed.end(), item->symbol) == viewed.end());
    }
}

void StarbaseMainPanel::UpdateRefreshTimer()
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain)
        return;
    const Timestamp end = captain->nextStarbaseDonationReset;
    const float left = end.SecondsFromNow();
    // One request per ended period: the entry subscribes again after its first tick, so a period
    // already over on entry would otherwise send one every second until the reply.
    if (left <= 0.0f && !m_RefreshPending)
    {
        Lock();
        Notification::remove_EverySecond(TickDelegate());
        m_RefreshPending = true;
        const WeakRef<StarbaseMainPanel> weak(this);
        StarbaseMessages::RefreshTimer(CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
                                           Unlock();
                                           const Ref<StarbaseMainPanel> self = weak.Lock();
                                           if (!Alive(self))
                                               return;
                                           self->m_RefreshPending = false;
                                           if (!self->get_Entered())
                                               return; // closed meanwhile: no status, no tick
                                           StarbaseMessages::Status(Callback(self.Get(), &StarbaseMainPanel::Success, [](Ref<NetMsgResponse>) { Unlock(); }),
                                                                    StandardErrorUnlock());
                                           Notification::remove_EverySecond(self->TickDelegate()); // never twice
                                           Notification::add_EverySecond(self->TickDelegate());
                                       }),
                                       CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                           if (const Ref<StarbaseMainPanel> self = weak.Lock())
                                               self->m_RefreshPending = false;
                                           ErrorPanel::DoStandardErrorUnlockUI(response);
                                       }));
    }
    SetText(countdownText, left > 60.0f ? end.FormatSecondsFromNowShort() : end.FormatSecondsFromNow());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef StarbaseMainPanel::CountdownRefreshStarbase()
{
    const WeakRef<StarbaseMainPanel> weak(this);
    for (;;)
    {
        co_yield ReravUveruv::WaitForSeconds::Create(NextPollWait());
        // The action is made before the co_yield: GCC 12 destroys the captures of a lambda in a
        // co_yield's expression once more than it makes them.
        WaitForNetMessage::Action onStatus = WaitForNetMessage::Action::From([weak] {
            const Ref<StarbaseMainPanel> self = weak.Lock();
            if (Alive(self) && self->get_Entered())
                self->SetStarbase(StarbaseRoom::get_Starbase(), false);
        });
        co_yield WaitForNetMessage::NewWithActions(
            [](CallbackDelegate onSuccess, CallbackDelegate onError) { StarbaseMessages::Status(std::move(onSuccess), std::move(onError)); },
            std::move(onStatus), nullptr);
        if (!ReravUveruv::Object::IsNativeObjectAlive(this))
            co_return;
    }
}

void StarbaseMainPanel::Success(const Ref<NetMsgResponse>&)
{
    // A reply that finds the panel closed only unlocks: a closed panel builds no rows.
    if (!get_Entered())
    {
        Unlock();
        return;
    }
    SetStarbase(StarbaseRoom::get_Starbase(), true);
    Unlock();
    m_DataLoaded = true;
    UpdateNewBuffBadge();
}

void StarbaseMainPanel::RefreshLimit()
{
    if (!m_Starbase)
        return;
    PurchasePopupPanel::Build()
        .Message(LanguageManager::Get(String(Screen::kResetMessageKey)))
        .Cost(m_Starbase->donationResetCost)
        .OnCompletion(WhileAlive(this, &StarbaseMainPanel::PurchaseRefresh))
        .Show();
}

void StarbaseMainPanel::PurchaseRefresh()
{
    Lock();
    const WeakRef<StarbaseMainPanel> weak(this);
    StarbaseMessages::PurchaseDonationLimitReset(CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
                                                     const Ref<StarbaseMainPanel> self = weak.Lock();
                                                     if (Alive(self) && Alive(self->donationCountText))
                                                         PlayEffect(self->resetEffect, PositionOf(self->donationCountText.Get()));
                                                     Unlock();
                                                 }),
                                                 StandardErrorUnlock());
}

void StarbaseMainPanel::ToFleetHub()
{
    // The hub is entered by its registered name: its library sits above this one.
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanelByName(Protocol::Hud::kFleetHubPanelClass);
}

// [SECTION] Donation panel

Ref<StarbaseMainPanel> StarbaseDonationPanel::get_StarbaseMainPanel()
{
    Ref<StarbaseMainPanel> panel = m_MainPanel.Lock();
    if (!Alive(panel))
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        {
            panel = manager->FindPanel<StarbaseMainPanel>();
            m_MainPanel = WeakRef<StarbaseMainPanel>(panel);
        }
    return Alive(panel) ? panel : nullptr;
}

void StarbaseDonationPanel::Set(const Ref<StarbaseRoom>& room)
{
    Reset();
    m_Room = room;
    SetText(titleText, room && room->get_Room() ? room->get_Room()->name : String(""));
}

void StarbaseDonationPanel::OnEnter()
{
    UIPanel::OnEnter();
    Wire(closeButton, WhileAlive(static_cast<UIPanel*>(this), &UIPanel::Close));
    if (Alive(quantitySlider))
    {
        const WeakRef<StarbaseDonationPanel> weak(this);
        quantitySlider->get_onValueChanged()->RemoveAllListeners();
        quantitySlider->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<float>::From([weak](float value) {
            if (const Ref<StarbaseDonationPanel> self = weak.Lock(); Alive(self))
                self->SetDonationText(value);
        }));
    }
    Wire(backButton, WhileAlive(this, &StarbaseDonationPanel::DonationStepOne));
    const Ref<Starbase> starbase = StarbaseRoom::get_Starbase();
    SetText(remainingText, std::to_string(starbase ? starbase->get_DonationsRemaining() : 0));
    if (Alive(roomImage) && m_Room && m_Room->get_Room())
        roomImage->set_ImageRef(m_Room->get_Room()->get_Background());
    DonationStepOne();
    SetDonationItems();
}

void StarbaseDonationPanel::OnExit()
{
    Unwire(confirmButton);
    Unwire(backButton);
    Reset();
    UIPanel::OnExit();
}

void StarbaseDonationPanel::Reset()
{
    for (const Ref<StarbaseDonationItemPrefab>& row : m_Rows)
        if (Alive(row))
        {
            row->get_gameObject()->SetActive(false);
            ReravUveruv::Object::Destroy(row->get_gameObject());
        }
    m_Rows.clear();
}

void StarbaseDonationPanel::DonationStepOne()
{
    Show(step1, true);
    ShowComponent(backButton, false);
    Show(step2, false);
}

void StarbaseDonationPanel::SetDonationItems()
{
    const StarbaseList<DonationCost> costs = m_Room ? m_Room->get_DonationOptions() : nullptr;
    const Ref<Starbase> starbase = StarbaseRoom::get_Starbase();
    for (int32_t i = 0; costs && i < costs->Count() && Alive(rowTemplate); ++i)
    {
        const Ref<DonationCost>& cost = (*costs)[i];
        if (!cost)
            continue;
        const Ref<StarbaseDonationItemPrefab> row = ReravUveruv::Object::Instantiate<StarbaseDonationItemPrefab>(rowTemplate);
        row->get_gameObject()->SetActive(true);
        if (Alive(rowContainer))
            row->get_transform()->SetParent(rowContainer, false);
        m_Rows.push_back(row);
        const Ref<Item> item = FleetItem(starbase, cost->itemSymbol);
        row->SetItem(item);
        if (Alive(row->display) && item)
            row->display->Set(item, false, {});
        row->SetProgress(*cost);
        if (cost->currentPoints < cost->totalRequired)
        {
            Show(row->completedMarker, false);
            const bool held = item && Item::InventoryCount(item->id) > 0;
            if (Alive(row->donateButton))
                row->donateButton->set_interactable(held);
            if (held)
            {
                const WeakRef<StarbaseDonationPanel> weak(this);
                const WeakRef<StarbaseDonationItemPrefab> weakRow(row);
                Wire(row->donateButton, [weak, weakRow] {
                    const Ref<StarbaseDonationPanel> self = weak.Lock();
                    const Ref<StarbaseDonationItemPrefab> chosen = weakRow.Lock();
                    if (Alive(self) && Alive(chosen))
                        self->DonationStepTwo(chosen);
                });
            }
        }
        else
        {
            Show(row->completedMarker, true);
            ShowComponent(row->donateButton, false);
        }
    }
}

void StarbaseDonationPanel::DonationStepTwo(const Ref<StarbaseDonationItemPrefab>& row)
{
    if (!Alive(row))
        return;
    if (Alive(selectedRow))
        selectedRow->Set(row);
    if (Alive(quantitySlider))
        quantitySlider->set_value(1.0f);
    SetDonationText(Alive(quantitySlider) ? quantitySlider->get_value() : 1.0f);
    const int32_t held = StarbaseParseCount(Alive(row->heldText) ? row->heldText->get_text().ToUTF8() : std::string());
    const Ref<Starbase> starbase = StarbaseRoom::get_Starbase();
    const int32_t remaining = starbase ? starbase->get_DonationsRemaining() : 0;
    const int32_t maximum = std::min({held, remaining, row->Donated});
    if (Alive(quantitySlider))
        quantitySlider->set_maxValue(float(maximum));
    SetText(maxText, std::to_string(maximum));
    const int32_t itemId = row->DonationItem ? row->DonationItem->id : 0;
    const WeakRef<StarbaseDonationPanel> weak(this);
    Wire(confirmButton, [weak, itemId] {
        if (const Ref<StarbaseDonationPanel> self = weak.Lock(); Alive(self))
            self->Donate(itemId);
    });
    Show(step1, false);
    Show(step2, true);
    ShowComponent(backButton, true);
}

void StarbaseDonationPanel::Donate(int32_t itemId)
{
    const float value = Alive(quantitySlider) ? quantitySlider->get_value() : 0.0f;
    const int32_t amount = std::isfinite(value) ? int32_t(std::clamp(value, -2147483648.0f, 2147483520.0f)) : 0;
    StarbaseMessages::Donate(m_Room ? m_Room->get_Id() : 0, itemId, amount,
                             Callback(this, &StarbaseDonationPanel::OnDonationSuccess, [](Ref<NetMsgResponse>) { Unlock(); }), StandardErrorUnlock());
    Lock();
    m_DonatingItem = itemId;
}

void StarbaseDonationPanel::OnDonationSuccess(const Ref<NetMsgResponse>&)
{
    Close();
    Unlock();
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    if (Alive(m_Room))
        for (size_t i = 0; i < SizeOf(m_Room->donationItems); ++i)
            if (const Ref<StarbaseDonationItemPrefab> row = (*m_Room->donationItems)[i];
                Alive(row) && row->get_gameObject()->get_activeInHierarchy() && row->DonationItem && row->DonationItem->id == m_DonatingItem)
                PlayEffect(donationEffect, PositionOf(Alive(row->icon) ? static_cast<ReravUveruv::Component*>(row->icon.Get()) : row.Get()));
    if (const Ref<StarbaseMainPanel> panel = get_StarbaseMainPanel())
        panel->RefreshStarbaseData(false);
}

void StarbaseDonationPanel::SetDonationText(float value) { SetText(quantityText, std::to_string(int64_t(std::isfinite(value) ? value : 0.0f))); }

void RegisterStarbaseScreenClasses(ScriptRuntime::ImageBuilder& image)
{
    // The scene references, so a copy of a template keeps its own children wired.
    image.Class<BonusPrefab>("", "BonusPrefab")
        .Field("nameText", &BonusPrefab::nameText)
        .Field("icon", &BonusPrefab::icon)
        .Field("iconImage", &BonusPrefab::iconImage)
        .Field("highlightMaterial", &BonusPrefab::highlightMaterial)
        .Field("levelBadge", &BonusPrefab::levelBadge)
        .Field("levelText", &BonusPrefab::levelText)
        .Field("newMarker", &BonusPrefab::newMarker);
    image.Class<BonusPopupPanel>("", "BonusPopupPanel");
    image.Class<StarbaseItemPrefab>("", "StarbaseItemPrefab")
        .Field("icon", &StarbaseItemPrefab::icon)
        .Field("countText", &StarbaseItemPrefab::countText);
    image.Class<StarbaseDonationItemPrefab>("", "StarbaseDonationItemPrefab")
        .Field("progressText", &StarbaseDonationItemPrefab::progressText)
        .Field("progressBar", &StarbaseDonationItemPrefab::progressBar)
        .Field("icon", &StarbaseDonationItemPrefab::icon)
        .Field("completedMarker", &StarbaseDonationItemPrefab::completedMarker)
        .Field("donateButton", &StarbaseDonationItemPrefab::donateButton)
        .Field("heldText", &StarbaseDonationItemPrefab::heldText)
        .Field("display", &StarbaseDonationItemPrefab::display);
    image.Class<StarbaseRoom>("", "StarbaseRoom")
        .Field("builtColor", &StarbaseRoom::builtColor)
        .Field("upgradingColor", &StarbaseRoom::upgradingColor)
        .Field("recommendedColor", &StarbaseRoom::recommendedColor)
        .Field("unbuiltColor", &StarbaseRoom::unbuiltColor)
        .Field("frames", &StarbaseRoom::frames)
        .Field("background", &StarbaseRoom::background)
        .Field("backgroundImage", &StarbaseRoom::backgroundImage)
        .Field("upgradingMaterial", &StarbaseRoom::upgradingMaterial)
        .Field("builtMaterial", &StarbaseRoom::builtMaterial)
        .Field("unbuiltMaterial", &StarbaseRoom::unbuiltMaterial)
        .Field("speedUpEffect", &StarbaseRoom::speedUpEffect)
        .Field("roomNameTxt", &StarbaseRoom::roomNameTxt)
        .Field("levelText", &StarbaseRoom::levelText)
        .Field("recommendedMarker", &StarbaseRoom::recommendedMarker)
        .Field("recommendButton", &StarbaseRoom::recommendButton)
        .Field("recommendIcon", &StarbaseRoom::recommendIcon)
        .Field("recommendedSprite", &StarbaseRoom::recommendedSprite)
        .Field("notRecommendedSprite", &StarbaseRoom::notRecommendedSprite)
        .Field("speedUpArea", &StarbaseRoom::speedUpArea)
        .Field("currentBonusRoot", &StarbaseRoom::currentBonusRoot)
        .Field("nextBonusRoot", &StarbaseRoom::nextBonusRoot)
        .Field("bonusTemplate", &StarbaseRoom::bonusTemplate)
        .Field("donateGrp", &StarbaseRoom::donateGrp)
        .Field("donationItems", &StarbaseRoom::donationItems)
        .Field("donateButton", &StarbaseRoom::donateButton)
        .Field("completeGrp", &StarbaseRoom::completeGrp)
        .Field("messageGrp", &StarbaseRoom::messageGrp)
        .Field("upgradeButton", &StarbaseRoom::upgradeButton)
        .Field("messageText", &StarbaseRoom::messageText)
        .Field("maxLevelMarker", &StarbaseRoom::maxLevelMarker)
        .Field("upgradingGrp", &StarbaseRoom::upgradingGrp)
        .Field("upgradeProgress", &StarbaseRoom::upgradeProgress)
        .Field("upgradeTimerText", &StarbaseRoom::upgradeTimerText)
        .Field("speedUpButton", &StarbaseRoom::speedUpButton)
        .Field("startEffect", &StarbaseRoom::startEffect)
        .Field("completeEffect", &StarbaseRoom::completeEffect)
        .Field("overlayImage", &StarbaseRoom::overlayImage)
        .Method<&StarbaseRoom::OnDisable>("OnDisable")
        .Method<&StarbaseRoom::UpdateUpgradeTimer>("UpdateUpgradeTimer");
    image.Class<StarbaseMainPanel>("", "StarbaseMainPanel")
        .Field("topBar", &StarbaseMainPanel::topBar)
        .Field("fleetHubButton", &StarbaseMainPanel::fleetHubButton)
        .Field("closeButton", &StarbaseMainPanel::closeButton)
        .Field("roomsView", &StarbaseMainPanel::roomsView)
        .Field("buffsView", &StarbaseMainPanel::buffsView)
        .Field("buffsViewButton", &StarbaseMainPanel::buffsViewButton)
        .Field("roomsViewButton", &StarbaseMainPanel::roomsViewButton)
        .Field("pulseGraphic", &StarbaseMainPanel::pulseGraphic)
        .Field("pulse", &StarbaseMainPanel::pulse)
        .Field("resetEffect", &StarbaseMainPanel::resetEffect)
        .Field("itemSlots", &StarbaseMainPanel::itemSlots)
        .Field("buyResetButton", &StarbaseMainPanel::buyResetButton)
        .Field("countdownText", &StarbaseMainPanel::countdownText)
        .Field("donationCountText", &StarbaseMainPanel::donationCountText)
        .Field("roomsList", &StarbaseMainPanel::roomsList)
        .Field("screenBackground", &StarbaseMainPanel::screenBackground)
        .Field("buffContainer", &StarbaseMainPanel::buffContainer)
        .Field("buffTemplate", &StarbaseMainPanel::buffTemplate)
        .Field("newBuffBadge", &StarbaseMainPanel::newBuffBadge)
        .Field("newBuffCountText", &StarbaseMainPanel::newBuffCountText)
        .Method<static_cast<void (StarbaseMainPanel::*)()>(&StarbaseMainPanel::RefreshStarbaseData)>("RefreshStarbaseData")
        .Method<&StarbaseMainPanel::UpdateRefreshTimer>("UpdateRefreshTimer");
    image.Class<StarbaseDonationPanel>("", "StarbaseDonationPanel")
        .Field("closeButton", &StarbaseDonationPanel::closeButton)
        .Field("backButton", &StarbaseDonationPanel::backButton)
        .Field("titleText", &StarbaseDonationPanel::titleText)
        .Field("donationEffect", &StarbaseDonationPanel::donationEffect)
        .Field("roomImage", &StarbaseDonationPanel::roomImage)
        .Field("step1", &StarbaseDonationPanel::step1)
        .Field("rowContainer", &StarbaseDonationPanel::rowContainer)
        .Field("rowTemplate", &StarbaseDonationPanel::rowTemplate)
        .Field("step2", &StarbaseDonationPanel::step2)
        .Field("remainingText", &StarbaseDonationPanel::remainingText)
        .Field("quantitySlider", &StarbaseDonationPanel::quantitySlider)
        .Field("quantityText", &StarbaseDonationPanel::quantityText)
        .Field("maxText", &StarbaseDonationPanel::maxText)
        .Field("confirmButton", &StarbaseDonationPanel::confirmButton)
        .Field("selectedRow", &StarbaseDonationPanel::selectedRow);
}
}
