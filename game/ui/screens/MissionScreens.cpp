#include "game/ui/screens/MissionScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/WarpButtons.h"
#include "game/features/store/StorePanels.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/screens/TileParts.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include <string>

namespace Game::Screens
{
using namespace Parts;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;

namespace
{
Ref<GameObject> NewArea(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 size)
{
    const Ref<GameObject> area = Named(built, name, NewPanel(name.c_str(), parent));
    Place(area, anchor, Vector2(0, 0), size);
    return area;
}

Ref<RewardScrollView> NewRewardRow(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return NewArea(built, name, parent, Vector2(0.5f, 0.5f), Vector2(160, 24))->AddComponent<RewardScrollView>();
}

Ref<DisputeFactionItem> NewFactionItem(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> host = NewArea(built, name, parent, Vector2(0.5f, 0.5f), Vector2(120, 20));
    const Ref<DisputeFactionItem> item = host->AddComponent<DisputeFactionItem>();
    item->nameText = NewText(built, (name + ".name").c_str(), host, style);
    return item;
}
}

BuiltScreen BuildMissionResponsePanel(const ScreenStyle& style, int32_t optionButtons)
{
    BuiltScreen built;
    built.root = NewCanvas("MissionResponsePanel", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    AddCanvasGroup(built.root);
    const Ref<MissionResponsePanel> panel = built.root->AddComponent<MissionResponsePanel>();
    const Ref<MissionResponsePanel::UIElements> ui = ScriptRuntime::New<MissionResponsePanel::UIElements>();
    panel->elements = ui;
    // Everything under one body: entering the panel turns its direct children on.
    const Ref<GameObject> body = NewArea(built, "main", built.root, Vector2(0.5f, 0.5f), Vector2(180, 320));
    ui->portraitImage = NewWebSprite(built, "portrait", body);
    Place(ui->portraitImage->get_gameObject(), Vector2(0.2f, 0.8f), Vector2(0, 0), Vector2(48, 48));
    const Ref<GameObject> nameBox = NewArea(built, "nameBox", body, Vector2(0.6f, 0.85f), Vector2(100, 20));
    ui->narratorName = NewText(built, "narrator", nameBox, style);
    ui->bodyText = NewText(built, "body", body, style);
    Place(ui->bodyText->get_gameObject(), Vector2(0.5f, 0.6f), Vector2(0, 0), Vector2(160, 80));
    // The tap area covers the text; the buttons lie above it.
    ui->tapArea = NewTileButton(built, "tap", body);
    Place(ui->tapArea->get_gameObject(), Vector2(0.5f, 0.6f), Vector2(0, 0), Vector2(160, 80));
    ui->factionArea = NewArea(built, "faction", body, Vector2(0.5f, 0.42f), Vector2(140, 20));
    ui->factionItem = NewFactionItem(built, "faction.item", ui->factionArea, style);
    ui->rewardsArea = NewArea(built, "rewards", body, Vector2(0.5f, 0.32f), Vector2(160, 24));
    ui->confirmRewards = NewRewardRow(built, "rewards.row", ui->rewardsArea);
    ui->optionsArea = NewArea(built, "options", body, Vector2(0.5f, 0.25f), Vector2(170, 120));
    ui->optionButtons = ScriptRuntime::NewArray<Ref<NarrativeOptionButton>>(size_t(optionButtons));
    for (int32_t i = 0; i < optionButtons; ++i)
    {
        const std::string name = "option." + std::to_string(i);
        const Ref<UIL::Button> button = NewTileButton(built, name.c_str(), ui->optionsArea);
        Place(button->get_gameObject(), Vector2(0.5f, 1.0f - (float(i) + 0.5f) / float(optionButtons)), Vector2(0, 0), Vector2(160, 30));
        const Ref<NarrativeOptionButton> option = button->get_gameObject()->AddComponent<NarrativeOptionButton>();
        option->button = button;
        option->group = AddCanvasGroup(button->get_gameObject());
        option->label = NewText(built, (name + ".label").c_str(), button->get_gameObject(), style);
        option->rewardStrip = NewRewardRow(built, name + ".rewards", button->get_gameObject());
        option->factionPoints = NewFactionItem(built, name + ".faction", button->get_gameObject(), style);
        (*ui->optionButtons)[size_t(i)] = option;
    }
    ui->confirmArea = NewArea(built, "confirm", body, Vector2(0.5f, 0.12f), Vector2(160, 30));
    ui->confirmButton = NewTileButton(built, "confirm.button", ui->confirmArea);
    ui->confirmLabel = NewText(built, "confirm.label", ui->confirmButton->get_gameObject(), style);
    ui->continueArea = NewArea(built, "continue", body, Vector2(0.5f, 0.05f), Vector2(160, 24));
    ui->continueButton = NewTileButton(built, "continue.button", ui->continueArea);
    ui->closeButton = NewTileButton(built, "close", body);
    Place(ui->closeButton->get_gameObject(), Vector2(0.95f, 0.95f), Vector2(0, 0), Vector2(20, 20));
    ui->hiddenA = NewArea(built, "extraA", body, Vector2(0.5f, 0.5f), Vector2(10, 10));
    ui->hiddenB = NewArea(built, "extraB", body, Vector2(0.5f, 0.5f), Vector2(10, 10));
    return built;
}

BuiltScreen BuildTutorialTooltipPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    built.root = NewCanvas("TutorialTooltipPanel", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    AddCanvasGroup(built.root);
    const Ref<TutorialTooltipPanel> panel = built.root->AddComponent<TutorialTooltipPanel>();
    // Everything under one root: entering the panel turns its direct children on.
    const Ref<GameObject> root = NewArea(built, "TooltipRoot", built.root, Vector2(0.5f, 0.5f), Vector2(180, 320));
    panel->ScreenButton = NewTileButton(built, "screen", root);
    Place(panel->ScreenButton->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(180, 320));
    panel->TooltipGroup = NewGroup(built, "tip", root);
    const Ref<GameObject> box = NewArea(built, "tip.box", panel->TooltipGroup->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(160, 60));
    panel->TooltipBox = ReravUveruv::As<ReravUveruv::RectTransform>(box->get_transform().Get());
    panel->TooltipMessageText = NewText(built, "tip.message", box, style);
    panel->InstructionText = NewText(built, "tip.instruction", box, style);
    panel->DialogGroup = NewGroup(built, "dialog", root);
    const Ref<GameObject> dialog = panel->DialogGroup->get_gameObject();
    panel->PortraitImage = NewWebSprite(built, "dialog.portrait", dialog);
    Place(panel->PortraitImage->get_gameObject(), Vector2(0.2f, 0.3f), Vector2(0, 0), Vector2(48, 48));
    panel->CharacterNameText = NewText(built, "dialog.name", dialog, style);
    panel->DialogMessageText = NewText(built, "dialog.message", dialog, style);
    panel->DialogOnlyObject = NewArea(built, "dialog.only", dialog, Vector2(0.5f, 0.1f), Vector2(160, 24));
    panel->ContinueButton = NewTileButton(built, "dialog.continue", panel->DialogOnlyObject);
    panel->Padding = Vector2(20, 30);
    return built;
}

BuiltScreen BuildWarpButtons(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "WarpButtons", parent);
    const Ref<WarpButtons> buttons = root->AddComponent<WarpButtons>();
    buttons->singleButton = NewBuyButton(built, "single", root, style);
    buttons->videoButton = NewBuyButton(built, "video", root, style);
    buttons->multiButton = NewBuyButton(built, "multi", root, style);
    Place(buttons->singleButton->get_gameObject(), Vector2(0.2f, 0.5f), Vector2(0, 0), Vector2(50, 24));
    Place(buttons->videoButton->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(50, 24));
    Place(buttons->multiButton->get_gameObject(), Vector2(0.8f, 0.5f), Vector2(0, 0), Vector2(50, 24));
    buttons->hintLabel = NewText(built, "hint", root, style);
    buttons->vipHint = Named(built, "vipHint", NewPanel("vipHint", root));
    return built;
}
} // namespace Game::Screens
