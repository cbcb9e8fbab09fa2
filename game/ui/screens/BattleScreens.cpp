#include "game/ui/screens/BattleScreens.h"

#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/ships/BattleStations.h"
#include "game/features/ships/ShipBattleActionButton.h"
#include "game/features/ships/ShipBattleAttackText.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/ships/ShipBattleUnitDisplay.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/BattleWidgetScreens.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/screens/TileScreens.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include <string>

namespace Game::Screens
{
using namespace Parts;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ScriptRuntime::String;

namespace
{
constexpr int32_t kButtonsPerRow = 4;
constexpr float kButtonSpacing = 42.0f;

// Both sides' displays, button rows and the hit texts under the parent.
void BuildDuel(BuiltScreen& built, ShipBattlePanelBase& panel, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const BuiltScreen enemy = BuildUnitDisplay(style, TileRefs::Full, parent);
    Place(enemy.root, Vector2(0.5f, 1.0f), Vector2(0, -50), Vector2(160, 60));
    Adopt(built, "enemyDisplay", enemy);
    panel.enemyDisplay = enemy.root->GetComponent<NewShipBattleUnitDisplay>();
    const BuiltScreen player = BuildUnitDisplay(style, TileRefs::Full, parent);
    // Above the button row and the labels over its buttons.
    Place(player.root, Vector2(0.5f, 0.0f), Vector2(0, 120), Vector2(160, 60));
    Adopt(built, "playerDisplay", player);
    panel.playerDisplay = player.root->GetComponent<NewShipBattleUnitDisplay>();
    panel.enemyButtons = ScriptRuntime::NewArray<Ref<ShipBattleActionButton>>(kButtonsPerRow);
    panel.playerButtons = ScriptRuntime::NewArray<Ref<ShipBattleActionButton>>(kButtonsPerRow);
    for (int32_t i = 0; i < kButtonsPerRow; ++i)
    {
        const float x = (float(i) - float(kButtonsPerRow - 1) / 2) * kButtonSpacing;
        const BuiltScreen enemyButton = BuildActionButton(style, TileRefs::Full, parent);
        Place(enemyButton.root, Vector2(0.5f, 1.0f), Vector2(x, -105), Vector2(40, 40));
        Adopt(built, "enemyButton." + std::to_string(i), enemyButton);
        (*panel.enemyButtons)[size_t(i)] = enemyButton.root->GetComponent<ShipBattleActionButton>();
        const BuiltScreen playerButton = BuildActionButton(style, TileRefs::Full, parent);
        Place(playerButton.root, Vector2(0.5f, 0.0f), Vector2(x, 35), Vector2(40, 40));
        Adopt(built, "playerButton." + std::to_string(i), playerButton);
        (*panel.playerButtons)[size_t(i)] = playerButton.root->GetComponent<ShipBattleActionButton>();
    }
    const BuiltScreen texts = BuildAttackTextManager(style, TileRefs::Full, parent);
    Adopt(built, "attackTexts", texts);
    panel.attackTextManager = texts.root->GetComponent<ShipBattleAttackTextManager>();
}

Ref<ReravUveruv::UI::Button> NewCornerButton(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, Vector2 anchor,
                                              Vector2 offset, const char* label, const ScreenStyle& style)
{
    const Ref<GameObject> button = NewButton(name, parent, label, Color(0.25f, 0.45f, 0.8f, 1), style);
    Place(button, anchor, offset, Vector2(44, 20));
    built.named[name] = button;
    return button->GetComponent<ReravUveruv::UI::Button>();
}

Ref<ReravUveruv::UI::Image> NewFlash(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, Color color)
{
    const Ref<ReravUveruv::UI::Image> image = NewImage(built, name, parent);
    image->set_color(Color(color.r, color.g, color.b, 0));
    image->set_raycastTarget(false);
    return image;
}
} // namespace

BuiltScreen BuildShipBattlePanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<ShipBattlePanel> panel = NewStretchedRoot<ShipBattlePanel>(built, "ShipBattlePanel");
    if (refs == TileRefs::Full)
    {
        const Ref<GameObject> shake = Named(built, "shake", NewPanel("shake", built.root));
        panel->shakeRoot = shake->get_transform();
        BuildDuel(built, *panel, shake, style);
        const Ref<Text::LumitextUI> timer = NewText(built, "timer", shake, style);
        Place(timer->get_gameObject(), Vector2(0.5f, 1.0f), Vector2(0, -12), Vector2(40, 20));
        timer->set_text(String(""));
        panel->timerText = timer;
        panel->timerPulse = timer->get_gameObject()->AddComponent<UIPulse>();
        panel->timerPulse->scale->enabled = true;
        panel->timerPulse->scale->pulseScale = ReravUveruv::Vector3(1.25f, 1.25f, 1.0f);
        panel->closeButton = NewCornerButton(built, "close", shake, Vector2(1, 1), Vector2(-26, -12), "X", style);
        panel->enemyPortrait = NewWebSprite(built, "enemyPortrait", shake);
        Place(panel->enemyPortrait->get_gameObject(), Vector2(0, 1), Vector2(16, -12), Vector2(24, 24));
        panel->captainAvatar = NewWebSprite(built, "captainAvatar", shake);
        Place(panel->captainAvatar->get_gameObject(), Vector2(0, 0), Vector2(16, 12), Vector2(24, 24));
        panel->playerCritFlash = NewFlash(built, "playerFlash", shake, Color(1, 0.2f, 0.2f, 1));
        panel->enemyCritFlash = NewFlash(built, "enemyFlash", shake, Color(1, 1, 1, 1));
        panel->alertOverlay = NewGroup(built, "alert", shake);
        panel->alertOverlay->set_alpha(0);
        panel->alertOverlay->set_blocksRaycasts(false);
        NewFlash(built, "alert.image", panel->alertOverlay->get_gameObject(), Color(0.82f, 0.27f, 0.27f, 1))->set_color(
            Color(0.82f, 0.27f, 0.27f, 0.5f));
    }
    built.root->SetActive(true);
    return built;
}

BuiltScreen BuildShipBattleBossPanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<ShipBattleBossPanel> panel = NewStretchedRoot<ShipBattleBossPanel>(built, "ShipBattleBossPanel");
    if (refs == TileRefs::Full)
    {
        const Ref<GameObject> root = Named(built, "battleRoot", NewPanel("battleRoot", built.root));
        panel->battleRoot = root;
        BuildDuel(built, *panel, root, style);
        panel->joinButton = NewCornerButton(built, "join", built.root, Vector2(0.5f, 0.5f), Vector2(0, 0), "Join", style);
        panel->closeButton = NewCornerButton(built, "close", built.root, Vector2(1, 1), Vector2(-26, -12), "X", style);
        panel->captainAvatar = NewWebSprite(built, "captainAvatar", built.root);
        Place(panel->captainAvatar->get_gameObject(), Vector2(0, 0), Vector2(16, 12), Vector2(24, 24));
    }
    built.root->SetActive(true);
    return built;
}

namespace
{
// The start screen's battle stations: the count, one tile a station (its button, the seated
// crew's action, the empty look) and the crew picker a tile opens, named "stations.<part>".
Ref<BattleStationsDisplay> BuildStartStations(BuiltScreen& built, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> host = Named(built, "stations", NewPanel("stations", parent));
    Place(host, Vector2(0.5f, 0.0f), Vector2(0, 60), Vector2(200, 60));
    const Ref<BattleStationsDisplay> display = host->AddComponent<BattleStationsDisplay>();
    display->countLabel = NewText(built, "stations.count", host, style);
    Place(display->countLabel->get_gameObject(), Vector2(0.5f, 1.0f), Vector2(0, -6), Vector2(120, 12));
    display->slots = ScriptRuntime::NewArray<Ref<BattleStationSlotDisplay>>(size_t(BattleStationsDisplay::kSlotCount));
    for (int32_t i = 0; i < BattleStationsDisplay::kSlotCount; ++i)
    {
        const std::string name = "stations.slot" + std::to_string(i);
        const Ref<GameObject> tile = Named(built, name, NewPanel(("Slot" + std::to_string(i)).c_str(), host));
        Place(tile, Vector2(0.5f, 0.0f), Vector2(-80.0f + 40.0f * float(i), 20), Vector2(36, 36));
        const Ref<BattleStationSlotDisplay> slot = tile->AddComponent<BattleStationSlotDisplay>();
        slot->button = NewTileButton(built, (name + ".button").c_str(), tile);
        const BuiltScreen action = BuildActionDisplay(style, TileRefs::Full, tile);
        Adopt(built, name + ".action", action);
        slot->actionDisplay = action.root->GetComponent<ShipBattleActionDisplay>();
        slot->actionGroup = action.root;
        slot->altEmptyGroup = Named(built, name + ".empty", NewPanel("Empty", tile));
        slot->requirementGroup = Named(built, name + ".requirement", NewPanel("Requirement", tile));
        (*display->slots)[size_t(i)] = slot;
    }
    const BuiltScreen picker = BuildCrewPicker(style, TileRefs::Full, host);
    Adopt(built, "stations.picker", picker);
    display->picker = picker.root->GetComponent<SelectCrewPanel>();
    return display;
}
}

BuiltScreen BuildShipBattleStartPanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<ShipBattleStartPanel> panel = NewStretchedRoot<ShipBattleStartPanel>(built, "ShipBattleStartPanel");
    if (refs == TileRefs::Full)
    {
        panel->mainGroup = NewGroup(built, "main", built.root);
        const Ref<GameObject> main = panel->mainGroup->get_gameObject();
        panel->shipName = NewText(built, "shipName", main, style);
        Place(panel->shipName->get_gameObject(), Vector2(0.5f, 1.0f), Vector2(0, -30), Vector2(140, 18));
        panel->shipLevel = NewText(built, "shipLevel", main, style);
        Place(panel->shipLevel->get_gameObject(), Vector2(0.5f, 1.0f), Vector2(0, -48), Vector2(140, 14));
        panel->captainName = NewText(built, "captainName", main, style);
        Place(panel->captainName->get_gameObject(), Vector2(0.5f, 1.0f), Vector2(0, -12), Vector2(140, 14));
        const std::pair<const char*, Ref<BattleStat> ShipBattleStartPanel::*> stats[] = {
            {"stat.shields", &ShipBattleStartPanel::shieldsStat},   {"stat.hull", &ShipBattleStartPanel::hullStat},
            {"stat.attack", &ShipBattleStartPanel::attackStat},     {"stat.accuracy", &ShipBattleStartPanel::accuracyStat},
            {"stat.evasion", &ShipBattleStartPanel::evasionStat}};
        float y = -70;
        for (const auto& [name, field] : stats)
        {
            const Ref<BattleStat> stat = NewBattleStat(built, name, main, style);
            Place(stat->get_gameObject(), Vector2(0.5f, 1.0f), Vector2(0, y), Vector2(120, 16));
            (*panel).*field = stat;
            y -= 18;
        }
        panel->sideGroup = NewGroup(built, "side", built.root);
        const Ref<GameObject> side = panel->sideGroup->get_gameObject();
        panel->questTitle = NewText(built, "questTitle", side, style);
        Place(panel->questTitle->get_gameObject(), Vector2(0.5f, 0.0f), Vector2(0, 140), Vector2(160, 16));
        panel->difficultyRoot = Named(built, "difficulty", NewPanel("difficulty", side));
        Place(panel->difficultyRoot, Vector2(0.5f, 0.0f), Vector2(0, 110), Vector2(160, 22));
        panel->previousDifficultyButton = NewCornerButton(built, "previous", panel->difficultyRoot, Vector2(0, 0.5f), Vector2(24, 0), "<", style);
        panel->nextDifficultyButton = NewCornerButton(built, "next", panel->difficultyRoot, Vector2(1, 0.5f), Vector2(-24, 0), ">", style);
        panel->difficultyName = NewText(built, "difficultyName", panel->difficultyRoot, style);
        Place(panel->difficultyName->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(70, 16));
        panel->lockedIndicator = Named(built, "locked", NewPanel("locked", panel->difficultyRoot));
        panel->lockedIndicator->SetActive(false);
        const Ref<GameObject> opponent = Named(built, "opponent", NewPanel("opponent", side));
        Place(opponent, Vector2(0.5f, 0.0f), Vector2(0, 80), Vector2(120, 24));
        panel->opponentItem = opponent->AddComponent<PvpOpponentItem>();
        panel->opponentItem->button = NewTileButton(built, "opponent.button", opponent);
        const Ref<GameObject> start = NewButton("start", side, "", Color(0.2f, 0.6f, 0.3f, 1), style);
        Place(start, Vector2(0.5f, 0.0f), Vector2(0, 40), Vector2(100, 26));
        built.named["start"] = start;
        panel->startButton = start->AddComponent<BuyButton>();
        panel->startButton->button = start->GetComponent<ReravUveruv::UI::Button>();
        // The engage press starts as the opponent's does: the energy, the stations check, the start.
        AddSavedClick(panel->startButton->button, panel, "OnOpponentClick");
        panel->startButton->label = NewText(built, "start.label", start, style);
        Place(panel->startButton->label->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(-14, 0), Vector2(60, 16));
        panel->startButton->costGroup = Named(built, "start.cost", NewPanel("start.cost", start));
        panel->startButton->costLabel = NewText(built, "start.price", panel->startButton->costGroup, style);
        Place(panel->startButton->costLabel->get_gameObject(), Vector2(1.0f, 0.5f), Vector2(-24, 0), Vector2(24, 16));
        panel->startButton->currencyIcon = NewWebSprite(built, "start.icon", panel->startButton->costGroup);
        Place(panel->startButton->currencyIcon->get_gameObject(), Vector2(1.0f, 0.5f), Vector2(-8, 0), Vector2(12, 12));
        panel->closeButton = NewCornerButton(built, "close", built.root, Vector2(1, 1), Vector2(-26, -12), "X", style);
        panel->battleStations = BuildStartStations(built, main, style);
    }
    built.root->SetActive(true);
    return built;
}
} // namespace Game::Screens
