#include "game/automation/pages/CrewPages.h"
#include "game/automation/pages/PageReads.h"

#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/GameSideDetail.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using namespace Pages;

ButtonRef CharacterPanelTestObject::get_button_editNameBtn() { return Open().editNameButton; }
Ref<ReravUveruv::UI::InputField> CharacterPanelTestObject::get_input_characterName() { return Open().nameInput; }
ButtonRef CharacterPanelTestObject::get_button_saveName() { return Open().nameSaveButton; }
LabelRef CharacterPanelTestObject::get_gui_captainName() { return Open().nameText; }
ButtonRef CharacterPanelTestObject::get_button_close() { return Open().closeButton; }

ButtonRef CrewDetailsPanelTestObject::get_button_close() { return Open().backButton; }

const CrewDetailsPanelTestObject::CrewList& CrewDetailsPanelTestObject::get_crew_all() { return Pages::PickerCrew(ComponentRef(get_primary())); }

String CrewDetailsPanelTestObject::GetPortraitNameFromCrew(const GameObjectRef& card, const String& portraitName)
{
    const GameObjectRef portrait = Driver::FindIn(card, By::Name, portraitName, false);
    const Ref<ReravUveruv::UI::Image> image = portrait ? portrait->GetComponent<ReravUveruv::UI::Image>() : nullptr;
    if (!image)
        return String("");
    const Ref<ReravUveruv::Texture> texture = image->get_mainTexture();
    const std::string name = texture ? texture->get_name().ToUTF8() : std::string();
    return String(name.substr(0, name.rfind('_')));
}

GameObjectRef CrewDetailsPanelTestObject::GetSpecificCrewCard(const String& name)
{
    for (const GameObjectRef& card : AllNamed(ComponentRef(get_primary()), PageNames::kCrewCard, true))
    {
        const String portrait = GetPortraitNameFromCrew(card, String(PageNames::kPortraitImage));
        if (portrait == name)
            return card;
        if (name.IsNull())
            Scripting::RaiseNullException("Object reference not set to an instance of an object.");
        if (portrait.ToUTF8().find(GameSideDetail::Lowered(name.ToUTF8())) != std::string::npos)
            return card;
    }
    return nullptr;
}

const std::vector<Ref<Item>>& ItemsInventoryPanelTestObject::get_items_all()
{
    return Live(ObjectOf(get_primary())->GetComponent<ItemsInventoryPanel>()).get_AllItems();
}

GameObjects ItemsInventoryPanelTestObject::get_objs_inventoryItems() { return AllNamed(ComponentRef(get_primary()), PageNames::kItemTile, true); }
ButtonRef ItemsInventoryPanelTestObject::get_button_close() { return Open().backButton; }

void RegisterCrewPageClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CharacterPanelTestObject>(kAutomationNamespace, "CharacterPanelTestObject");
    image.Class<CrewDetailsPanelTestObject>(kAutomationNamespace, "CrewDetailsPanelTestObject");
    image.Class<ItemsInventoryPanelTestObject>(kAutomationNamespace, "ItemsInventoryPanelTestObject");
    image.Class<FusionPanelTestObject>(kAutomationNamespace, "FusionPanelTestObject");
    image.Class<StasisVaultPanelTestObject>(kAutomationNamespace, "StasisVaultPanelTestObject");
}
} // namespace Game
