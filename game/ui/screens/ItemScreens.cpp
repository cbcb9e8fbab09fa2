#include "game/ui/screens/ItemScreens.h"

#include "game/features/items/CraftingPanel.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/StorePanels.h"
#include "game/features/items/ItemsInventoryPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/ScrollRect.h"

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
// The screen's parts, each named in the built screen.
class Parts
{
public:
    Parts(BuiltScreen& built, const ScreenStyle& style) : m_Built(built), m_Style(style) {}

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
    Parts parts(built, style);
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
    Parts parts(built, style);
    const Ref<GameObject> root = parts.Root("CraftingPanel", parent, Vector2(180, 320));
    const Ref<CraftingPanel> panel = root->AddComponent<CraftingPanel>();
    const Ref<UIL::Button> craft = parts.Button("craft", root);
    panel->craftButton = craft->get_gameObject()->AddComponent<BuyButton>();
    panel->craftButton->button = craft;
    panel->craftButton->label = parts.Text("craft.label", craft->get_gameObject());
    panel->craftButton->costGroup = parts.Panel("craft.cost", craft->get_gameObject());
    panel->craftButton->amountLabel = parts.Text("craft.amount", panel->craftButton->costGroup);
    panel->craftButton->currencyLabel = parts.Text("craft.currency", panel->craftButton->costGroup);
    panel->breadcrumbContainer = parts.Panel("breadcrumbs", root)->get_transform();
    panel->componentContainer = parts.Panel("components", root)->get_transform();
    const Ref<GameObject> templates = NewPanel("Templates", root);
    templates->SetActive(false);
    panel->componentPrefab = parts.Tile("componentPrefab", templates);
    panel->breadcrumbPrefab = parts.Tile("breadcrumbPrefab", templates);
    const Ref<GameObject> entry = parts.Panel("sourcePrefab", templates);
    panel->sourcePrefab = entry->AddComponent<EquipQuestListItem>();
    panel->sourcePrefab->titleLabel = parts.Text("sourcePrefab.title", entry);
    panel->sourcePrefab->kindLabel = parts.Text("sourcePrefab.kind", entry);
    panel->sourcePrefab->extraLabel = parts.Text("sourcePrefab.extra", entry);
    panel->sourcePrefab->button = parts.Button("sourcePrefab.button", entry);
    panel->sourcePrefab->buttonLabel = parts.Text("sourcePrefab.buttonLabel", panel->sourcePrefab->button->get_gameObject());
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
} // namespace Game::Screens
