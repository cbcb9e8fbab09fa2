#pragma once
// EquipItemPanel: the sub-panel of the crew details screen for one equipment slot: the wanted item
// as a tile with the count held, the level the slot needs, and the actions that make sense: equip,
// or craft (with a recipe) or get (without), and replicate. Equipping reports the slot index on
// OnClose; backing out reports -1. The crew details screen hands it its crafting and where-to-get
// sub-panels.

#include "game/features/items/CraftingPanel.h"
#include "game/features/items/EquipmentSlot.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Canvas.h"

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Character;
class Crew;
class Item;
class ItemDisplay;
class ItemGetPanel;

// The slot being worked on.
class EquipPanelContext final : public QuestContext
{
    KORVO_SCRIPT_CLASS(EquipPanelContext, QuestContext)
public:
    ScriptRuntime::Ref<Crew> crew;
    int32_t slotIndex = -1;
    ScriptRuntime::Ref<EquipmentSlot> slot;
    int32_t equippedArchetypeId = 0;

    // Reads the slot and the equipped archetype from the crew's two arrays at the index (none, and
    // 0, outside them).
    static ScriptRuntime::Ref<EquipPanelContext> Make(const ScriptRuntime::Ref<Crew>& crew, int32_t slotIndex);
    // A crafting context of the crew quarters kind that comes back to this panel.
    static ScriptRuntime::Ref<CraftPanelContext> CreateCraftPanelContext(const ScriptRuntime::Ref<EquipPanelContext>& context,
                                                                         const ScriptRuntime::Ref<EquipmentArchetype>& archetype);
    // Back to the crew details screen on this slot; logged and nothing more without that screen.
    void Resume() override;
    void OnCancel() override { Resume(); }
};

// The crafting context the equip panel makes. Every return (Resume, and OnCancel through it)
// reopens the crew details on the crew member, the equip sub-panel on the slot and the crafting
// panel on the path, its archetypes read again from the cache by id (one the cache does not know
// gives the slot's item). The same object serves every return.
class CrewQuartersCraftPanelContext final : public CraftPanelContext
{
    KORVO_SCRIPT_CLASS(CrewQuartersCraftPanelContext, CraftPanelContext)
public:
    ScriptRuntime::Ref<EquipPanelContext> equipContext;
    void Resume() override;
};

class EquipItemPanel final : public UIReactionRoot
{
    KORVO_SCRIPT_CLASS(EquipItemPanel, UIReactionRoot)
public:
    using ClosedEvent = ScriptRuntime::Delegate<void(int32_t)>;
    static constexpr int32_t kWhite = 0, kWarningRed = 20;
    // The craft button's palette entries: craftable now, and not.
    static constexpr int32_t kCraftableColor = 22, kNotCraftableColor = 6;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> backButton;
    ScriptRuntime::Ref<ItemDisplay> itemDisplay;
    ScriptRuntime::Ref<Text::LumitextUI> levelLabel;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> levelWarning;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> getButton;
    ScriptRuntime::Ref<Text::LumitextUI> getLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> equipButton;
    ScriptRuntime::Ref<Text::LumitextUI> equipLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> replicateButton;
    ScriptRuntime::Ref<Text::LumitextUI> replicateLabel;
    // The crew details screen's sub-panels (may be absent).
    ScriptRuntime::Ref<CraftingPanel> craftingPanel;
    ScriptRuntime::Ref<ItemGetPanel> itemGetPanel;

    ClosedEvent OnClose;
    void add_OnClose(const ClosedEvent& e) { OnClose += e; }
    void remove_OnClose(const ClosedEvent& e) { OnClose -= e; }

    ScriptRuntime::Ref<EquipPanelContext> get_Context() const { return m_Context; }
    ScriptRuntime::Ref<EquipmentArchetype> get_Archetype() const { return m_Archetype; }
    int32_t get_OwnedCount() const { return m_OwnedCount; }

    void Start();
    void Open(const ScriptRuntime::Ref<EquipPanelContext>& context);
    void PopulateEquipItems();
    void SetItem();
    void OnBack() { OnBackWithEquippedSlot(-1); }
    void OnBackWithEquippedSlot(int32_t slotIndex);
    void Cleanup();
    void DoEquip();
    void DoGet();
    void DoReplicate();
    void DoCraft();
    void DoCraftWithContext(const ScriptRuntime::Ref<CraftPanelContext>& craftContext);
    void DisplayEquipConfirm();
    void OnEquipConfirm(const ScriptRuntime::Ref<Item>& item);

    static void DimAndDisable(const ScriptRuntime::Ref<ReravUveruv::Component>& component, bool dim);

private:
    void RemoveActionListeners();
    void Wire(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button, void (EquipItemPanel::*action)());
    void ShowButton(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button, bool shown);
    void CloseSubPanels(bool crafting, bool itemGet);

    ScriptRuntime::Ref<EquipPanelContext> m_Context;
    ScriptRuntime::Ref<EquipmentArchetype> m_Archetype;
    int32_t m_OwnedCount = 0;
};

void RegisterEquipItemPanelClasses(ScriptRuntime::ImageBuilder& image);
}
