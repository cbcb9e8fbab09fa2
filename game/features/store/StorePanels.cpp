#include "game/features/store/StorePanels.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/StoreTile.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/TextFormat.h"
#include "game/util/UIExtensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Texts = Protocol::StorePanels;

namespace
{
bool StoreAlive(const ReravUveruv::Object* object) { return object && IsLiveObject(object); }

// The registered panel of the class entered; nothing without one.
template <class T>
void StoreGoTo()
{
    if (!UIMgr::get_exists())
        return;
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    if (ui->FindPanel<T>())
        ui->GotoPanel<T>();
}

void StoreClearListeners(const Ref<ReravUveruv::UI::Button>& button)
{
    if (StoreAlive(button.Get()))
        button->get_onClick()->RemoveAllListeners();
}

template <class T>
void StoreListen(const Ref<ReravUveruv::UI::Button>& button, T* owner, void (T::*member)())
{
    if (!StoreAlive(button.Get()))
        return;
    const WeakRef<T> weak(owner);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, member] {
        if (const Ref<T> live = weak.Lock(); StoreAlive(live.Get()))
            (live.Get()->*member)();
    }));
}

void StoreSetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (StoreAlive(label.Get()))
        label->set_text(text);
}

void StoreSetActive(const Ref<ReravUveruv::GameObject>& object, bool value)
{
    if (StoreAlive(object.Get()))
        object->SetActive(value);
}

Ref<ScriptRuntime::Array<int32_t>> StoreVipThresholds()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config && config->vip ? config->vip->pointsPerLevel : nullptr;
}

// T[level]; 0 outside the table.
int32_t StoreVipThreshold(int32_t level)
{
    const Ref<ScriptRuntime::Array<int32_t>> table = StoreVipThresholds();
    return table && level >= 0 && size_t(level) < table->GetLength() ? (*table)[size_t(level)] : 0;
}

// The store front and the honour store badge the granted vouchers, recounted on each entitlements update.
template <class Panel>
ScriptRuntime::Delegate<void()> StoreEntitlementsHandler(Panel* panel)
{
    return ScriptRuntime::Delegate<void()>::Bind<&Panel::OnEntitlementsUpdated>(Ref<Panel>(panel));
}

template <class Panel>
void ListenForEntitlements(Panel* panel)
{
    EntitlementInfo::OnEntitlementsUpdated() -= StoreEntitlementsHandler(panel);
    EntitlementInfo::OnEntitlementsUpdated() += StoreEntitlementsHandler(panel);
    panel->OnEntitlementsUpdated();
}

template <class Panel>
void StopListeningForEntitlements(Panel* panel)
{
    EntitlementInfo::OnEntitlementsUpdated() -= StoreEntitlementsHandler(panel);
}

// Sets the badge to count(); a destroyed panel stops listening instead.
template <class Panel, class Count>
void RecountVouchers(Panel* panel, Count count)
{
    if (!StoreAlive(panel))
    {
        StopListeningForEntitlements(panel);
        return;
    }
    if (StoreAlive(panel->voucherBadge.Get()))
        NotificationIcon::SetCountOf(panel->voucherBadge, count());
}
ScriptRuntime::Delegate<void()> StoreVipHandler(CurrencyStorePanel* panel)
{
    return ScriptRuntime::Delegate<void()>::Bind<&CurrencyStorePanel::UpdateLevelDisplay>(Ref<CurrencyStorePanel>(panel));
}
}

// [SECTION] The family

StorePanel::~StorePanel() = default;

bool StorePanel::HonorStoreEnabled()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->environment && account->environment->honorStoreEnabled;
}

StorePanel::Action StorePanel::ToCurrencyStore() { return Action::From([] { StoreGoTo<CurrencyStorePanel>(); }); }
StorePanel::Action StorePanel::ToConsumableStore() { return Action::From([] { StoreGoTo<ConsumableStorePanel>(); }); }
StorePanel::Action StorePanel::ToHonorStore() { return Action::From([] { StoreGoTo<HonorStorePanel>(); }); }
StorePanel::Action StorePanel::ToCrewStore() { return Action::From([] { StoreFront::OpenLayout(String(Texts::kCrewStoreFront), nullptr); }); }
StorePanel::Action StorePanel::ToStoreFront() { return Action::From([] { StoreGoTo<StoreFront>(); }); }

template <class T>
Ref<T> StorePanel::OpenOn(String name, Action close)
{
    if (!UIMgr::get_exists())
        return nullptr;
    const Ref<T> panel = UIMgr::get_Instance()->FindPanel<T>();
    if (!StoreAlive(panel.Get()))
        return nullptr;
    if (panel->get_isActiveAndEnabled())
        panel->Close();
    if (!StoreAlive(panel.Get()))
        return nullptr;
    panel->layoutName = name;
    panel->onClose = close;
    panel->Open();
    return StoreAlive(panel.Get()) ? panel : nullptr;
}

Ref<ScriptingObject> StorePanel::CompletionAction()
{
    const WeakRef<StorePanel> weak(this);
    const Action reopen = Action::From([weak] {
        if (const Ref<StorePanel> panel = weak.Lock(); StoreAlive(panel.Get()))
            panel->ReOpen();
    });
    return StoreContentPrefab::Completion(reopen);
}

void StorePanel::ListenOnClose()
{
    StoreListen(closeButton, this, &StorePanel::OnClose);
}

void StorePanel::OnEnter()
{
    UIPanel::OnEnter();
    if (StoreAlive(topHudBar.Get()))
    {
        topHudBar->Open(false);
        if (!StoreAlive(this))
            return;
    }
    // The panel's back button is its close button (a written panel keeps no back button).
    if (!StoreAlive(backButton.Get()))
        backButton = closeButton;
    ListenOnClose();
    if (StoreAlive(banner.Get()))
        banner->set_ImageRef(ImageRef::New(String(Texts::kBannerImage), String(Texts::kBannerAtlas)));
    const bool honor = HonorStoreEnabled();
    for (const Tab& tab : Tabs())
    {
        if (!StoreAlive(tab.button.Get()))
            continue;
        if (tab.button == honorTab && !honor)
        {
            tab.button->get_gameObject()->SetActive(false);
            continue;
        }
        if (tab.button == honorTab)
            tab.button->get_gameObject()->SetActive(true);
        tab.button->get_onClick()->AddListener(tab.target);
    }
    OpenInsert();
}

void StorePanel::OpenInsert()
{
    if (!StoreAlive(insert.Get()))
        return;
    insert->Set(layoutName, cellWidth, cellHeight, spacing, {}, CompletionAction());
    insert->Open();
}

void StorePanel::OnExit()
{
    UIPanel::OnExit();
    if (StoreAlive(topHudBar.Get()))
    {
        topHudBar->Close();
        if (!StoreAlive(this))
            return;
    }
    StoreClearListeners(closeButton);
    for (const Tab& tab : Tabs())
        StoreClearListeners(tab.button);
    if (StoreAlive(insert.Get()))
        insert->Close();
}

void StorePanel::OnClose()
{
    Close();
    if (!StoreAlive(this) || onClose.IsNull())
        return;
    const Action action = onClose;
    onClose = nullptr;
    action();
}

int32_t StorePanel::GrantedVoucherCount()
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->entitlements)
        return 0;
    int32_t count = 0;
    for (const std::string& key : account->entitlements->GetGranted())
        if (key.find(Texts::kVoucherSymbol) != std::string::npos && key.find(Texts::kVoucherMarker) != std::string::npos)
            ++count;
    return count;
}

// [SECTION] The store front

StoreFront::StoreFront() { layoutName = String(Texts::kStoreFrontLayout); }

StoreFront::~StoreFront() = default;

void StoreFront::OpenLayout(String name, Action close) { OpenOn<StoreFront>(name, close); }

void StoreFront::ReOpen() { OpenLayout(layoutName, onClose); }

std::vector<StorePanel::Tab> StoreFront::Tabs()
{
    return {{currencyTab, ToCurrencyStore()}, {consumablesTab, ToConsumableStore()}, {honorTab, ToHonorStore()}};
}

void StoreFront::Start() { ListenForEntitlements(this); }

void StoreFront::OnDestroy()
{
    StopListeningForEntitlements(this);
    StorePanel::OnDestroy();
}

void StoreFront::OnEntitlementsUpdated()
{
    RecountVouchers(this, [] { return GrantedVoucherCount(); });
}

// [SECTION] The currency store

CurrencyStorePanel::CurrencyStorePanel() { layoutName = String(Texts::kCurrencyLayout); }

CurrencyStorePanel::~CurrencyStorePanel() = default;

Ref<CurrencyStorePanel> CurrencyStorePanel::OpenLayout(String name) { return OpenOn<CurrencyStorePanel>(name, nullptr); }

void CurrencyStorePanel::OpenCurrency()
{
    OpenLayout(String(Texts::kCurrencyLayout));
}

void CurrencyStorePanel::OpenMonthlyCardCurrency() { OpenLayout(String(Texts::kMonthlyCardLayout)); }

std::vector<StorePanel::Tab> CurrencyStorePanel::Tabs()
{
    return {{consumablesTab, ToConsumableStore()}, {crewTab, ToCrewStore()}, {honorTab, ToHonorStore()}};
}

void CurrencyStorePanel::Start()
{
    StoreClearListeners(vipButton);
    StoreListen(vipButton, this, &CurrencyStorePanel::OnVip);
    StoreClearListeners(closeButton);
    if (StoreAlive(closeButton.Get()))
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([] {
            if (UIMgr::get_exists())
                UIMgr::get_Instance()->TogglePanel(ScriptRuntime::ClassOf<CurrencyStorePanel>());
        }));
}

void CurrencyStorePanel::OnVip()
{
    StoreGoTo<VipPanel>();
    if (StoreAlive(this))
        Close();
}

void CurrencyStorePanel::OnEnter()
{
    UIPanel::OnEnter();
    if (StoreAlive(topHudBar.Get()))
    {
        topHudBar->Open(false);
        if (!StoreAlive(this))
            return;
    }
    if (StoreAlive(banner.Get()))
        banner->set_ImageRef(ImageRef::New(String(Texts::kBannerImage), String(Texts::kBannerAtlas)));
    const bool honor = HonorStoreEnabled();
    for (const Tab& tab : Tabs())
    {
        if (!StoreAlive(tab.button.Get()))
            continue;
        if (tab.button == honorTab)
            tab.button->get_gameObject()->SetActive(honor);
        if (tab.button != honorTab || honor)
            tab.button->get_onClick()->AddListener(tab.target);
    }
    UpdateLevelDisplay();
    Account::OnVipLevelChange() -= StoreVipHandler(this);
    Account::OnVipLevelChange() += StoreVipHandler(this);
    OpenInsert();
}

void CurrencyStorePanel::OnExit()
{
    UIPanel::OnExit();
    if (StoreAlive(topHudBar.Get()))
    {
        topHudBar->Close();
        if (!StoreAlive(this))
            return;
    }
    for (const Tab& tab : Tabs())
        StoreClearListeners(tab.button);
    Account::OnVipLevelChange() -= StoreVipHandler(this);
    if (StoreAlive(insert.Get()))
        insert->Close();
}

void CurrencyStorePanel::OnDestroy()
{
    Account::OnVipLevelChange() -= StoreVipHandler(this);
    StorePanel::OnDestroy();
}

void CurrencyStorePanel::UpdateLevelDisplay()
{
    if (!StoreAlive(this))
    {
        Account::OnVipLevelChange() -= StoreVipHandler(this);
        return;
    }
    const Ref<Account> account = Account::get_Instance();
    const int32_t level = account ? account->vipLevel : 0;
    StoreSetLabel(levelLabel, String(std::string(Texts::kVipLevelPrefix) + std::to_string(level)));
    if (level <= 0)
    {
        StoreSetActive(vipGroup, false);
        StoreSetActive(nonVipGroup, true);
        return;
    }
    StoreSetActive(vipGroup, true);
    StoreSetActive(nonVipGroup, false);
    const int32_t points = account->vipPoints;
    const Ref<ScriptRuntime::Array<int32_t>> table = StoreVipThresholds();
    const int32_t entries = table ? int32_t(table->GetLength()) : 0;
    const bool slider = StoreAlive(progressSlider.Get());
    if (level < entries - 1)
    {
        const int32_t next = StoreVipThreshold(level + 1);
        StoreSetLabel(progressLabel, FormatText(Texts::kVipProgressFormat, {String(std::to_string(points)), String(std::to_string(next))}));
        if (slider)
        {
            progressSlider->set_minValue(float(StoreVipThreshold(level)));
            progressSlider->set_maxValue(float(next));
            progressSlider->set_value(float(points));
        }
        return;
    }
    StoreSetLabel(progressLabel, String(std::to_string(points)));
    if (slider)
    {
        progressSlider->set_minValue(0.0f);
        progressSlider->set_maxValue(1.0f);
        progressSlider->set_value(1.0f);
    }
}

// [SECTION] The consumables and honour stores

ConsumableStorePanel::ConsumableStorePanel() { layoutName = String(Texts::kConsumablesLayout); }

void ConsumableStorePanel::OpenLayout(String name, Action close) { OpenOn<ConsumableStorePanel>(name, close); }

void ConsumableStorePanel::ReOpen() { OpenLayout(layoutName, onClose); }

std::vector<StorePanel::Tab> ConsumableStorePanel::Tabs()
{
    return {{currencyTab, ToCurrencyStore()}, {crewTab, ToCrewStore()}, {honorTab, ToHonorStore()}};
}

HonorStorePanel::HonorStorePanel() { layoutName = String(Texts::kHonorLayout); }

HonorStorePanel::~HonorStorePanel() = default;

void HonorStorePanel::OpenLayout(String name, Action close) { OpenOn<HonorStorePanel>(name, close); }

void HonorStorePanel::ReOpen() { OpenLayout(layoutName, onClose); }

std::vector<StorePanel::Tab> HonorStorePanel::Tabs()
{
    return {{currencyTab, ToCurrencyStore()}, {consumablesTab, ToConsumableStore()}, {storeFrontTab, ToStoreFront()}};
}

void HonorStorePanel::Start() { ListenForEntitlements(this); }

void HonorStorePanel::OnDestroy()
{
    StopListeningForEntitlements(this);
    StorePanel::OnDestroy();
}

void HonorStorePanel::OnEntitlementsUpdated()
{
    RecountVouchers(this, [] { return GrantedVoucherCount(); });
}

// [SECTION] The special offer

SpecialOfferPanel::SpecialOfferPanel() { layoutName = String(Texts::kSpecialOfferLayout); }

void SpecialOfferPanel::OpenLayout(String name) { OpenOn<SpecialOfferPanel>(name, nullptr); }

void SpecialOfferPanel::ReOpen() { OpenLayout(layoutName); }

void SpecialOfferPanel::OnEnter()
{
    UIPanel::OnEnter();
    StoreListen(closeButton, static_cast<UIPanel*>(this), &UIPanel::Close);
    OpenInsert();
}

void SpecialOfferPanel::OnExit()
{
    if (UIMgr::get_exists())
        if (const Ref<HUD> hud = UIMgr::get_Instance()->FindPanel<HUD>(); StoreAlive(hud.Get()))
        {
            hud->CheckOffers(true);
            if (!StoreAlive(this))
                return;
        }
    StoreClearListeners(closeButton);
    if (StoreAlive(insert.Get()))
        insert->Close();
    UIPanel::OnExit();
}

// [SECTION] The event store and the item result

StoreEventModule::~StoreEventModule() = default;

bool StoreEventModule::ValidFor(Ref<GameEvent>) { return true; }

void StoreEventModule::Show(Ref<GameEvent>)
{
    if (!StoreAlive(insert.Get()))
        return;
    insert->Set(String(Texts::kEventStoreFront), cellWidth, cellHeight, spacing, {}, nullptr);
    insert->Open();
}

void StoreEventModule::Cleanup()
{
    if (StoreAlive(insert.Get()))
        insert->Close();
}

StoreItemResults::~StoreItemResults() = default;

void StoreItemResults::Set(const Record* record)
{
    if (!record)
        return;
    if (record->image && StoreAlive(image.Get()))
        image->set_ImageRef(record->image);
    StoreSetLabel(countLabel, String(std::to_string(record->count)));
    name = record->name;
    description = record->description;
    rarity = record->rarity;
    StoreClearListeners(infoButton);
    StoreListen(infoButton, this, &StoreItemResults::ToggleInfo);
}

void StoreItemResults::ToggleInfo()
{
    if (StoreAlive(infoPanel.Get()) && infoPanel->get_alpha() == 1.0f)
        HideInfo();
    else
        DisplayInfo();
}

void StoreItemResults::DisplayInfo()
{
    UIExtensions::SetVisible(infoPanel, true);
    StoreClearListeners(hideInfoButton);
    StoreListen(hideInfoButton, this, &StoreItemResults::HideInfo);
}

void StoreItemResults::HideInfo()
{
    UIExtensions::SetVisible(infoPanel, false);
    StoreClearListeners(hideInfoButton);
}

// [SECTION] Registration

void RegisterStorePanelClasses(ScriptRuntime::ImageBuilder& image)
{
    const uint32_t hook = kMethodPublic | kMethodVirtual;
    image.Class<StorePanel>("", "StorePanel").Method<&StorePanel::Start>("Start", hook).Method<&StorePanel::OnClose>("OnClose");
    image.Class<StoreFront>("", "StoreFront").Method<&StoreFront::OnEntitlementsUpdated>("OnEntitlementsUpdated");
    image.Class<CurrencyStorePanel>("", "CurrencyStorePanel").Method<&CurrencyStorePanel::UpdateLevelDisplay>("UpdateLevelDisplay");
    image.Class<ConsumableStorePanel>("", "ConsumableStorePanel");
    image.Class<HonorStorePanel>("", "HonorStorePanel").Method<&HonorStorePanel::OnEntitlementsUpdated>("OnEntitlementsUpdated");
    image.Class<SpecialOfferPanel>("", "SpecialOfferPanel");
    image.Class<StoreEventModule>("", "StoreEventModule");
    image.Class<StoreItemResults>("", "StoreItemResults");
    RegisterPackClasses(image);
}

void RegisterStorePanelFields()
{
    using ScriptRuntime::ClassBuilder;
    using ScriptRuntime::ClassOf;
    ClassBuilder<StorePanel>(ClassOf<StorePanel>())
        .Field("insert", &StorePanel::insert)
        .Field("layoutName", &StorePanel::layoutName)
        .Field("cellWidth", &StorePanel::cellWidth)
        .Field("cellHeight", &StorePanel::cellHeight)
        .Field("spacing", &StorePanel::spacing)
        .Field("closeButton", &StorePanel::closeButton)
        .Field("banner", &StorePanel::banner)
        .Field("topHudBar", &StorePanel::topHudBar)
        .Field("currencyTab", &StorePanel::currencyTab)
        .Field("consumablesTab", &StorePanel::consumablesTab)
        .Field("crewTab", &StorePanel::crewTab)
        .Field("honorTab", &StorePanel::honorTab)
        .Field("storeFrontTab", &StorePanel::storeFrontTab);
    ClassBuilder<StoreFront>(ClassOf<StoreFront>()).Field("voucherBadge", &StoreFront::voucherBadge);
    ClassBuilder<HonorStorePanel>(ClassOf<HonorStorePanel>()).Field("voucherBadge", &HonorStorePanel::voucherBadge);
    ClassBuilder<CurrencyStorePanel>(ClassOf<CurrencyStorePanel>())
        .Field("vipButton", &CurrencyStorePanel::vipButton)
        .Field("levelLabel", &CurrencyStorePanel::levelLabel)
        .Field("progressLabel", &CurrencyStorePanel::progressLabel)
        .Field("progressSlider", &CurrencyStorePanel::progressSlider)
        .Field("vipGroup", &CurrencyStorePanel::vipGroup)
        .Field("nonVipGroup", &CurrencyStorePanel::nonVipGroup);
    ClassBuilder<StoreEventModule>(ClassOf<StoreEventModule>())
        .Field("insert", &StoreEventModule::insert)
        .Field("cellWidth", &StoreEventModule::cellWidth)
        .Field("cellHeight", &StoreEventModule::cellHeight)
        .Field("spacing", &StoreEventModule::spacing);
    ClassBuilder<StoreItemResults>(ClassOf<StoreItemResults>())
        .Field("image", &StoreItemResults::image)
        .Field("countLabel", &StoreItemResults::countLabel)
        .Field("infoButton", &StoreItemResults::infoButton)
        .Field("infoPanel", &StoreItemResults::infoPanel)
        .Field("hideInfoButton", &StoreItemResults::hideInfoButton);
}
}
