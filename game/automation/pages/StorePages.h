#pragma once
// The page objects of the store and purchases: the store front with its crew packs, the consumable
// store, the honor store, the purchase popup and results, the special offer and the wheel of
// chance, with the look-ups that pick a store button by its item or its price label.

#include "game/automation/pages/PageObject.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/ZelboWheel.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
class ItemDisplay;
class StoreButton;

// The object names and texts the store page objects look for, as the store prefabs name them.
namespace StorePageNames
{
inline constexpr char kStandardPackRow[] = "StandardPackRow";
inline constexpr char kPremiumPackRow[] = "PremiumPackRow";
inline constexpr char kBuyOne[] = "BuyOneButton";
inline constexpr char kBuyTen[] = "BuyTenButton";
inline constexpr char kPlainBuy[] = "BuyButton";
inline constexpr char kSupplyKitRow[] = "SupplyKitRow";
inline constexpr char kPriceLabel[] = "PriceLabel";
inline constexpr char kWheelButton[] = "ZelboWheelButton";
inline constexpr char kPrimaryOffer[] = "PrimaryOffer";
inline constexpr char kSecondaryOffer[] = "SecondaryOffer";
inline constexpr char kOfferTitle[] = "OfferTitle";
inline constexpr char kHonorPriceLabel[] = "HonorPrice";
inline constexpr char kRewardImage[] = "icon"; // a reward tile's picture
inline constexpr char kCrewOption[] = "CrewOption";
inline constexpr char kCrewNameLabel[] = "CrewName";
inline constexpr char kSelectButton[] = "SelectButton";
inline constexpr char kFeaturedWheelReward[] = "FeaturedReward";
inline constexpr char kOtherWheelReward[] = "OtherReward";

inline constexpr char kFreePrice[] = "FREE";
inline constexpr char kHonorPriceFormat[] = "{0} Honor";
inline constexpr char kCrewPortraitPrefix[] = "crew_";
inline constexpr char kPortraitSeparator[] = "_portrait";
inline constexpr char kWheelPortraitMarker[] = "_wheel";
inline constexpr char kExcludedReward[] = "honor";
}

// A reward as the results and the wheel list it: its portrait name and whether it is a crew member.
using RewardPair = std::pair<std::string, bool>;

class StoreFrontTestObject final : public Pages::PanelTestObject<StoreFrontTestObject, StoreFront>
{
    KORVO_SCRIPT_CLASS(StoreFrontTestObject, ReravUveruv::ViroZizuvadez)
public:
    using GameObjectRef = Pages::GameObjectRef;
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    static ButtonRef get_button_honorHall();
    static ButtonRef get_button_boostsAndKitsStore();
    static ButtonRef get_button_close();
    static GameObjectRef get_button_buy_crew_standard_single();
    static GameObjectRef get_button_buy_crew_standard_ten();
    static GameObjectRef get_button_buy_crew_premium_single();
    static GameObjectRef get_button_buy_crew_premium_ten();
    // The price label under the button, or null.
    static TextRef get_gui_buy_crew_standard_single();
    static TextRef get_gui_buy_crew_standard_ten();
    static TextRef get_gui_free_buy_crew_premium_single();
    // The first active buy-one button whose label reads the free price, or null.
    static GameObjectRef get_button_buy_free_tutorial();
    static GameObjectRef get_button_open_zelbo();
    static std::vector<ScriptRuntime::Ref<StoreButton>> get_buttons_store_normalPacks();
};

class ConsumableStoreTestObject final : public Pages::PanelTestObject<ConsumableStoreTestObject, ConsumableStorePanel>
{
    KORVO_SCRIPT_CLASS(ConsumableStoreTestObject, ReravUveruv::ViroZizuvadez)
public:
    using GameObjectRef = Pages::GameObjectRef;

    static GameObjectRef get_button_buy_supplyKit();
    // Basic: the standard-pack rows; standard: the last premium row; premium: the first.
    static GameObjectRef get_button_buy_boosts_basic_single();
    static GameObjectRef get_button_buy_boosts_basic_ten();
    static GameObjectRef get_button_buy_boosts_standard_single();
    static GameObjectRef get_button_buy_boosts_standard_ten();
    static GameObjectRef get_button_buy_boosts_premium_single();
    static GameObjectRef get_button_buy_boosts_premium_ten();
    static ScriptRuntime::Ref<ReravUveruv::UI::Button> get_button_close();
};

class HonorStorePanelTestObject final : public Pages::PanelTestObject<HonorStorePanelTestObject, HonorStorePanel>
{
    KORVO_SCRIPT_CLASS(HonorStorePanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    using GameObjectRef = Pages::GameObjectRef;
    using GameObjects = Pages::GameObjects;

    static ScriptRuntime::Ref<ReravUveruv::UI::Button> get_button_close();
    static GameObjects get_objs_primaryPurchases();
    static GameObjects get_objs_secondaryPurchases();
    // The purchase button of the first offer whose title matches the item (exactly, or by
    // containment) and, unless the price is 0, whose honor price label shows the price; or null.
    static GameObjectRef GetPurchaseButtonForHonorItem(const std::string& itemName, bool exactMatch, int32_t price);
    // The two tests of an offer, over the texts it shows.
    static bool TitleMatches(const std::string& title, const std::string& itemName, bool exactMatch);
    static bool PriceMatches(const std::string& label, int32_t price);
};

class PurchasePopupPanelTestObject final : public Pages::PanelTestObject<PurchasePopupPanelTestObject, PurchasePopupPanel>
{
    KORVO_SCRIPT_CLASS(PurchasePopupPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::GameObjectRef get_button_confirm();
};

class PurchaseResultsPanelTestObject final : public Pages::PanelTestObject<PurchaseResultsPanelTestObject, PurchaseResultsPanel>
{
    KORVO_SCRIPT_CLASS(PurchaseResultsPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    using GameObjectRef = Pages::GameObjectRef;
    using GameObjects = Pages::GameObjects;
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;

    static ButtonRef get_button_continue();
    static ButtonRef get_button_fastForward();
    static GameObjectRef get_obj_buttonContainer();
    static GameObjectRef get_object_tooltip();
    // The panel's own list of reward tiles.
    static ScriptRuntime::Ref<PurchaseResultsPanel::Slots> get_itemDisplay_reward_all();
    // The rewards shown, the excluded reward left out.
    static std::vector<RewardPair> get_keyvals_rewards();
    // The main texture's name, a crew portrait's cut before its last underscore; "" without an image.
    static std::string GetPortraitNameFromReward(const GameObjectRef& image);
    static GameObjects get_buttons_crewSelect();
    // The select button of the option whose name label reads the name, or null.
    static GameObjectRef SelectCrewOption(const std::string& crewName);
    // The select button at the index; null without any, ArgumentOutOfRangeException past them.
    static GameObjectRef SelectCrewOption(int32_t index);
    static std::string GetCrewName(const GameObjectRef& option);
};

class SpecialOfferPanelTestObject final : public Pages::PanelTestObject<SpecialOfferPanelTestObject, SpecialOfferPanel>
{
    KORVO_SCRIPT_CLASS(SpecialOfferPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    // Null when the panel is not registered.
    static ScriptRuntime::Ref<ReravUveruv::UI::Button> get_button_close();
};

class ZelboWheelPanelTestObject final : public Pages::PanelTestObject<ZelboWheelPanelTestObject, ZelboWheelPanel>
{
    KORVO_SCRIPT_CLASS(ZelboWheelPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;

    static ButtonRef get_button_spin();
    static ButtonRef get_button_spinExpedite();
    static ButtonRef get_button_close();
    // The featured rewards' tiles, then the others' (null for an object without a tile).
    static std::vector<ScriptRuntime::Ref<ItemDisplay>> get_itemDisplay_allRewards();
    static std::vector<RewardPair> get_keyvals_allRewards();
};

void RegisterStorePageClasses(ScriptRuntime::ImageBuilder& image);
}
