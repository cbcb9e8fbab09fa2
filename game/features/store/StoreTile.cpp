#include "game/features/store/StoreTile.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/store/Boosts.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/Extensions.h"
#include "game/util/StandIns.h"
#include "game/util/UIExtensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace TileText = Protocol::StoreTile;
namespace LayoutKey = Protocol::StoreLayoutRecord;

namespace
{
bool Alive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

void Show(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

template <class T>
void ShowOwner(const Ref<T>& component, bool shown)
{
    if (component)
        component->get_gameObject()->SetActive(shown);
}

const std::map<std::string, int32_t>& LinkTargets()
{
    static const std::map<std::string, int32_t> targets{{TileText::kSpecialOfferTarget, TileText::kSpecialOfferCase}};
    return targets;
}

Ref<HUD> FindHud()
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    return manager ? manager->FindPanel<HUD>() : nullptr;
}

bool Is(const String& text, const char* name) { return !text.IsNull() && text == String(name); }
}

StoreButton::~StoreButton() = default;
OfferListItem::~OfferListItem() = default;
StoreContentPrefab::~StoreContentPrefab() = default;

void OfferListItem::Set(Ref<Reward> reward)
{
    if (itemDisplay && Alive(itemDisplay.Get()))
        itemDisplay->Set(reward, true, ItemDisplay::ClickAction());
}

Ref<BuyButton> StoreContentPrefab::Button(int32_t button) const
{
    return button >= 0 && size_t(button) < ButtonCount() && (*storeButtons)[size_t(button)] ? (*storeButtons)[size_t(button)]->buyButton : nullptr;
}

void StoreContentPrefab::Set(Ref<StoreLayoutGrid> entry, String layout, int32_t position, Ref<ScriptingObject> purchased)
{
    StandInCalls::Record("StoreContentPrefab.Set(" + (entry && !entry->prefab.IsNull() ? entry->prefab.ToUTF8() : std::string()) + "," +
                         (layout.IsNull() ? std::string() : layout.ToUTF8()) + "," + std::to_string(position) + ")");
    index = position;
    onPurchased = purchased;
    layoutSymbol = layout;
    if (!entry || !entry->content)
        return;
    grid = entry;
    const Ref<StoreLayoutGridContent> content = entry->content;
    const Ref<StoreContentPrefab> self(this);

    // The item card: the content's reward (else its title and first image), tapped for details.
    if (itemDisplay && Alive(itemDisplay.Get()))
        itemDisplay->Set(content, true, ItemDisplay::ClickAction());
    SetImages(*content);
    SetText(*content);
    SetInfoText(*content);
    if (!Alive(this))
        return;

    // Countdown: at least one second ahead, else expired at once.
    StopCountdown();
    Show(countdownGroup, false);
    bool expired = false;
    if (content->offer)
    {
        const Timestamp expiry = content->offer->expiry;
        if (expiry.get_IsDefined() && expiry.get_SecondsFromNow() >= 1.0f)
        {
            Show(countdownGroup, true);
            if (countdownLabel)
                countdownLabel->set_text(expiry.FormatSecondsFromNow());
            countdownRunning = true;
            Notification::add_EverySecond(Tick());
            m_Ticking = true;
        }
        else
            expired = true;
    }

    // Click action.
    const Ref<StoreClickAction> action = entry->clickAction;
    if (!action)
    {
        content->locked = true;
        SetPurchase(0, content);
    }
    else if (action->get_IsPurchase())
    {
        RegisterButton(0, content);
        if (ButtonCount() >= 2)
        {
            if (entry->secondContent)
                RegisterButton(1, entry->secondContent);
            else
                ShowOwner(Button(1), false);
        }
        if (linkButton)
            linkButton->set_enabled(false);
    }
    else if (action->get_IsLink())
    {
        linkTarget = action->get_LinkTarget();
        linkParameter = action->get_LinkParameter();
        Show(purchaseGroup, false);
        if (linkButton)
        {
            const WeakRef<StoreContentPrefab> weak(this);
            linkButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
                if (const Ref<StoreContentPrefab> tile = weak.Lock(); Alive(tile.Get()))
                    tile->GotoLink();
            }));
        }
    }
    // After the buttons are set up, so that the expired caption is not overwritten.
    if (expired && Alive(this) && grid == entry)
        SetExpiredState();
    if (Alive(this) && grid == entry && content->offer && content->offer->rewards && content->offer->rewards->Count() > 0)
        SetAdaptiveOfferRewards(*content->offer);
}

void StoreContentPrefab::RegisterButton(int32_t button, const Ref<StoreLayoutGridContent>& content)
{
    SetPurchase(button, content);
    if (!Alive(this))
        return;
    const Ref<BuyButton> buy = Button(button);
    String& id = tutorialIds[size_t(button)];
    if (!id.IsNull() && !id.IsEmpty())
        TutorialManager::DeregisterTutorialID(id);
    id = String(std::string(TileText::kTutorialPrefix) + (content->symbol.IsNull() ? std::string() : content->symbol.ToUTF8()) +
                TileText::kTutorialSeparator + std::to_string(index));
    if (buy)
        TutorialManager::RegisterTutorialID(id, buy->get_gameObject());
}

void StoreContentPrefab::SetPurchase(int32_t button, const Ref<StoreLayoutGridContent>& content)
{
    ShowOwner(bonusLabel, false);
    if (button >= 0 && size_t(button) < ButtonCount() && (*storeButtons)[size_t(button)])
        (*storeButtons)[size_t(button)]->symbol = content ? content->symbol : String();
    const Ref<BuyButton> buy = Button(button);
    if (!buy || !content)
        return;
    ShowOwner(buy, true);
    buy->Set(content->buttonLabel.IsNull() ? String("") : content->buttonLabel, content->price ? content->price->ToCost() : nullptr);
    if (buy->button)
        buy->button->set_interactable(!content->locked);
}

void StoreContentPrefab::SetImages(const StoreLayoutGridContent& content)
{
    if (image1)
        image1->set_ImageRef(content.image1);
    const auto optional = [](const Ref<WebSprite>& sprite, const Ref<ImageRef>& image) {
        if (!sprite)
            return;
        sprite->get_gameObject()->SetActive(bool(image));
        if (image)
            sprite->set_ImageRef(image);
    };
    optional(image2, content.image2);
    optional(image3, content.image3);
}

void StoreContentPrefab::SetText(const StoreLayoutGridContent& content)
{
    Ref<Reward> reward;
    if (titleLabel && subtitleLabel && content.title.IsNull() && content.subtitle.IsNull())
    {
        if (Is(content.kind, LayoutKey::kRewardKind))
            reward = content.reward;
        else if (Is(content.kind, LayoutKey::kOfferKind) && content.offer)
            reward = content.offer->reward;
    }
    if (reward)
    {
        DisplayText(titleLabel, reward->get_fullName().IsNull() ? String("") : reward->get_fullName());
        DisplayText(subtitleLabel, reward->flavor.IsNull() ? String("") : reward->flavor);
    }
    else
    {
        DisplayText(titleLabel, content.title);
        DisplayText(subtitleLabel, content.subtitle);
    }
    DisplayText(descriptionLabel, content.description);
    DisplayText(detail1Label, content.detail1);
    DisplayText(detail2Label, content.detail2);
    DisplayText(detail3Label, content.detail3);
    DisplayText(detail4Label, content.detail4);
    DisplayText(detail5Label, content.detail5);
}

void StoreContentPrefab::DisplayText(const Label& label, const String& text)
{
    if (!label)
        return;
    label->get_gameObject()->SetActive(!text.IsNull());
    if (!text.IsNull())
        label->set_text(text);
    else if (label == subtitleLabel)
        Show(subtitleBackground, false);
}

void StoreContentPrefab::SetInfoText(const StoreLayoutGridContent& content)
{
    if (!infoPanel)
        return;
    const bool shown = !content.info.IsNull() && !content.info.IsEmpty();
    infoPanel->SetActive(shown);
    if (infoLabel)
    {
        infoLabel->get_gameObject()->SetActive(shown);
        infoLabel->set_text(shown ? content.info : String(""));
    }
}

void StoreContentPrefab::SetAdaptiveOfferRewards(const Offer& offer)
{
    // The list lets go of its own cells first, so that none it keeps is destroyed under it.
    if (rewardList && Alive(rewardList.Get()))
        rewardList->Clear();
    if (rewardContainer && Alive(rewardContainer.Get()))
        TransformExtensions::DestroyAllChildren(rewardContainer);
    if (!rewardList || !Alive(rewardList.Get()))
        return;
    auto rewards = std::make_shared<std::vector<Ref<Reward>>>();
    if (offer.rewards)
        for (int32_t i = 0; i < offer.rewards->Count(); ++i)
            if (const Ref<Reward> reward = (*offer.rewards)[i])
                rewards->push_back(reward);
    rewardList->SetSource(std::make_shared<SimpleSource<Ref<Reward>, OfferListItem>>(std::move(rewards)));
}

Delegate<void()> StoreContentPrefab::Tick() { return Delegate<void()>::Bind<&StoreContentPrefab::UpdateDurationTime>(Ref<StoreContentPrefab>(this)); }

void StoreContentPrefab::StopCountdown()
{
    countdownRunning = false;
    if (m_Ticking)
        Notification::remove_EverySecond(Tick());
    m_Ticking = false;
}

void StoreContentPrefab::UpdateDurationTime()
{
    if (!countdownRunning || !Alive(this))
        return;
    const Ref<StoreLayoutGridContent> content = grid ? grid->content : nullptr;
    if (!content || !content->offer)
        return;
    const Timestamp expiry = content->offer->expiry;
    if (expiry.get_IsDefined() && expiry.get_SecondsFromNow() <= 0.0f)
    {
        StopCountdown();
        SetExpiredState();
        return;
    }
    if (countdownLabel)
        countdownLabel->set_text(String(std::string(TileText::kCountdownPrefix) + expiry.FormatSecondsFromNow().ToUTF8() + TileText::kCountdownSuffix));
}

void StoreContentPrefab::SetExpiredState()
{
    if (Is(layoutSymbol, Protocol::Hud::kSpecialOfferLayout))
    {
        if (const Ref<HUD> hud = FindHud())
        {
            hud->featuredOfferIsActive = false;
            UIExtensions::SetVisible(hud->specialOfferGroup, false);
        }
    }
    else if (Is(layoutSymbol, Protocol::Hud::kAdaptiveTileLayout))
    {
        if (const Ref<HUD> hud = FindHud())
            UIExtensions::SetVisible(hud->adaptiveOfferGroup, false);
    }
    else if (Is(layoutSymbol, TileText::kExpiringOfferLayout))
    {
        if (const Ref<BuyButton> buy = Button(0))
        {
            if (buy->button)
                buy->button->set_interactable(false);
            if (buy->label)
                buy->label->set_text(String(TileText::kExpiredCaption));
        }
    }
}

String StoreContentPrefab::OfferId() const
{
    const Ref<StoreLayoutGridContent> content = grid ? grid->content : nullptr;
    return content && content->offer && !content->offer->id.IsNull() ? content->offer->id : String("");
}

void StoreContentPrefab::GotoLink() { GotoAndReturnLink(); }

Ref<UIPanel> StoreContentPrefab::GotoAndReturnLink()
{
    StandInCalls::Record("StoreContentPrefab.GotoLink(" + OfferId().ToUTF8() + ")");
    if (linkTarget.IsNull() || linkTarget.IsEmpty())
        return nullptr;
    const auto found = LinkTargets().find(linkTarget.ToUTF8());
    if (found == LinkTargets().end() || found->second != TileText::kSpecialOfferCase)
        return nullptr;
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<SpecialOfferPanel> panel = manager ? manager->FindPanel<SpecialOfferPanel>() : nullptr;
    if (!panel)
        return nullptr;
    panel->layoutName = linkParameter;
    manager->GotoPanel<SpecialOfferPanel>();
    return Ref<UIPanel>(panel.Get());
}

void StoreContentPrefab::ReleaseTutorialIds()
{
    for (String& id : tutorialIds)
    {
        if (!id.IsNull() && !id.IsEmpty())
            TutorialManager::DeregisterTutorialID(id);
        id = String();
    }
}

void StoreContentPrefab::OnDisable() { StopCountdown(); }

void StoreContentPrefab::OnDestroy()
{
    StopCountdown();
    ReleaseTutorialIds();
}

Delegate<void()> SupplyKitStorePrefab::Updated()
{
    return Delegate<void()>::Bind<&SupplyKitStorePrefab::OnEntitlementsUpdated>(Ref<SupplyKitStorePrefab>(this));
}

void SupplyKitStorePrefab::OnEnable()
{
    if (stimPackTimer)
        stimPackTimer->Show(true);
    if (!m_Subscribed)
        EntitlementInfo::OnEntitlementsUpdated() += Updated();
    m_Subscribed = true;
}

void SupplyKitStorePrefab::OnDisable()
{
    if (stimPackTimer && Alive(stimPackTimer.Get()))
        stimPackTimer->Show(false);
    if (m_Subscribed)
        EntitlementInfo::OnEntitlementsUpdated() -= Updated();
    m_Subscribed = false;
    StoreContentPrefab::OnDisable();
}

void SupplyKitStorePrefab::OnDestroy()
{
    if (m_Subscribed)
        EntitlementInfo::OnEntitlementsUpdated() -= Updated();
    m_Subscribed = false;
    StoreContentPrefab::OnDestroy();
}

void SupplyKitStorePrefab::OnEntitlementsUpdated()
{
    if (!Alive(this) || !grid)
        return;
    if (const Ref<BuyButton> buy = Button(0); buy && buy->button)
        buy->button->get_onClick()->RemoveAllListeners();
    SetPurchase(0, grid->content);
}

void RegisterStoreTileClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StoreButton>("", "StoreButton").Serializable();
    image.Class<OfferListItem>("", "OfferListItem");
    image.Class<StoreContentPrefab>("", "StoreContentPrefab")
        .Method<&StoreContentPrefab::UpdateDurationTime>("UpdateDurationTime")
        .Method<&StoreContentPrefab::GotoLink>("GotoLink")
        .Method<&StoreContentPrefab::OnDisable>("OnDisable")
        .Method<&StoreContentPrefab::OnDestroy>("OnDestroy");
    image.Class<SupplyKitStorePrefab>("", "SupplyKitStorePrefab")
        .Method<&SupplyKitStorePrefab::OnEntitlementsUpdated>("OnEntitlementsUpdated")
        .Method<&SupplyKitStorePrefab::OnEnable>("OnEnable")
        .Method<&SupplyKitStorePrefab::OnDisable>("OnDisable")
        .Method<&SupplyKitStorePrefab::OnDestroy>("OnDestroy");
}
void RegisterStoreTileFields()
{
    using ScriptRuntime::ClassBuilder;
    using ScriptRuntime::ClassOf;
    ClassBuilder<StoreButton>(ClassOf<StoreButton>())
        .Field("buyButton", &StoreButton::buyButton)
        .Field("badge", &StoreButton::badge)
        .Field("symbol", &StoreButton::symbol);
    ClassBuilder<OfferListItem>(ClassOf<OfferListItem>()).Field("itemDisplay", &OfferListItem::itemDisplay);
    ClassBuilder<StoreContentPrefab>(ClassOf<StoreContentPrefab>())
        .Field("image1", &StoreContentPrefab::image1)
        .Field("image2", &StoreContentPrefab::image2)
        .Field("image3", &StoreContentPrefab::image3)
        .Field("itemDisplay", &StoreContentPrefab::itemDisplay)
        .Field("titleLabel", &StoreContentPrefab::titleLabel)
        .Field("descriptionLabel", &StoreContentPrefab::descriptionLabel)
        .Field("subtitleLabel", &StoreContentPrefab::subtitleLabel)
        .Field("subtitleBackground", &StoreContentPrefab::subtitleBackground)
        .Field("detail1Label", &StoreContentPrefab::detail1Label)
        .Field("detail2Label", &StoreContentPrefab::detail2Label)
        .Field("detail3Label", &StoreContentPrefab::detail3Label)
        .Field("detail4Label", &StoreContentPrefab::detail4Label)
        .Field("detail5Label", &StoreContentPrefab::detail5Label)
        .Field("bonusLabel", &StoreContentPrefab::bonusLabel)
        .Field("countdownLabel", &StoreContentPrefab::countdownLabel)
        .Field("countdownGroup", &StoreContentPrefab::countdownGroup)
        .Field("linkButton", &StoreContentPrefab::linkButton)
        .Field("purchaseGroup", &StoreContentPrefab::purchaseGroup)
        .Field("infoPanel", &StoreContentPrefab::infoPanel)
        .Field("infoLabel", &StoreContentPrefab::infoLabel)
        .Field("rewardList", &StoreContentPrefab::rewardList)
        .Field("rewardContainer", &StoreContentPrefab::rewardContainer)
        .Field("storeButtons", &StoreContentPrefab::storeButtons);
    ClassBuilder<SupplyKitStorePrefab>(ClassOf<SupplyKitStorePrefab>()).Field("stimPackTimer", &SupplyKitStorePrefab::stimPackTimer);
}
}
