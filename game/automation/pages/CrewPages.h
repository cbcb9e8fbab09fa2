#pragma once
// The page objects of the captain's profile, the crew and the inventory: the character panel, the
// crew details screen with its crew picker and cards, the items inventory, fusion and the stasis
// vault.

#include "game/automation/pages/PageObject.h"

#include "game/core/account/panels/CharacterPanel.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/FusionPanel.h"
#include "game/features/crew/StasisVault.h"
#include "game/features/items/ItemsInventoryPanel.h"

#include "ReravUveruv.UI/InputField.h"

#include <vector>

namespace Game
{
class Crew;
class Item;

namespace PageNames
{
inline constexpr char kPortraitImage[] = "secondImage";
inline constexpr char kItemTile[] = "ItemDisplay";
inline constexpr char kCrewPickerMissing[] = "No crew picker is open under the panel.";
}

class CharacterPanelTestObject final : public Pages::PanelTestObject<CharacterPanelTestObject, CharacterPanel>
{
    KORVO_SCRIPT_CLASS(CharacterPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_editNameBtn();
    static Ref<ReravUveruv::UI::InputField> get_input_characterName();
    static Pages::ButtonRef get_button_saveName();
    static Pages::LabelRef get_gui_captainName();
    static Pages::ButtonRef get_button_close();
};

class CrewDetailsPanelTestObject final : public Pages::PanelTestObject<CrewDetailsPanelTestObject, CrewDetailsPanel>
{
    KORVO_SCRIPT_CLASS(CrewDetailsPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    using CrewList = std::vector<Ref<Crew>>;

    static Pages::ButtonRef get_button_close();
    // The crew picker's own list (not a copy); without a picker a failure and an empty list.
    static const CrewList& get_crew_all();
    // The first card, in find order, whose portrait name equals the name or contains it in lower
    // case; null when none (null-reference error for a null name once a portrait differs).
    static Pages::GameObjectRef GetSpecificCrewCard(const Pages::String& name);
    // The main texture name of the card's portrait image before its last "_" ("" without one).
    static Pages::String GetPortraitNameFromCrew(const Pages::GameObjectRef& card, const Pages::String& portraitName);
};

class ItemsInventoryPanelTestObject final : public Pages::PanelTestObject<ItemsInventoryPanelTestObject, ItemsInventoryPanel>
{
    KORVO_SCRIPT_CLASS(ItemsInventoryPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static const std::vector<Ref<Item>>& get_items_all();
    static Pages::GameObjects get_objs_inventoryItems();
    static Pages::ButtonRef get_button_close();
};

KORVO_OFFER_ONLY_PAGE(FusionPanelTestObject, FusionPanel)
KORVO_OFFER_ONLY_PAGE(StasisVaultPanelTestObject, StasisVaultPanel)

void RegisterCrewPageClasses(ScriptRuntime::ImageBuilder& image);
} // namespace Game
