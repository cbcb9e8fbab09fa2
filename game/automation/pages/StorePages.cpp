#include "game/automation/pages/StorePages.h"
#include "game/automation/pages/PageReads.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/automation/pages/CommonPages.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/StoreTile.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/LayoutInsert.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include <string>

namespace Game
{
namespace StoreNames = StorePageNames;
using DriverDetail::Alive;
using Pages::AllNamed;
using Pages::Named;
using Pages::GameObjectRef;
using Pages::GameObjects;
using Pages::ComponentRef;
using Pages::Live;
using Pages::ObjectOf;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ButtonRef = Ref<ReravUveruv::UI::Button>;
using TextRef = Ref<Text::LumitextUI>;

namespace
{
// The text the object's rich text shows; none without the object or the text component.
std::optional<std::string> ShownText(const GameObjectRef& object)
{
    const TextRef text = Pages::RichTextOf(object);
    if (!Alive(text.Get()))
        return std::nullopt;
    return text->get_text().ToUTF8();
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The name of the main texture of the object's image; none without an image.
std::optional<std::string> MainTextureName(const GameObjectRef& object)
{
    const Ref<ReravUveruv::UI::Image> image = Alive(object.Get()) ? object->GetComponent<ReravUveruv::UI::Image>() : nullptr;
    if (!Alive(image.Get()))
        return std::nullopt;
    const auto texture = image->get_mainTexture();
    return Alive(texture.Get()) ? texture->get_name().ToUTF8() : std::string();
}

// Every occurrence of the marker taken out.
std::string Without(std::string text, const std::string& marker)
{
    for (size_t at = text.find(marker); !marker.empty() && at != std::string::npos; at = text.find(marker, at))
        text.erase(at, marker.size());
    return text;
}

// The price label's text under the button, or null.
TextRef PriceLabelOf(const GameObjectRef& button) { return Pages::RichTextOf(Named(button, StoreNames::kPriceLabel, true)); }

// The store front's pack rows of the row name.
GameObjects StoreFrontRows(const char* rowName) { return AllNamed(ComponentRef(Live(StoreFrontTestObject::get_primary()).insert), rowName, true); }
GameObjects ConsumableRows(const char* rowName) { return AllNamed(ComponentRef(ConsumableStoreTestObject::get_primary()), rowName, true); }
}

// [SECTION] StoreFrontTestObject

ButtonRef StoreFrontTestObject::get_button_honorHall() { return Live(get_primary()).honorTab; }
ButtonRef StoreFrontTestObject::get_button_boostsAndKitsStore() { return Live(get_primary()).consumablesTab; }
ButtonRef StoreFrontTestObject::get_button_close() { return Live(get_primary()).backButton; }

GameObjectRef StoreFrontTestObject::get_button_buy_crew_standard_single() { return Named(StoreFrontRows(StoreNames::kStandardPackRow), StoreNames::kBuyOne, true); }
GameObjectRef StoreFrontTestObject::get_button_buy_crew_standard_ten() { return Named(StoreFrontRows(StoreNames::kStandardPackRow), StoreNames::kBuyTen, true); }
GameObjectRef StoreFrontTestObject::get_button_buy_crew_premium_single() { return Named(StoreFrontRows(StoreNames::kPremiumPackRow), StoreNames::kBuyOne, true); }
GameObjectRef StoreFrontTestObject::get_button_buy_crew_premium_ten() { return Named(StoreFrontRows(StoreNames::kPremiumPackRow), StoreNames::kBuyTen, true); }

TextRef StoreFrontTestObject::get_gui_buy_crew_standard_single() { return PriceLabelOf(get_button_buy_crew_standard_single()); }
TextRef StoreFrontTestObject::get_gui_buy_crew_standard_ten() { return PriceLabelOf(get_button_buy_crew_standard_ten()); }
TextRef StoreFrontTestObject::get_gui_free_buy_crew_premium_single() { return PriceLabelOf(get_button_buy_crew_premium_single()); }

GameObjectRef StoreFrontTestObject::get_button_buy_free_tutorial()
{
    for (const GameObjectRef& button : Pages::DescendantsNamed(ObjectOf(get_primary()), StoreNames::kBuyOne))
    {
        if (!button->get_activeInHierarchy())
            continue;
        for (const GameObjectRef& child : AutomationExtensions::GetChildrenFromTop(button))
            if (ShownText(child) == std::optional<std::string>(StoreNames::kFreePrice))
                return button;
    }
    return nullptr;
}

GameObjectRef StoreFrontTestObject::get_button_open_zelbo() { return Named(ComponentRef(Live(get_primary()).insert), StoreNames::kWheelButton, true); }

std::vector<Ref<StoreButton>> StoreFrontTestObject::get_buttons_store_normalPacks()
{
    std::vector<Ref<StoreButton>> buttons;
    const Ref<ScriptRuntime::Array<Ref<StoreContentPrefab>>>& templates = Live(Live(get_primary()).insert).itemPrefabs;
    if (!templates)
        return buttons;
    for (const Ref<StoreContentPrefab>& content : *templates)
        if (Alive(content.Get()) && content->storeButtons)
            for (const Ref<StoreButton>& button : *content->storeButtons)
                buttons.push_back(button);
    return buttons;
}

// [SECTION] ConsumableStoreTestObject

GameObjectRef ConsumableStoreTestObject::get_button_buy_supplyKit()
{
    return Named(Named(ComponentRef(get_primary()), StoreNames::kSupplyKitRow, true), StoreNames::kPlainBuy, true);
}
GameObjectRef ConsumableStoreTestObject::get_button_buy_boosts_basic_single() { return Named(ConsumableRows(StoreNames::kStandardPackRow), StoreNames::kBuyOne, true); }
GameObjectRef ConsumableStoreTestObject::get_button_buy_boosts_basic_ten() { return Named(ConsumableRows(StoreNames::kStandardPackRow), StoreNames::kBuyTen, true); }
GameObjectRef ConsumableStoreTestObject::get_button_buy_boosts_standard_single()
{
    return Named(AutomationExtensions::Last(ConsumableRows(StoreNames::kPremiumPackRow)), StoreNames::kBuyOne, true);
}
GameObjectRef ConsumableStoreTestObject::get_button_buy_boosts_standard_ten()
{
    return Named(AutomationExtensions::Last(ConsumableRows(StoreNames::kPremiumPackRow)), StoreNames::kBuyTen, true);
}
GameObjectRef ConsumableStoreTestObject::get_button_buy_boosts_premium_single()
{
    return Named(AutomationExtensions::First(ConsumableRows(StoreNames::kPremiumPackRow)), StoreNames::kBuyOne, true);
}
GameObjectRef ConsumableStoreTestObject::get_button_buy_boosts_premium_ten()
{
    return Named(AutomationExtensions::First(ConsumableRows(StoreNames::kPremiumPackRow)), StoreNames::kBuyTen, true);
}
ButtonRef ConsumableStoreTestObject::get_button_close() { return Live(get_primary()).backButton; }

// [SECTION] HonorStorePanelTestObject

ButtonRef HonorStorePanelTestObject::get_button_close() { return Live(get_primary()).closeButton; }
GameObjects HonorStorePanelTestObject::get_objs_primaryPurchases() { return AllNamed(ComponentRef(get_primary()), StoreNames::kPrimaryOffer, true); }
GameObjects HonorStorePanelTestObject::get_objs_secondaryPurchases() { return AllNamed(ComponentRef(get_primary()), StoreNames::kSecondaryOffer, true); }

bool HonorStorePanelTestObject::TitleMatches(const std::string& title, const std::string& itemName, bool exactMatch)
{
    return exactMatch ? title == itemName : AutomationExtensions::ContainsOrEquals(title, itemName);
}

bool HonorStorePanelTestObject::PriceMatches(const std::string& label, int32_t price)
{
    return label == GameSideDetail::Format(StoreNames::kHonorPriceFormat, {std::to_string(price)});
}

GameObjectRef HonorStorePanelTestObject::GetPurchaseButtonForHonorItem(const std::string& itemName, bool exactMatch, int32_t price)
{
    GameObjects offers = get_objs_primaryPurchases();
    const GameObjects secondary = get_objs_secondaryPurchases();
    offers.insert(offers.end(), secondary.begin(), secondary.end());
    for (const GameObjectRef& offer : offers)
    {
        const std::optional<std::string> title = ShownText(Named(offer, StoreNames::kOfferTitle, false));
        if (!title || title->empty() || !TitleMatches(*title, itemName, exactMatch))
            continue;
        const GameObjectRef button = Named(offer, StoreNames::kBuyOne, false);
        if (price == 0)
            return button;
        const std::optional<std::string> label = ShownText(Named(button, StoreNames::kHonorPriceLabel, false));
        if (label && PriceMatches(*label, price))
            return button;
    }
    return nullptr;
}

// [SECTION] PurchasePopupPanelTestObject

GameObjectRef PurchasePopupPanelTestObject::get_button_confirm() { return ObjectOf(Live(get_primary()).confirmButton); }

// [SECTION] PurchaseResultsPanelTestObject

ButtonRef PurchaseResultsPanelTestObject::get_button_continue() { return Live(get_primary()).continueButton; }
ButtonRef PurchaseResultsPanelTestObject::get_button_fastForward() { return Live(Live(get_primary()).fastForwardButton).ToggleButton; }
GameObjectRef PurchaseResultsPanelTestObject::get_obj_buttonContainer() { return ObjectOf(Live(get_primary()).purchaseButtonsGroup); }
GameObjectRef PurchaseResultsPanelTestObject::get_object_tooltip() { return ObjectOf(Live(Live(get_primary()).toolTip).canvasGroup); }
Ref<PurchaseResultsPanel::Slots> PurchaseResultsPanelTestObject::get_itemDisplay_reward_all() { return Live(get_primary()).slots; }

std::string PurchaseResultsPanelTestObject::GetPortraitNameFromReward(const GameObjectRef& image)
{
    const std::optional<std::string> name = MainTextureName(image);
    if (!name)
        return std::string();
    if (StartsWith(*name, StoreNames::kCrewPortraitPrefix) && name->find(StoreNames::kPortraitSeparator) != std::string::npos)
        return name->substr(0, name->rfind('_'));
    return *name;
}

std::vector<RewardPair> PurchaseResultsPanelTestObject::get_keyvals_rewards()
{
    std::vector<RewardPair> rewards;
    for (const GameObjectRef& tile : AllNamed(ComponentRef(get_primary()), PageNames::kRewardTile, true))
    {
        // The results keep their unused slots inactive: those show no reward.
        if (!tile->get_activeSelf())
            continue;
        const std::string portrait = GetPortraitNameFromReward(Named(tile, StoreNames::kRewardImage, true));
        if (GameSideDetail::Lowered(portrait) == StoreNames::kExcludedReward)
            continue;
        rewards.emplace_back(portrait, StartsWith(portrait, StoreNames::kCrewPortraitPrefix));
    }
    return rewards;
}

GameObjects PurchaseResultsPanelTestObject::get_buttons_crewSelect() { return AllNamed(ComponentRef(get_primary()), StoreNames::kCrewOption, true); }

GameObjectRef PurchaseResultsPanelTestObject::SelectCrewOption(const std::string& crewName)
{
    for (const GameObjectRef& option : get_buttons_crewSelect())
    {
        const GameObjectRef label = Named(option, StoreNames::kCrewNameLabel, true);
        if (!Alive(label.Get()))
            continue;
        if (Pages::TextOf(label->GetComponent<Text::LumitextUI>()).ToUTF8() == crewName)
            return Named(option, StoreNames::kSelectButton, true);
    }
    return nullptr;
}

GameObjectRef PurchaseResultsPanelTestObject::SelectCrewOption(int32_t index)
{
    const GameObjects buttons = Pages::DescendantsNamed(ObjectOf(get_primary()), StoreNames::kSelectButton);
    if (buttons.empty())
        return nullptr;
    return Pages::At(buttons, index);
}

std::string PurchaseResultsPanelTestObject::GetCrewName(const GameObjectRef& option)
{
    return ShownText(Named(option, StoreNames::kCrewNameLabel, false)).value_or(std::string());
}

// [SECTION] SpecialOfferPanelTestObject

ButtonRef SpecialOfferPanelTestObject::get_button_close()
{
    const Ref<SpecialOfferPanel> panel = get_primary();
    return Alive(panel.Get()) ? panel->closeButton : nullptr;
}

// [SECTION] ZelboWheelPanelTestObject

ButtonRef ZelboWheelPanelTestObject::get_button_spin() { return Live(Live(get_primary()).spinButton).button; }
ButtonRef ZelboWheelPanelTestObject::get_button_spinExpedite() { return Live(get_primary()).skipButton; }
ButtonRef ZelboWheelPanelTestObject::get_button_close() { return Live(get_primary()).closeButton; }

std::vector<Ref<ItemDisplay>> ZelboWheelPanelTestObject::get_itemDisplay_allRewards()
{
    GameObjects tiles = AllNamed(ComponentRef(get_primary()), StoreNames::kFeaturedWheelReward, true);
    const GameObjects others = AllNamed(ComponentRef(get_primary()), StoreNames::kOtherWheelReward, true);
    tiles.insert(tiles.end(), others.begin(), others.end());
    return AutomationExtensions::ToComponenentList<ItemDisplay>(tiles);
}

std::vector<RewardPair> ZelboWheelPanelTestObject::get_keyvals_allRewards()
{
    std::vector<RewardPair> rewards;
    for (const Ref<ItemDisplay>& tile : get_itemDisplay_allRewards())
    {
        const std::optional<std::string> name = MainTextureName(ObjectOf(Live(tile).icon));
        if (!name)
            continue;
        if (StartsWith(*name, StoreNames::kCrewPortraitPrefix))
            rewards.emplace_back(Without(*name, StoreNames::kWheelPortraitMarker), true);
        else
            rewards.emplace_back(*name, false);
    }
    return rewards;
}

void RegisterStorePageClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StoreFrontTestObject>(kAutomationNamespace, "StoreFrontTestObject");
    image.Class<ConsumableStoreTestObject>(kAutomationNamespace, "ConsumableStoreTestObject");
    image.Class<HonorStorePanelTestObject>(kAutomationNamespace, "HonorStorePanelTestObject");
    image.Class<PurchasePopupPanelTestObject>(kAutomationNamespace, "PurchasePopupPanelTestObject");
    image.Class<PurchaseResultsPanelTestObject>(kAutomationNamespace, "PurchaseResultsPanelTestObject");
    image.Class<SpecialOfferPanelTestObject>(kAutomationNamespace, "SpecialOfferPanelTestObject");
    image.Class<ZelboWheelPanelTestObject>(kAutomationNamespace, "ZelboWheelPanelTestObject");
}
}
