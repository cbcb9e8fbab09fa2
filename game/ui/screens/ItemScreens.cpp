#include "game/ui/screens/ItemScreens.h"

#include "game/features/items/CraftingPanel.h"
#include "game/features/items/EquipItemPanel.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/StorePanels.h"
#include "game/features/items/ItemsInventoryPanel.h"
#include "game/features/items/ReplicatorPanel.h"
#include "game/features/items/SelectItemPanel.h"
#include "game/features/items/ItemSlotControl.h"
#include "game/features/items/ExpertCraftingPanel.h"
#include "game/features/missions/QuestDetails.h"
#include "game/core/config/WebSprite.h"
#include "game/features/crew/CrewCard.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/screens/HudScreens.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/ParticleSystem.h"

#include <string>

namespace Game::Screens
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ScriptRuntime::String;
namespace UIL = ReravUveruv::UI;

namespace
{
constexpr size_t kSourceStars = 3; // a source entry's mastery stars
// The screen's parts, each named in the built screen.
class ItemPanelParts
{
public:
    ItemPanelParts(BuiltScreen& built, const ScreenStyle& style) : m_Built(built), m_Style(style) {}

    Ref<GameObject> Root(const char* name, const Ref<GameObject>& parent, Vector2 size)
    {
        m_Built.root = GameObject::New(String(name));
        const Ref<ReravUveruv::RectTransform> rect = m_Built.root->AddComponent<ReravUveruv::RectTransform>();
        if (parent)
            rect->SetParent(parent->get_transform(), false);
        Place(m_Built.root, Vector2(0.5f, 0.5f), Vector2(0, 0), size);
        AddCanvasGroup(m_Built.root);
        return m_Built.root;
    }
    Ref<GameObject> Panel(const std::string& name, const Ref<GameObject>& parent)
    {
        return m_Built.named[name] = NewPanel(name.c_str(), parent);
    }
    Ref<UIL::Image> Image(const std::string& name, const Ref<GameObject>& parent)
    {
        return Panel(name, parent)->AddComponent<UIL::Image>();
    }
    Ref<UIL::Button> Button(const std::string& name, const Ref<GameObject>& parent)
    {
        const Ref<UIL::Image> image = Image(name, parent);
        const Ref<UIL::Button> button = image->get_gameObject()->AddComponent<UIL::Button>();
        button->set_targetGraphic(image);
        return button;
    }
    Ref<Text::LumitextUI> Text(const std::string& name, const Ref<GameObject>& parent)
    {
        return (m_Built.named[name] = NewLabel(name.c_str(), parent, "", m_Style))->GetComponent<Text::LumitextUI>();
    }
    // A full item tile whose named objects go under the prefix.
    Ref<ItemDisplay> Tile(const std::string& prefix, const Ref<GameObject>& parent)
    {
        const BuiltScreen tile = BuildItemDisplay(m_Style, TileRefs::Full, parent);
        Adopt(prefix, tile);
        return tile.root->GetComponent<ItemDisplay>();
    }
    // A source entry with its title, kind, extra line and button.
    Ref<EquipQuestListItem> SourceEntry(const std::string& name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> object = Panel(name, parent);
        const Ref<EquipQuestListItem> entry = object->AddComponent<EquipQuestListItem>();
        entry->titleLabel = Text(name + ".title", object);
        entry->kindLabel = Text(name + ".kind", object);
        entry->extraLabel = Text(name + ".extra", object);
        entry->button = Button(name + ".button", object);
        entry->buttonLabel = Text(name + ".buttonLabel", entry->button->get_gameObject());
        entry->starsGroup = Panel(name + ".stars", object);
        entry->stars = ScriptRuntime::NewArray<Ref<StarDisplay>>(kSourceStars);
        for (size_t i = 0; i < kSourceStars; ++i)
        {
            const Ref<UIL::Image> image = Image(name + ".stars." + std::to_string(i), entry->starsGroup);
            const Ref<StarDisplay> star = image->get_gameObject()->AddComponent<StarDisplay>();
            star->image = image->get_gameObject()->AddComponent<WebSprite>();
            (*entry->stars)[i] = star;
        }
        return entry;
    }
    void Adopt(const std::string& prefix, const BuiltScreen& part)
    {
        m_Built.named[prefix] = part.root;
        for (const auto& [name, object] : part.named)
            m_Built.named[prefix + "." + name] = object;
    }
    // A virtual list of the kind over a scroll rect, its cell a full item tile.
    template <class L>
    Ref<L> TileList(const std::string& name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> host = Panel(name, parent);
        host->SetActive(false); // the list wakes with its settings made
        const Ref<GameObject> content = NewPanel("Content", host);
        const Ref<UIL::ScrollRect> scroll = host->AddComponent<UIL::ScrollRect>();
        scroll->set_content(ReravUveruv::As<ReravUveruv::RectTransform>(content->get_transform().Get()));
        scroll->set_horizontal(false);
        const Ref<GameObject> templates = NewPanel("CellTemplates", host);
        templates->SetActive(false);
        const BuiltScreen cell = BuildItemDisplay(m_Style, TileRefs::Full, templates);
        const Ref<L> list = host->AddComponent<L>();
        list->scrollRect = scroll;
        list->cellPrefab = cell.root;
        return list;
    }

private:
    BuiltScreen& m_Built;
    const ScreenStyle& m_Style;
};
} // namespace

BuiltScreen BuildItemsInventoryPanel(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    ItemPanelParts parts(built, style);
    const Ref<GameObject> root = parts.Root("ItemsInventoryPanel", parent, Vector2(180, 320));
    const Ref<ItemsInventoryPanel> panel = root->AddComponent<ItemsInventoryPanel>();
    const Ref<VirtualGridList> list = parts.TileList<VirtualGridList>("list", root);
    Place(list->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, -50), Vector2(180, 200));
    list->cellsPerLine = 3;
    list->cellSize = Vector2(60, 60);
    list->get_gameObject()->SetActive(true);
    panel->elements.list = list;
    if (refs == TileRefs::Bare)
        return built;
    ItemsInventoryPanel::UIElements& ui = panel->elements;
    ui.closeButton = parts.Button("close", root);
    panel->backButton = ui.closeButton; // the back action closes the inventory
    NameHudPanelClose(ui.closeButton);
    ui.countLabel = parts.Text("count", root);
    ui.capacityLabel = parts.Text("capacity", root);
    ui.detailDisplay = parts.Tile("detail", root);
    ui.typeDropdown = parts.Image("filter", root)->get_gameObject()->AddComponent<UIL::Dropdown>();
    ui.sellButton = parts.Button("sell", root);
    return built;
}
BuiltScreen BuildCraftingPanel(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    ItemPanelParts parts(built, style);
    const Ref<GameObject> root = parts.Root("CraftingPanel", parent, Vector2(180, 320));
    const Ref<CraftingPanel> panel = root->AddComponent<CraftingPanel>();
    const Ref<UIL::Button> craft = parts.Button("craft", root);
    panel->craftButton = craft->get_gameObject()->AddComponent<BuyButton>();
    panel->craftButton->button = craft;
    panel->craftButton->label = parts.Text("craft.label", craft->get_gameObject());
    panel->craftButton->costGroup = parts.Panel("craft.cost", craft->get_gameObject());
    panel->craftButton->costLabel = parts.Text("craft.amount", panel->craftButton->costGroup);
    panel->breadcrumbContainer = parts.Panel("breadcrumbs", root)->get_transform();
    panel->componentContainer = parts.Panel("components", root)->get_transform();
    const Ref<GameObject> templates = NewPanel("Templates", root);
    templates->SetActive(false);
    panel->componentPrefab = parts.Tile("componentPrefab", templates);
    panel->breadcrumbPrefab = parts.Tile("breadcrumbPrefab", templates);
    panel->sourcePrefab = parts.SourceEntry("sourcePrefab", templates);
    if (refs == TileRefs::Bare)
        return built;
    panel->closeButton = parts.Button("close", root);
    panel->replicatorButton = parts.Button("replicator", root);
    panel->targetDisplay = parts.Tile("target", root);
    panel->sourcesPanel = parts.Panel("sources", root);
    panel->sourcesContainer = parts.Panel("sourcesList", panel->sourcesPanel)->get_transform();
    panel->titleText = parts.Text("title", root);
    panel->craftingParticle = parts.Panel("particles", root)->AddComponent<ReravUveruv::ParticleSystem>();
    return built;
}
BuiltScreen BuildItemGetPanel(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    ItemPanelParts parts(built, style);
    const Ref<GameObject> root = parts.Root("ItemGetPanel", parent, Vector2(180, 240));
    const Ref<ItemGetPanel> panel = root->AddComponent<ItemGetPanel>();
    panel->listContainer = parts.Panel("list", root)->get_transform();
    const Ref<GameObject> templates = NewPanel("Templates", root);
    templates->SetActive(false);
    panel->entryPrefab = parts.SourceEntry("entryPrefab", templates);
    if (refs == TileRefs::Full)
    {
        panel->closeButton = parts.Button("close", root);
        const Ref<GameObject> details = parts.Panel("details", root);
        panel->detailContainer = details->AddComponent<QuestDetailContainer>();
        panel->detailContainer->nameText = parts.Text("details.name", details);
        panel->detailContainer->titleText = parts.Text("details.title", details);
        panel->detailContainer->descriptionText = parts.Text("details.description", details);
        panel->detailContainer->goButton = parts.Button("details.go", details);
        details->SetActive(false);
    }
    return built;
}

BuiltScreen BuildEquipItemPanel(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    ItemPanelParts parts(built, style);
    const Ref<GameObject> root = parts.Root("EquipItemPanel", parent, Vector2(180, 120));
    const Ref<EquipItemPanel> panel = root->AddComponent<EquipItemPanel>();
    if (refs == TileRefs::Bare)
        return built;
    panel->backButton = parts.Button("back", root);
    panel->itemDisplay = parts.Tile("item", root);
    panel->levelLabel = parts.Text("level", root);
    panel->levelWarning = AddCanvasGroup(parts.Panel("warning", root));
    const auto action = [&](const std::string& name, Ref<UIL::Button>& button, Ref<Text::LumitextUI>& label) {
        button = parts.Button(name, root);
        label = parts.Text(name + ".label", button->get_gameObject());
    };
    action("get", panel->getButton, panel->getLabel);
    action("equip", panel->equipButton, panel->equipLabel);
    action("replicate", panel->replicateButton, panel->replicateLabel);
    return built;
}
BuiltScreen BuildReplicatorPanel(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    ItemPanelParts parts(built, style);
    const Ref<GameObject> root = parts.Root("ReplicatorPanel", parent, Vector2(180, 320));
    const Ref<ReplicatorPanel> panel = root->AddComponent<ReplicatorPanel>();
    const Ref<GameObject> componentsHalf = parts.Panel("components", root);
    const Ref<GameObject> tankHalf = parts.Panel("tank", root);
    panel->componentsPanel = componentsHalf->AddComponent<FuelComponentsPanel>();
    panel->tankPanel = tankHalf->AddComponent<FuelTankPanel>();
    const auto grid = [&](const char* name, const Ref<GameObject>& under, float y) {
        const Ref<VirtualGridList> list = parts.TileList<VirtualGridList>(name, under);
        Place(list->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, y), Vector2(180, 120));
        list->cellsPerLine = 3;
        list->cellSize = Vector2(60, 60);
        list->get_gameObject()->SetActive(true);
        return list;
    };
    panel->componentsPanel->list = grid("componentsList", componentsHalf, 80);
    panel->tankPanel->list = grid("tankList", tankHalf, -80);
    if (refs == TileRefs::Bare)
        return built;
    panel->returnButton = parts.Button("return", root);
    panel->topHudBar = BuildTopHudBar(built, "TopBar", root, style);
    FuelComponentsPanel& components = *panel->componentsPanel;
    components.dropdown = parts.Image("filter", componentsHalf)->get_gameObject()->AddComponent<UIL::Dropdown>();
    components.headerText = parts.Text("componentsHeader", componentsHalf);
    components.subheaderText = parts.Text("componentsSubheader", componentsHalf);
    FuelTankPanel& tank = *panel->tankPanel;
    tank.progressSlider = parts.Panel("progress", tankHalf)->AddComponent<UIL::Slider>();
    tank.progressFill = parts.Image("progressFill", built.Find("progress"));
    tank.percentText = parts.Text("percent", tankHalf);
    tank.headerText = parts.Text("tankHeader", tankHalf);
    tank.subheaderText = parts.Text("tankSubheader", tankHalf);
    tank.nameText = parts.Text("name", tankHalf);
    tank.rarityText = parts.Text("rarity", tankHalf);
    tank.costText = parts.Text("cost", tankHalf);
    tank.targetDisplay = parts.Tile("target", tankHalf);
    tank.replicateButton = parts.Button("replicate", tankHalf);
    tank.successEffect = parts.Panel("success", tankHalf);
    tank.successParticles = parts.Panel("successParticles", tankHalf);
    return built;
}
BuiltScreen BuildSpecialistCraftingPanel(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    ItemPanelParts parts(built, style);
    const Ref<GameObject> root = parts.Root("SpecialistCraftingPanel", parent, Vector2(180, 320));
    const Ref<SpecialistCraftingPanel> panel = root->AddComponent<SpecialistCraftingPanel>();
    const BuiltScreen crafting = BuildCraftingPanel(style, TileRefs::Full, root);
    parts.Adopt("crafting", crafting);
    panel->craftingPanel = crafting.root->GetComponent<CraftingPanel>();
    const auto bar = [&](const char* name) {
        const Ref<GameObject> object = parts.Panel(name, root);
        const Ref<AnimatedSlider> animated = object->AddComponent<AnimatedSlider>();
        animated->slider = object->AddComponent<UIL::Slider>();
        return animated;
    };
    panel->totalChanceSlider = bar("total");
    panel->specialistChanceSlider = bar("specialist");
    panel->jackpotOwnedText = parts.Text("jackpotOwned", root);
    panel->demandProgressText = parts.Text("demandProgress", root);
    panel->eventNameText = parts.Text("eventName", root);
    panel->traitsText = parts.Text("traits", root);
    panel->adventureText = parts.Text("adventure", root);
    if (refs == TileRefs::Bare)
        return built;
    panel->closeButton = parts.Button("close", root);
    panel->percentText = parts.Text("percent", root);
    panel->jackpotDisplay = parts.Tile("jackpot", root);
    panel->gatherFlagObject = parts.Panel("gatherFlag", root);
    const Ref<GameObject> slotObject = parts.Panel("slot", root);
    slotObject->SetActive(false); // the slot wires its button when it first becomes active
    const Ref<SpecialistCraftingCrewSlot> slot = slotObject->AddComponent<SpecialistCraftingCrewSlot>();
    const BuiltScreen card = BuildCrewCard(style, TileRefs::Full, slotObject);
    parts.Adopt("slot.card", card);
    slot->card = card.root->GetComponent<CrewCard>();
    slot->slotButton = parts.Button("slot.button", slotObject);
    slot->bonusGroup = AddCanvasGroup(parts.Panel("slot.bonus", slotObject));
    const BuiltScreen picker = BuildCrewPicker(style, TileRefs::Full, root);
    parts.Adopt("picker", picker);
    slot->picker = picker.root->GetComponent<SelectCrewPanel>();
    panel->crewSlot = slot;
    slotObject->SetActive(true);
    const BuiltScreen boost = BuildItemSlot(style, TileRefs::Full, root);
    parts.Adopt("boost", boost);
    panel->boostItemSlot = boost.root->GetComponent<ItemSlotControl>();
    const BuiltScreen itemPicker = BuildItemPicker(style, TileRefs::Full, root);
    parts.Adopt("itemPicker", itemPicker);
    panel->boostItemSlot->picker = itemPicker.root->GetComponent<SelectItemPanel>();
    return built;
}
} // namespace Game::Screens
