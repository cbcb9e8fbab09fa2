#include "game/ui/screens/ArenaScreens.h"

#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/config/WebSprite.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/arena/pvp/PVPBattleStationsPanel.h"
#include "game/features/arena/pvp/PVPMatchPanel.h"
#include "game/features/arena/pvp/PvpDivisionsPanel.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/screens/TileScreens.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <string>

namespace Game::Screens
{
namespace
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using namespace Parts;
namespace UIL = ReravUveruv::UI;

Ref<GameObject> ArenaAt(const Ref<GameObject>& go, Vector2 anchor, Vector2 offset, Vector2 size)
{
    Place(go, anchor, offset, size);
    return go;
}

// An object's own name: the key's last part, so a find by an item's name meets only the item.
std::string LastPart(const std::string& key) { return key.substr(key.find_last_of('.') == std::string::npos ? 0 : key.find_last_of('.') + 1); }

// A plain label under the parent at the top centre, offset and sized, named into the screen.
Ref<UIL::Text> ArenaLabel(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, Vector2 offset, Vector2 size,
                     const ScreenStyle& style)
{
    const Ref<GameObject> go = UIL::DefaultControls::CreateText(UIL::DefaultControls::Resources());
    go->set_name(ScriptRuntime::String(LastPart(name)));
    go->get_transform()->SetParent(parent->get_transform(), false);
    ArenaAt(go, Vector2(0.5f, 1), offset, size);
    const Ref<UIL::Text> text = go->GetComponent<UIL::Text>();
    text->set_fontSize(style.fontSize);
    if (style.font)
        text->set_font(style.font);
    Named(built, name, go);
    return text;
}

Ref<UIL::Button> ArenaButton(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset,
                              Vector2 size)
{
    const Ref<UIL::Button> button = NewTileButton(built, name.c_str(), parent);
    ArenaAt(button->get_gameObject(), anchor, offset, size);
    return button;
}

// A panel's stretched root under the optional parent, with its close button at the top right, that
// far down.
template <class T>
Ref<T> ArenaRoot(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, float buttonsY)
{
    const Ref<T> panel = NewStretchedRoot<T>(built, name);
    if (parent)
        built.root->get_transform()->SetParent(parent->get_transform(), false);
    panel->closeButton = ArenaButton(built, "Close", built.root, Vector2(1, 1), Vector2(-12, buttonsY), Vector2(16, 16));
    return panel;
}

Ref<GameObject> ArenaPart(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return Named(built, name, NewPanel(LastPart(name).c_str(), parent));
}

Ref<UIL::Button> PartButton(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset,
                            Vector2 size)
{
    const Ref<UIL::Button> button = ArenaButton(built, LastPart(name), parent, anchor, offset, size);
    Named(built, name, button->get_gameObject());
    return button;
}

Ref<WebSprite> PartSprite(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    const Ref<WebSprite> sprite = NewWebSprite(built, LastPart(name).c_str(), parent);
    Named(built, name, sprite->get_gameObject());
    return sprite;
}

template <size_t N>
void ArenaStats(BuiltScreen& built, const std::string& prefix, const Ref<GameObject>& parent, std::array<Ref<BattleStat>, N>& stats,
           const ScreenStyle& style)
{
    for (size_t i = 0; i < N; ++i)
    {
        stats[i] = NewBattleStat(built, (prefix + std::to_string(i)).c_str(), parent, style);
        ArenaAt(stats[i]->get_gameObject(), Vector2(0, 1), Vector2(20, -20.0f - 14.0f * float(i)), Vector2(40, 12));
    }
}

// The waiting spinner: a label over a row of bars the animation colours in turn.
Ref<LoadingServerPrefab> NewSpinner(BuiltScreen& built, const Ref<GameObject>& host, const ScreenStyle& style)
{
    const Ref<LoadingServerPrefab> spinner = host->AddComponent<LoadingServerPrefab>();
    spinner->label = NewText(built, "WaitingLabel", host, style);
    Place(spinner->label->get_gameObject(), Vector2(0.5f, 1), Vector2(0, 6), Vector2(120, 12));
    constexpr size_t kBars = 5;
    spinner->bars = ScriptRuntime::NewArray<Ref<UIL::Graphic>>(kBars);
    for (size_t i = 0; i < kBars; ++i)
    {
        const Ref<GameObject> bar = NewPanel(("WaitingBar." + std::to_string(i)).c_str(), host);
        Place(bar, Vector2(0.5f, 0.5f), Vector2(-20.0f + 10.0f * float(i), -4), Vector2(6, 14));
        (*spinner->bars)[i] = bar->AddComponent<UIL::Image>();
    }
    return spinner;
}

Ref<PvpDivisionItem> NewDivisionItem(BuiltScreen& built, int index, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const std::string prefix = "DivisionItem." + std::to_string(index);
    // The item is its own button: a tap opens the division's match.
    const Ref<UIL::Button> button = ArenaButton(built, prefix, parent, Vector2(0.5f, 1), Vector2(0, -70.0f - 56.0f * float(index)), Vector2(170, 50));
    const Ref<GameObject> root = button->get_gameObject();
    const Ref<PvpDivisionItem> item = root->AddComponent<PvpDivisionItem>();
    item->opponentsButton = button;
    item->nameText = ArenaLabel(built, prefix + ".Name", root, Vector2(0, -8), Vector2(120, 14), style);
    item->descriptionText = ArenaLabel(built, prefix + ".Description", root, Vector2(0, -22), Vector2(120, 12), style);
    item->rankText = ArenaLabel(built, prefix + ".Rank", root, Vector2(50, -8), Vector2(50, 12), style);
    item->rewardLabel = ArenaLabel(built, prefix + ".Reward", root, Vector2(50, -22), Vector2(50, 12), style);
    item->divisionImage = PartSprite(built, prefix + ".Image", root);
    ArenaAt(item->divisionImage->get_gameObject(), Vector2(0, 0.5f), Vector2(20, 0), Vector2(30, 30));
    item->colorGraphic = item->divisionImage->get_gameObject()->GetComponent<UIL::Graphic>();
    item->lockObject = ArenaAt(ArenaPart(built, prefix + ".Lock", root), Vector2(1, 1), Vector2(-8, -8), Vector2(10, 10));
    item->lockObject->SetActive(false);
    item->leaderboardButton = PartButton(built, prefix + ".Leaderboard", root, Vector2(1, 0), Vector2(-12, 10), Vector2(16, 16));
    root->SetActive(false); // shown for the captain's divisions on entry
    return item;
}

Ref<PvpOpponentItem> NewOpponentChoice(BuiltScreen& built, int index, const Ref<GameObject>& parent, const ScreenStyle& style,
                                       Ref<BuyButton>& fight)
{
    const std::string prefix = "OpponentChoice." + std::to_string(index);
    const Ref<GameObject> root = ArenaAt(Named(built, prefix, NewPanel(prefix.c_str(), parent)), Vector2(0.5f, 1), Vector2(0, -40.0f - 60.0f * float(index)), Vector2(170, 54));
    const Ref<PvpOpponentItem> item = root->AddComponent<PvpOpponentItem>();
    item->portraitImage = PartSprite(built, prefix + ".Portrait", root);
    ArenaAt(item->portraitImage->get_gameObject(), Vector2(0, 0.5f), Vector2(20, 0), Vector2(30, 30));
    item->captainNameText = ArenaLabel(built, prefix + ".Name", root, Vector2(-10, -6), Vector2(80, 12), style);
    item->levelText = ArenaLabel(built, prefix + ".Level", root, Vector2(-10, -20), Vector2(80, 12), style);
    item->shipNameText = ArenaLabel(built, prefix + ".Ship", root, Vector2(-10, -34), Vector2(80, 12), style);
    item->rankText = ArenaLabel(built, prefix + ".Rank", root, Vector2(40, -6), Vector2(40, 12), style);
    // The fight button keeps the plain buy button's name, as the store's do.
    fight = NewBuyButton(built, "BuyButton", root, style);
    Named(built, prefix + ".BuyButton", fight->get_gameObject());
    ArenaAt(fight->get_gameObject(), Vector2(1, 0.5f), Vector2(-30, 0), Vector2(50, 24));
    item->button = fight->button;
    root->SetActive(false); // shown while it holds an opponent
    return item;
}
}

BuiltScreen BuildPvpDivisionsPanel(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<PvpDivisionsPanel> panel = ArenaRoot<PvpDivisionsPanel>(built, "PvpDivisionsPanel", parent, -36.0f);
    NameHudPanelClose(panel->closeButton);
    const Ref<GameObject>& root = built.root;
    panel->backButton = ArenaButton(built, "Back", root, Vector2(0, 1), Vector2(12, -36), Vector2(16, 16));
    panel->backButton->get_gameObject()->SetActive(false);
    panel->titleText = ArenaLabel(built, "Title", root, Vector2(0, -30), Vector2(160, 16), style);
    panel->periodLabel = ArenaLabel(built, "PeriodLabel", root, Vector2(-40, -48), Vector2(80, 12), style);
    panel->periodText = ArenaLabel(built, "Period", root, Vector2(40, -48), Vector2(80, 12), style);
    panel->mainEventScreen = ArenaPart(built, "MainEvent", root);
    panel->items = ScriptRuntime::New<ScriptRuntime::List<Ref<PvpDivisionItem>>>();
    for (int i = 0; i < kArenaDivisionItems; ++i)
        panel->items->Add(NewDivisionItem(built, i, panel->mainEventScreen, style));
    panel->rankingPage = ArenaPart(built, "Ranking", root);
    panel->rankingPage->SetActive(false);
    Named(built, "PvpDivisionsPanel", root);
    root->SetActive(true);
    return built;
}

BuiltScreen BuildPVPMatchPanel(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<PVPMatchPanel> panel = ArenaRoot<PVPMatchPanel>(built, "PVPMatchPanel", parent, -36.0f);
    NameHudPanelClose(panel->closeButton);
    const Ref<GameObject>& root = built.root;
    const Ref<TopHudBar> bar = BuildTopHudBar(built, "TopBar", root, style);
    AddTicketCounter(built, "TopBar", bar, int32_t(Currency::MatchTickets), style);
    panel->topBar = bar;
    panel->topBarGroup = bar->mainGroup;
    panel->divisionsButton = ArenaButton(built, "Divisions", root, Vector2(0, 1), Vector2(12, -36), Vector2(16, 16));
    panel->battleStationsButton = ArenaButton(built, "BattleStations", root, Vector2(0.5f, 0), Vector2(-50, 20), Vector2(80, 24));
    panel->nextButton = ArenaButton(built, "Next", root, Vector2(0.5f, 0), Vector2(50, 20), Vector2(80, 24));
    panel->divisionNameText = ArenaLabel(built, "DivisionName", root, Vector2(0, -50), Vector2(160, 14), style);
    panel->hintText = ArenaLabel(built, "Hint", root, Vector2(0, -64), Vector2(160, 12), style);
    panel->divisionImage = NewWebSprite(built, "DivisionImage", root);
    ArenaAt(panel->divisionImage->get_gameObject(), Vector2(0, 1), Vector2(24, -56), Vector2(24, 24));
    panel->noSetupMarker = ArenaAt(ArenaPart(built, "NoSetup", root), Vector2(0.5f, 0), Vector2(-50, 36), Vector2(10, 10));
    panel->waitingAnimation = ArenaAt(ArenaPart(built, "Waiting", root), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(60, 30));
    panel->waitingPrefab = NewSpinner(built, panel->waitingAnimation, style);
    panel->waitingAnimation->SetActive(false);

    // The saved defending ship.
    const Ref<GameObject> ship = ArenaAt(ArenaPart(built, "ShipInfo", root), Vector2(0.5f, 0), Vector2(0, 66), Vector2(170, 40));
    PVPShipInfo& info = panel->shipInfo;
    info.shipImage = PartSprite(built, "ShipInfo.Image", ship);
    ArenaAt(info.shipImage->get_gameObject(), Vector2(0, 0.5f), Vector2(20, 0), Vector2(30, 20));
    info.shipNameText = ArenaLabel(built, "ShipInfo.Name", ship, Vector2(-10, -4), Vector2(80, 12), style);
    info.levelText = ArenaLabel(built, "ShipInfo.Level", ship, Vector2(-10, -18), Vector2(80, 10), style);
    info.rankText = ArenaLabel(built, "ShipInfo.Rank", ship, Vector2(50, -4), Vector2(50, 12), style);
    info.rarityDisplay = NewRarity(built, "ShipInfo.Rarity", ship, 5);
    ArenaAt(info.rarityDisplay->get_gameObject(), Vector2(0.5f, 0), Vector2(-10, 6), Vector2(50, 8));
    info.infoButton = PartButton(built, "ShipInfo.Info", ship, Vector2(1, 0.5f), Vector2(-10, 0), Vector2(14, 14));

    panel->overlayHolder = ArenaPart(built, "Overlays", root);
    panel->closedOverlay = ArenaPart(built, "Closed", panel->overlayHolder);
    panel->topRankOverlay = ArenaPart(built, "TopRank", panel->overlayHolder);
    panel->cooldownOverlay = ArenaPart(built, "CooldownOverlay", panel->overlayHolder);
    panel->cooldownText = ArenaLabel(built, "Cooldown", panel->cooldownOverlay, Vector2(0, -120), Vector2(160, 14), style);
    panel->overlayHolder->SetActive(false);

    panel->opponentsGroup = NewGroup(built, "Opponents", root);
    panel->opponentsRoot = panel->opponentsGroup->get_gameObject();
    panel->opponentItems = ScriptRuntime::New<ScriptRuntime::List<Ref<PvpOpponentItem>>>();
    panel->fightButtons = ScriptRuntime::New<ScriptRuntime::List<Ref<BuyButton>>>();
    for (int i = 0; i < kArenaOpponentChoices; ++i)
    {
        Ref<BuyButton> fight;
        panel->opponentItems->Add(NewOpponentChoice(built, i, panel->opponentsRoot, style, fight));
        panel->fightButtons->Add(fight);
    }
    Named(built, "PVPMatchPanel", root);
    root->SetActive(true);
    return built;
}

BuiltScreen BuildPVPBattleStationsPanel(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<PVPBattleStationsPanel> panel = ArenaRoot<PVPBattleStationsPanel>(built, "PVPBattleStationsPanel", parent, -12.0f);
    NameHudPanelClose(panel->closeButton);
    const Ref<GameObject>& root = built.root;
    panel->backButton = ArenaButton(built, "Back", root, Vector2(0, 1), Vector2(12, -12), Vector2(16, 16));
    panel->engageButton = ArenaButton(built, "Engage", root, Vector2(0.5f, 0), Vector2(0, 20), Vector2(80, 24));
    panel->nextShipButton = ArenaButton(built, "NextShip", root, Vector2(1, 1), Vector2(-16, -60), Vector2(16, 16));
    panel->previousShipButton = ArenaButton(built, "PreviousShip", root, Vector2(0, 1), Vector2(16, -60), Vector2(16, 16));
    panel->headerGroup = NewGroup(built, "Header", root);
    const Ref<GameObject> header = panel->headerGroup->get_gameObject();
    panel->divisionNameText = ArenaLabel(built, "DivisionName", header, Vector2(0, -28), Vector2(160, 14), style);
    panel->divisionDescriptionText = ArenaLabel(built, "DivisionDescription", header, Vector2(0, -42), Vector2(160, 12), style);
    panel->divisionImage = NewWebSprite(built, "DivisionImage", header);
    ArenaAt(panel->divisionImage->get_gameObject(), Vector2(0, 1), Vector2(24, -36), Vector2(20, 20));
    panel->shipImage = NewWebSprite(built, "ShipImage", root);
    ArenaAt(panel->shipImage->get_gameObject(), Vector2(0.5f, 1), Vector2(0, -80), Vector2(60, 30));
    panel->shipNameText = ArenaLabel(built, "ShipName", root, Vector2(0, -100), Vector2(120, 14), style);
    panel->levelText = ArenaLabel(built, "Level", root, Vector2(0, -114), Vector2(120, 12), style);
    panel->advancedStatText = ArenaLabel(built, "AdvancedStat", root, Vector2(0, -128), Vector2(120, 12), style);
    panel->rarityDisplay = NewRarity(built, "Rarity", root, 5);
    ArenaStats(built, "Stat.", root, panel->stats, style);

    panel->content = ArenaPart(built, "Content", root);
    const Ref<GameObject> host = ArenaPart(built, "Display", panel->content);
    const Ref<PVPBattleStationsDisplay> display = host->AddComponent<PVPBattleStationsDisplay>();
    panel->display = display;
    const auto tile = [&](const std::string& name, Vector2 offset) {
        const BuiltScreen part = BuildActionDisplay(style, TileRefs::Full, host);
        part.root->set_name(ScriptRuntime::String(name));
        Adopt(built, name, part);
        ArenaAt(part.root, Vector2(0.5f, 1), offset, Vector2(36, 36));
        // The tile is its own button; its styled image takes the taps.
        const Ref<UIL::Button> button = part.root->AddComponent<UIL::Button>();
        if (const Ref<GameObject> styled = part.Find("styled"))
            button->set_targetGraphic(styled->GetComponent<UIL::Image>());
        return std::make_pair(part.root->GetComponent<ShipBattleActionDisplay>(), button);
    };
    using Tiles = ScriptRuntime::List<Ref<ShipBattleActionDisplay>>;
    using Buttons = ScriptRuntime::List<Ref<UIL::Button>>;
    display->actionTiles = ScriptRuntime::New<Tiles>();
    display->actionButtons = ScriptRuntime::New<Buttons>();
    display->stationTiles = ScriptRuntime::New<Tiles>();
    display->stationButtons = ScriptRuntime::New<Buttons>();
    for (int i = 0; i < kArenaShipActions; ++i)
    {
        const auto [action, button] = tile("ShipAction." + std::to_string(i), Vector2(-60.0f + 40.0f * float(i), -150));
        display->actionTiles->Add(action);
        display->actionButtons->Add(button);
    }
    for (int i = 0; i < kArenaStationSlots; ++i)
    {
        const auto [station, button] = tile("StationSlot." + std::to_string(i), Vector2(-60.0f + 40.0f * float(i), -192));
        display->stationTiles->Add(station);
        display->stationButtons->Add(button);
    }
    const BuiltScreen picker = BuildCrewPicker(style, TileRefs::Full, host);
    Adopt(built, "SelectCrewPanel", picker);
    display->picker = picker.root->GetComponent<SelectCrewPanel>();
    display->pickerGroup = picker.root->GetComponent<ReravUveruv::CanvasGroup>();
    Named(built, "PVPBattleStationsPanel", root);
    root->SetActive(true);
    return built;
}
}
