#include "game/ui/screens/ConflictCrewSelectScreen.h"

#include "game/features/crew/CrewCard.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/missions/ConflictCrewSelect.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/TileParts.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/ParticleSystem.h"

#include <string>

namespace Game::Screens
{
using namespace Parts;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ScriptRuntime::String;
namespace UIL = ReravUveruv::UI;

namespace
{
constexpr int kSlotCount = 3;

Ref<GameObject> NewPart(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<GameObject> part = Named(built, name, NewPanel(name.c_str(), parent));
    Place(part, anchor, offset, size);
    return part;
}

Ref<Text::LumitextUI> NewPlacedText(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style,
                                    Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<Text::LumitextUI> text = NewText(built, name.c_str(), parent, style);
    Place(text->get_gameObject(), anchor, offset, size);
    return text;
}

Ref<UIL::Button> NewPlacedButton(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const char* label,
                                 const ScreenStyle& style, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<GameObject> button = NewButton(name.c_str(), parent, label, Color(0.25f, 0.45f, 0.8f, 1), style);
    Place(button, anchor, offset, size);
    built.named[name] = button;
    return button->GetComponent<UIL::Button>();
}

Ref<ConflictCrewSlot> BuildSlot(BuiltScreen& built, int index, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const std::string prefix = "slot." + std::to_string(index);
    const Ref<GameObject> root = NewPart(built, prefix, parent, Vector2(0.5f, 0.0f), Vector2(float(index - 1) * 56.0f, 90), Vector2(52, 70));
    const Ref<ConflictCrewSlot> slot = root->AddComponent<ConflictCrewSlot>();
    slot->frame = NewImage(built, (prefix + ".frame").c_str(), root);
    slot->emptyGroup = NewGroup(built, (prefix + ".empty").c_str(), root);
    const BuiltScreen card = BuildCrewCard(style, TileRefs::Full, root);
    // Named for its slot: the selection's crew cards are the picker's, one per crew member.
    card.root->set_name(String(prefix + ".card"));
    Adopt(built, prefix + ".card", card);
    slot->crewCard = card.root->GetComponent<CrewCard>();
    slot->slotButton = NewTileButton(built, (prefix + ".slot").c_str(), root);
    slot->unequipRoot = NewPart(built, prefix + ".unequipRoot", root, Vector2(1, 1), Vector2(-6, -6), Vector2(12, 12));
    slot->unequipButton = NewTileButton(built, (prefix + ".unequip").c_str(), slot->unequipRoot);
    slot->bonusGroup = NewGroup(built, (prefix + ".bonus").c_str(), root);
    slot->bonusGroup->set_alpha(0.0f);
    slot->bonusGraphic = NewImage(built, (prefix + ".bonusGraphic").c_str(), slot->bonusGroup->get_gameObject());
    slot->bonusGraphic->set_raycastTarget(false);
    slot->bonusParticles = Named(built, prefix + ".bonusParticles", NewPanel((prefix + ".bonusParticles").c_str(), root))
                               ->AddComponent<ReravUveruv::ParticleSystem>();
    slot->changeHint = NewPart(built, prefix + ".hint", root, Vector2(0.5f, 1), Vector2(0, 6), Vector2(40, 8));
    return slot;
}

void BuildTooltip(BuiltScreen& built, NodeTooltip& tooltip, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> root = NewPart(built, "tooltip", parent, Vector2(0.5f, 1.0f), Vector2(0, -120), Vector2(160, 70));
    tooltip.tooltipTitle = NewPlacedText(built, "tooltip.title", root, style, Vector2(0.5f, 1), Vector2(0, -8), Vector2(150, 14));
    tooltip.defaultView = NewPart(built, "tooltip.default", root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(150, 40));
    tooltip.skillGroup = NewPart(built, "tooltip.skill", root, Vector2(0, 0.5f), Vector2(30, 0), Vector2(50, 20));
    const BuiltScreen skill = BuildSkillDisplay(style, TileRefs::Full, tooltip.skillGroup);
    Adopt(built, "tooltip.skill", skill);
    tooltip.skillDisplay = skill.root->GetComponent<SkillDisplay>();
    tooltip.locksGroup = NewPart(built, "tooltip.locks", root, Vector2(0.5f, 0), Vector2(0, 20), Vector2(150, 14));
    tooltip.locksText = NewPlacedText(built, "tooltip.locksText", tooltip.locksGroup, style, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(150, 14));
    tooltip.rewardsGroup = NewPart(built, "tooltip.rewards", root, Vector2(1, 0.5f), Vector2(-20, 0), Vector2(30, 30));
    const BuiltScreen reward = BuildItemDisplay(style, TileRefs::Full, tooltip.rewardsGroup);
    Adopt(built, "tooltip.reward", reward);
    tooltip.rewardDisplay = reward.root->GetComponent<ItemDisplay>();
    tooltip.traitsGroup = NewPart(built, "tooltip.traits", root, Vector2(0.5f, 0), Vector2(0, 6), Vector2(150, 12));
    tooltip.traitsText = NewPlacedText(built, "tooltip.traitsText", tooltip.traitsGroup, style, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(150, 12));
}
} // namespace

BuiltScreen BuildConflictCrewSelectPanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<ConflictCrewSelectPanel> panel = NewStretchedRoot<ConflictCrewSelectPanel>(built, "ConflictCrewSelectPanel");
    panel->ui = ScriptRuntime::New<ConflictCrewSelectUI>();
    panel->tooltip = ScriptRuntime::New<NodeTooltip>();
    if (refs == TileRefs::Full)
    {
        ConflictCrewSelectUI& ui = *panel->ui;
        const Ref<GameObject>& root = built.root;
        ui.titleText = NewPlacedText(built, "title", root, style, Vector2(0.5f, 1), Vector2(0, -14), Vector2(160, 16));
        ui.descriptionText = NewPlacedText(built, "description", root, style, Vector2(0.5f, 1), Vector2(0, -32), Vector2(160, 16));
        ui.closeButton = NewPlacedButton(built, "close", root, "X", style, Vector2(1, 1), Vector2(-14, -14), Vector2(20, 20));
        ui.suggestedTraitsText = NewPlacedText(built, "traits", root, style, Vector2(0.5f, 1), Vector2(0, -50), Vector2(160, 14));
        ui.previousLevelButton = NewPlacedButton(built, "previous", root, "<", style, Vector2(0.5f, 1), Vector2(-60, -70), Vector2(20, 20));
        ui.nextLevelButton = NewPlacedButton(built, "next", root, ">", style, Vector2(0.5f, 1), Vector2(60, -70), Vector2(20, 20));
        ui.levelImage = NewImage(built, "levelImage", root);
        Place(ui.levelImage->get_gameObject(), Vector2(0.5f, 1), Vector2(-30, -70), Vector2(16, 16));
        ui.levelNameText = NewPlacedText(built, "levelName", root, style, Vector2(0.5f, 1), Vector2(10, -70), Vector2(60, 14));
        for (size_t i = 0; i < ui.starImages.size(); ++i)
        {
            const std::string name = "star." + std::to_string(i);
            ui.starImages[i] = NewImage(built, name.c_str(), root);
            Place(ui.starImages[i]->get_gameObject(), Vector2(0.5f, 1), Vector2(float(int(i) - 1) * 14.0f, -88), Vector2(12, 12));
        }
        const Ref<GameObject> completion = NewPart(built, "completion", root, Vector2(0.5f, 1), Vector2(0, -104), Vector2(120, 14));
        ui.completionGroup = completion;
        ui.jackpotsClaimedText = NewPlacedText(built, "jackpotsClaimed", completion, style, Vector2(0, 0.5f), Vector2(20, 0), Vector2(30, 14));
        ui.jackpotsTotalText = NewPlacedText(built, "jackpotsTotal", completion, style, Vector2(0, 0.5f), Vector2(50, 0), Vector2(30, 14));
        ui.jackpotPreviewButton = NewPlacedButton(built, "jackpotPreview", completion, "?", style, Vector2(1, 0.5f), Vector2(-10, 0), Vector2(16, 14));
        ui.lockedGroup = NewPart(built, "locked", root, Vector2(0.5f, 1), Vector2(0, -104), Vector2(140, 14));
        ui.lockedGroup->SetActive(false);
        ui.lockedMessageText = NewPlacedText(built, "lockedMessage", ui.lockedGroup, style, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(140, 14));
        ui.cadetObject1 = NewPart(built, "cadet1", root, Vector2(0, 1), Vector2(20, -14), Vector2(20, 12));
        ui.cadetObject2 = NewPart(built, "cadet2", root, Vector2(0, 1), Vector2(20, -30), Vector2(20, 12));
        ui.cadetObject3 = NewPart(built, "cadet3", root, Vector2(0, 1), Vector2(20, -46), Vector2(20, 12));
        ui.standardObject = NewPart(built, "standard", root, Vector2(0, 1), Vector2(20, -62), Vector2(20, 12));
        ui.cadetText = NewPlacedText(built, "cadetText", ui.cadetObject2, style, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(60, 12));
        const Ref<GameObject> timer = NewPart(built, "expeditionTimer", root, Vector2(1, 1), Vector2(-40, -40), Vector2(50, 12));
        ui.expeditionTimer = timer->AddComponent<ExpeditionTimer>();
        ui.expeditionTimer->root = timer;
        ui.expeditionTimer->timeText = NewPlacedText(built, "expeditionTimer.text", timer, style, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(50, 12));
        ui.requirementsWarning = NewPart(built, "warning", root, Vector2(0.5f, 0), Vector2(0, 60), Vector2(140, 12));
        ui.slots = ScriptRuntime::NewArray<Ref<ConflictCrewSlot>>(size_t(kSlotCount));
        for (int i = 0; i < kSlotCount; ++i)
            (*ui.slots)[size_t(i)] = BuildSlot(built, i, root, style);
        const BuiltScreen picker = BuildCrewPicker(style, TileRefs::Full, root);
        Adopt(built, "picker", picker);
        for (const Ref<ConflictCrewSlot>& slot : *ui.slots)
            slot->picker = picker.root->GetComponent<SelectCrewPanel>();
        ui.startButton = NewBuyButton(built, "start", root, style);
        Place(ui.startButton->get_gameObject(), Vector2(0.5f, 0), Vector2(0, 30), Vector2(100, 24));
        BuildTooltip(built, *panel->tooltip, root, style);
    }
    built.root->SetActive(true);
    return built;
}
} // namespace Game::Screens
