#include "game/ui/screens/GauntletScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/features/arena/gauntlet/ContestPanel.h"
#include "game/features/arena/gauntlet/GauntletOpponentsPanel.h"
#include "game/features/arena/gauntlet/GauntletPanel.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/screens/TileScreens.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <algorithm>
#include <string>

namespace Game::Screens
{
// Named rather than anonymous: the unity build puts other screens' helpers beside these.
namespace GauntletParts
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using namespace Parts;
namespace UIL = ReravUveruv::UI;

std::string Indexed(const std::string& name, size_t index) { return name + "." + std::to_string(index); }

Ref<GameObject> At(const Ref<GameObject>& go, Vector2 anchor, Vector2 offset, Vector2 size)
{
    Place(go, anchor, offset, size);
    return go;
}

template <class T>
Ref<T> Leafed(const Ref<T>& made, const std::string& key)
{
    made->get_gameObject()->set_name(ScriptRuntime::String(Leaf(key)));
    return made;
}

Ref<GameObject> NewObject(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return Named(built, name, NewPanel(Leaf(name).c_str(), parent));
}

Ref<WebSprite> NewSprite(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return Leafed(NewWebSprite(built, name.c_str(), parent), name);
}

// A label of the UI library (the gauntlet screens' numbers and names are plain texts).
Ref<UIL::Text> NewPlainText(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> go = NewObject(built, name, parent);
    go->AddComponent<ReravUveruv::CanvasRenderer>();
    const Ref<UIL::Text> text = go->AddComponent<UIL::Text>();
    text->set_fontSize(style.fontSize);
    if (style.font)
        text->set_font(style.font);
    return text;
}

Ref<UIL::Button> Button(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset,
                        Vector2 size = Vector2(70, 22))
{
    const Ref<UIL::Button> button = Leafed(NewTileButton(built, name.c_str(), parent), name);
    At(button->get_gameObject(), anchor, offset, size);
    return button;
}

Ref<SkillDisplay> NewSkill(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const BuiltScreen skill = BuildSkillDisplay(style, TileRefs::Full, parent);
    Adopt(built, name, skill);
    Named(built, name, skill.root);
    return skill.root->GetComponent<SkillDisplay>();
}

Ref<ItemDisplay> NewItem(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const BuiltScreen item = BuildItemDisplay(style, TileRefs::Full, parent);
    Adopt(built, name, item);
    Named(built, name, item.root);
    return item.root->GetComponent<ItemDisplay>();
}

Ref<CrewCard> NewCard(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const BuiltScreen card = BuildCrewCard(style, TileRefs::Full, parent);
    Adopt(built, name, card);
    Named(built, name, card.root);
    return card.root->GetComponent<CrewCard>();
}

// A view: a rect over the screen, hidden until the screen shows it.
Ref<GameObject> NewView(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    const Ref<GameObject> view = NewObject(built, name, parent);
    const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(view->get_transform().Get());
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    view->SetActive(false);
    return view;
}

// [SECTION] Gauntlet

void BuildSlot(BuiltScreen& built, GauntletPanel::CrewSlot& slot, size_t index, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const std::string name = Indexed(GauntletScreenNames::kSlot, index);
    slot.button = Button(built, name, parent, Vector2(0.5f, 1), Vector2(0, -40.0f - 46.0f * float(index)), Vector2(170, 42));
    const Ref<GameObject> root = slot.button->get_gameObject();
    slot.emptyView = NewObject(built, name + ".empty", root);
    slot.crewView = NewObject(built, name + ".crew", root);
    slot.crewView->SetActive(false);
    slot.card = NewCard(built, name + ".card", slot.crewView, style);
    slot.critText = NewPlainText(built, name + ".crit", slot.crewView, style);
    slot.traitTexts = ScriptRuntime::NewArray<Ref<UIL::Text>>(2);
    for (size_t i = 0; i < 2; ++i)
    {
        const Ref<GameObject> holder = NewObject(built, Indexed(name + ".bonus", i), slot.crewView);
        (*slot.traitTexts)[i] = NewPlainText(built, Indexed(name + ".bonus", i) + ".text", holder, style);
    }
}

// The leaderboard: a vertical list tall enough for every row of the first page at once.
Ref<AbstractVirtualList> BuildLeaderboard(BuiltScreen& built, const Ref<GameObject>& parent, const Ref<GameObject>& templates,
                                          const ScreenStyle& style)
{
    const Ref<GameObject> host = At(NewObject(built, "Leaderboard", parent), Vector2(0.5f, 0.5f), Vector2(0, -20), Vector2(170, 240));
    host->SetActive(false); // the list wakes with its settings made
    const Ref<UIL::ScrollRect> scroll = NewVerticalScroll(host);

    const Ref<GameObject> row = At(NewPanel(GauntletScreenNames::kRankRow, templates), Vector2(0.5f, 0.5f), Vector2(0, 0),
                                   Vector2(170, float(kGauntletLeaderboardRow)));
    const Ref<EventRankListitem> item = row->AddComponent<EventRankListitem>();
    item->background = row->AddComponent<UIL::Image>();
    BuiltScreen rowParts;
    item->rankText = NewPlainText(rowParts, "rank", row, style);
    item->nameText = NewPlainText(rowParts, "name", row, style);
    item->scoreText = NewPlainText(rowParts, "score", row, style);
    item->avatarDisplay = NewPanel("avatar", row);
    NewItem(rowParts, "avatar.frame", item->avatarDisplay, style);
    const Ref<GameObject> reward = NewPanel("reward", row);
    reward->AddComponent<ReravUveruv::CanvasRenderer>();
    reward->AddComponent<UIL::Image>();
    item->rewardIconImage = reward->AddComponent<WebSprite>();
    item->rewardIconButton = reward->AddComponent<UIL::Button>();
    item->rewardIconCount = NewPlainText(rowParts, "reward.count", row, style);
    Named(built, std::string("GauntletTemplates/") + GauntletScreenNames::kRankRow, row);

    const Ref<VirtualVerticalList> list = host->AddComponent<VirtualVerticalList>();
    list->rowHeight = float(kGauntletLeaderboardRow);
    list->scrollRect = scroll;
    list->cellPrefab = row;
    host->SetActive(true);
    return list;
}

void BuildRewardState(BuiltScreen& built, GauntletPanel& panel, const Ref<GameObject>& root, const ScreenStyle& style)
{
    const Ref<GameObject> view = NewView(built, "RewardState", root);
    const Ref<GauntletRewardDisplay> display = view->AddComponent<GauntletRewardDisplay>();
    display->claimView = NewObject(built, "Claim", view);
    display->rankText = NewPlainText(built, "Claim.rank", display->claimView, style);
    display->scoreText = NewPlainText(built, "Claim.score", display->claimView, style);
    display->messageText = NewPlainText(built, "Claim.message", display->claimView, style);
    display->claimButton = Button(built, GauntletScreenNames::kClaim, display->claimView, Vector2(0.5f, 0), Vector2(0, 40));
    display->lootView = NewObject(built, "Loot", view);
    display->lootView->SetActive(false);
    display->nameText = NewPlainText(built, "Loot.name", display->lootView, style);
    display->countText = NewPlainText(built, "Loot.count", display->lootView, style);
    display->lootItem = NewItem(built, "Loot.item", display->lootView, style);
    display->openButton = Button(built, GauntletScreenNames::kOpenBox, display->lootView, Vector2(0.5f, 0), Vector2(0, 40));
    const Ref<GameObject> particle = NewObject(built, "Loot.particle", display->lootView);
    particle->AddComponent<ReravUveruv::CanvasRenderer>();
    display->particle = particle->AddComponent<GauntletLootBoxParticle>();
    display->particle->graphic = particle->AddComponent<UIL::Image>();
    panel.rewardDisplay = display;
}

void BuildInfoState(BuiltScreen& built, GauntletPanel& panel, const Ref<GameObject>& root, const ScreenStyle& style)
{
    panel.infoView = NewView(built, "InfoState", root);
    const Ref<GameObject>& view = panel.infoView;
    const Ref<GauntletInfoState> info = view->AddComponent<GauntletInfoState>();
    panel.rulesCloseButton = Button(built, "InfoBack", view, Vector2(0.5f, 0), Vector2(0, 14));
    (*panel.featuredSkills)[0] = NewSkill(built, "InfoState.skill", view, style);
    (*panel.traitTexts)[0].texts = ScriptRuntime::NewArray<Ref<UIL::Text>>(GauntletScreenNames::kTraits);
    for (size_t i = 0; i < GauntletScreenNames::kTraits; ++i)
        (*(*panel.traitTexts)[0].texts)[i] = NewPlainText(built, Indexed(GauntletScreenNames::kTrait, i), view, style);
    info->rewardItems = ScriptRuntime::NewArray<GauntletInfoState::RewardItem>(2);
    for (size_t i = 0; i < 2; ++i)
    {
        const std::string name = Indexed("InfoState.reward", i);
        const Ref<UIL::Button> button = Button(built, name, view, Vector2(0.5f, 0.5f), Vector2(-40.0f + 80.0f * float(i), 40));
        (*info->rewardItems)[i] = {button, NewSprite(built, (name + ".image"), button->get_gameObject())};
    }
    info->fixedImages = ScriptRuntime::NewArray<Ref<WebSprite>>(2);
    for (size_t i = 0; i < 2; ++i)
        (*info->fixedImages)[i] = NewSprite(built, Indexed("InfoState.fixed", i), view);
    info->jackpotItem = NewItem(built, "Jackpot", view, style);
    info->jackpotImage = NewSprite(built, "JackpotImage", view);
    info->jackpotName = NewPlainText(built, "JackpotName", view, style);
    panel.rulesPanel = NewObject(built, "Rules", view);
    panel.rulesPanel->SetActive(false);
    panel.infoState = info;
}

void BuildSelection(BuiltScreen& built, GauntletPanel& panel, const Ref<GameObject>& root, const ScreenStyle& style)
{
    panel.selectionView = NewView(built, "Selection", root);
    const Ref<GameObject>& view = panel.selectionView;
    panel.slots = ScriptRuntime::NewArray<GauntletPanel::CrewSlot>(GauntletPanel::kSlotCount);
    for (size_t i = 0; i < size_t(GauntletPanel::kSlotCount); ++i)
        BuildSlot(built, (*panel.slots)[i], i, view, style);
    panel.joinButton = Button(built, "Join", view, Vector2(0.5f, 0), Vector2(0, 14));
    panel.notFullHint = NewObject(built, "NotFull", view);
    const Ref<GameObject> counter = NewObject(built, "SkillCount", view);
    panel.skillCount = counter->AddComponent<GauntletSkillCount>();
    panel.skillCount->countTexts = ScriptRuntime::NewArray<Ref<UIL::Text>>(GauntletSkillCount::kSkills.size());
    for (size_t i = 0; i < GauntletSkillCount::kSkills.size(); ++i)
    {
        const Ref<UIL::Text> text = NewPlainText(built, Indexed("SkillCount", i), counter, style);
        NewPanel("warning", text->get_gameObject())->SetActive(false);
        (*panel.skillCount->countTexts)[i] = text;
    }
    // The picker slides over the selection; its cards carry the gauntlet's card name.
    const BuiltScreen picker = BuildCrewPicker(style, TileRefs::Full, view);
    Adopt(built, "SelectCrewPanel", picker);
    Named(built, "SelectCrewPanel", picker.root);
    panel.crewPicker = picker.root->GetComponent<SelectCrewPanel>();
    panel.crewPickerGroup = picker.root->GetComponent<ReravUveruv::CanvasGroup>();
    if (panel.crewPicker->list && panel.crewPicker->list->cellPrefab)
        panel.crewPicker->list->cellPrefab->set_name(ScriptRuntime::String(GauntletScreenNames::kPickerCard));
}

void BuildRunning(BuiltScreen& built, GauntletPanel& panel, const Ref<GameObject>& root, const Ref<GameObject>& templates,
                  const ScreenStyle& style)
{
    panel.runningView = NewView(built, "Running", root);
    const Ref<GameObject>& view = panel.runningView;
    panel.rankText = NewPlainText(built, "Rank", view, style);
    panel.scoreText = NewPlainText(built, "Trophies", view, style);
    panel.streakText = NewPlainText(built, "WinStreak", view, style);
    panel.opponentsButton = Button(built, "FindOpponents", view, Vector2(0.5f, 0), Vector2(0, 14));
    (*panel.featuredSkills)[1] = NewSkill(built, "Running.skill", view, style);
    (*panel.traitTexts)[1].texts = ScriptRuntime::NewArray<Ref<UIL::Text>>(GauntletScreenNames::kTraits);
    for (size_t i = 0; i < GauntletScreenNames::kTraits; ++i)
        (*(*panel.traitTexts)[1].texts)[i] = NewPlainText(built, Indexed("Running.bonus", i), view, style);
    panel.leaderboardRankText = NewPlainText(built, "Running.boardRank", view, style);
    panel.leaderboardScoreText = NewPlainText(built, "Running.boardScore", view, style);
    panel.streakItem = NewItem(built, "Running.streakItem", view, style);
    panel.streakItemButton = Button(built, "Running.streakItemButton", view, Vector2(1, 1), Vector2(-20, -60), Vector2(24, 24));
    panel.streakLabel = Leafed(NewText(built, "Running.streakLabel", view, style), "Running.streakLabel");
    panel.leaderboardList = BuildLeaderboard(built, view, templates, style);
}

BuiltScreen MakeGauntletPanel(const ScreenStyle& style, const Ref<GameObject>& templates)
{
    BuiltScreen built;
    const Ref<GauntletPanel> panel = NewStretchedRoot<GauntletPanel>(built, "GauntletPanel");
    const Ref<GameObject>& root = built.root;
    panel->closeButton = Button(built, "Close", root, Vector2(1, 1), Vector2(-12, -12), Vector2(16, 16));
    NameHudPanelClose(panel->closeButton);
    panel->infoButton = Button(built, "Info", root, Vector2(0, 1), Vector2(12, -12), Vector2(16, 16));
    panel->headerImage = NewSprite(built, "Header", root);
    panel->mainFrame = NewObject(built, "MainFrame", root);
    panel->statusRoot = NewObject(built, "Status", panel->mainFrame);
    panel->openCountdownText = NewPlainText(built, "OpenCountdown", panel->statusRoot, style);
    panel->endCountdownText = NewPlainText(built, "EndCountdown", panel->statusRoot, style);
    panel->selectButton = Button(built, "Select", panel->mainFrame, Vector2(0.5f, 0), Vector2(0, 40));
    panel->rulesButton = Button(built, "RulesButton", panel->mainFrame, Vector2(0.5f, 0), Vector2(0, 66));
    panel->featuredSkills = ScriptRuntime::NewArray<Ref<SkillDisplay>>(2);
    panel->traitTexts = ScriptRuntime::NewArray<GauntletPanel::TraitTexts>(2);

    BuildInfoState(built, *panel, root, style);
    BuildSelection(built, *panel, root, style);
    panel->joinMomentView = NewView(built, "JoinMoment", root);
    panel->joinMomentCloseButton = Button(built, "Engage", panel->joinMomentView, Vector2(0.5f, 0), Vector2(0, 14));
    BuildRunning(built, *panel, root, templates, style);
    panel->enteredView = NewView(built, "Entered", root);
    panel->closedView = NewView(built, "Closed", root);
    panel->defendInfoPopup = NewView(built, "DefendInfo", root);
    panel->defendInfoButton = Button(built, "DefendInfoClose", panel->defendInfoPopup, Vector2(0.5f, 0), Vector2(0, 14));
    BuildRewardState(built, *panel, root, style);
    Named(built, "GauntletPanel", root);
    root->SetActive(true);
    return built;
}

// [SECTION] Opponents

BuiltScreen MakeGauntletOpponentsPanel(const ScreenStyle& style, int rows)
{
    BuiltScreen built;
    const Ref<GauntletOpponentsPanel> panel = NewStretchedRoot<GauntletOpponentsPanel>(built, "GauntletOpponentsPanel");
    const Ref<GameObject>& root = built.root;
    panel->closeButton = Button(built, "Close", root, Vector2(1, 1), Vector2(-12, -36), Vector2(16, 16));
    NameHudPanelClose(panel->closeButton);
    panel->backButton = Button(built, "Back", root, Vector2(0, 1), Vector2(12, -36), Vector2(16, 16));
    panel->refreshButton = NewBuyButton(built, "Refresh", root, style);
    At(panel->refreshButton->get_gameObject(), Vector2(0.5f, 0), Vector2(0, 14), Vector2(80, 24));
    panel->rankText = NewPlainText(built, "Rank", root, style);
    panel->skillDisplays = ScriptRuntime::NewArray<Ref<SkillDisplay>>(2);
    for (size_t i = 0; i < 2; ++i)
        (*panel->skillDisplays)[i] = NewSkill(built, Indexed("Skill", i), root, style);
    panel->topBar = BuildTopHudBar(built, "TopBar", root, style);
    panel->contentRoot = NewObject(built, "Content", root);
    panel->rows = ScriptRuntime::NewArray<Ref<GauntletOpponentPrefab>>(size_t(std::max(rows, 0)));
    for (int i = 0; i < rows; ++i)
    {
        const std::string name = Indexed(GauntletScreenNames::kOpponentRow, size_t(i));
        const Ref<GameObject> object =
            At(NewObject(built, name, panel->contentRoot), Vector2(0.5f, 1), Vector2(0, -70.0f - 64.0f * float(i)), Vector2(170, 60));
        const Ref<GauntletOpponentPrefab> row = object->AddComponent<GauntletOpponentPrefab>();
        row->button = Button(built, name + "." + GauntletScreenNames::kOpponentButton, object, Vector2(1, 0.5f), Vector2(-30, 0), Vector2(50, 40));
        row->skillDisplays = ScriptRuntime::NewArray<Ref<SkillDisplay>>(2);
        for (size_t k = 0; k < 2; ++k)
            (*row->skillDisplays)[k] = NewSkill(built, Indexed(name + ".skill", k), object, style);
        row->noSkillMark = NewObject(built, name + ".noSkill", object);
        row->nameText = NewPlainText(built, name + ".name", object, style);
        row->captionText = NewPlainText(built, name + ".caption", object, style);
        row->rankText = NewPlainText(built, name + ".rank", object, style);
        row->pointsText = NewPlainText(built, name + ".points", object, style);
        row->critText = NewPlainText(built, name + ".crit", object, style);
        row->crewImage = NewSprite(built, (name + ".image"), object);
        row->get_gameObject()->SetActive(false); // shown one by one on entry
        (*panel->rows)[size_t(i)] = row;
    }
    Named(built, "GauntletOpponentsPanel", root);
    root->SetActive(true);
    return built;
}

// [SECTION] Contest

void BuildSide(BuiltScreen& built, ContestPanel::Side& side, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    side.root = NewObject(built, name, parent);
    side.group = AddCanvasGroup(side.root);
    side.fullBody = NewSprite(built, (std::string(name) + ".body"), side.root);
    side.nameText = NewPlainText(built, std::string(name) + ".name", side.root, style);
    side.critText = NewPlainText(built, std::string(name) + ".crit", side.root, style);
    side.totalText = NewPlainText(built, std::string(name) + ".total", side.root, style);
    side.skills = ScriptRuntime::NewArray<Ref<SkillDisplay>>(2);
    for (size_t i = 0; i < 2; ++i)
        (*side.skills)[i] = NewSkill(built, Indexed(std::string(name) + ".skill", i), side.root, style);
    const size_t rolls = size_t(ContestPanel::kSlots);
    side.rollTexts = ScriptRuntime::NewArray<Ref<UIL::Text>>(rolls);
    side.randomizers = ScriptRuntime::NewArray<Ref<ContestRollRandomizer>>(rolls);
    side.critMarkers = ScriptRuntime::NewArray<Ref<GameObject>>(rolls);
    for (size_t i = 0; i < rolls; ++i)
    {
        const Ref<UIL::Text> roll = (*side.rollTexts)[i] = NewPlainText(built, Indexed(std::string(name) + ".roll", i), side.root, style);
        (*side.randomizers)[i] = roll->get_gameObject()->AddComponent<ContestRollRandomizer>();
        (*side.randomizers)[i]->text = roll;
        (*side.critMarkers)[i] = NewObject(built, Indexed(std::string(name) + ".crit", i) + ".mark", side.root);
    }
    side.bar = NewObject(built, std::string(name) + ".bar", side.root)->AddComponent<UIL::Slider>();
}

Ref<GauntletCrewPrefab> BuildContestRow(BuiltScreen& built, size_t index, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const std::string name = Indexed(GauntletScreenNames::kContestRow, index);
    const Ref<UIL::Button> button = Button(built, name, parent, Vector2(0.5f, 1), Vector2(0, -30.0f - 52.0f * float(index)), Vector2(170, 50));
    const Ref<GameObject> object = button->get_gameObject();
    const Ref<GauntletCrewPrefab> row = object->AddComponent<GauntletCrewPrefab>();
    row->cardButton = button;
    row->card = NewCard(built, name + ".card", object, style);
    row->skillDisplays = ScriptRuntime::NewArray<Ref<SkillDisplay>>(3);
    for (size_t i = 0; i < 3; ++i)
        (*row->skillDisplays)[i] = NewSkill(built, Indexed(name + ".skill", i), object, style);
    row->critText = NewPlainText(built, name + ".crit", object, style);
    row->statusText = NewPlainText(built, name + ".status", object, style);
    row->timerText = NewPlainText(built, name + ".timer", object, style);
    row->debuffText = NewPlainText(built, name + ".debuff", object, style);
    row->debuffMarker = NewObject(built, name + ".debuffMark", object);
    row->reviveArea = NewObject(built, name + ".reviveArea", object);
    row->toggleButton = Button(built, name + ".toggle", object, Vector2(1, 1), Vector2(-8, -8), Vector2(12, 12));
    row->reviveButton = Button(built, name + ".revive", row->reviveArea, Vector2(0.5f, 0.5f), Vector2(0, 0));
    row->reviveCostText = NewPlainText(built, name + ".reviveCost", row->reviveArea, style);
    row->disabledMarkers = ScriptRuntime::NewArray<Ref<GameObject>>(1);
    (*row->disabledMarkers)[0] = NewObject(built, name + ".disabled", object);
    return row;
}

BuiltScreen MakeContestPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    const Ref<ContestPanel> panel = NewStretchedRoot<ContestPanel>(built, "ContestPanel");
    const Ref<GameObject>& root = built.root;
    const Ref<GameObject> list = NewObject(built, "CrewList", root);
    panel->crewList = list->get_transform();
    panel->crewRows = ScriptRuntime::NewArray<Ref<GauntletCrewPrefab>>(5);
    for (size_t i = 0; i < 5; ++i)
        (*panel->crewRows)[i] = BuildContestRow(built, i, list, style);
    const Ref<GameObject> skills = NewObject(built, GauntletScreenNames::kContestSkills, root);
    panel->badges = ScriptRuntime::NewArray<Ref<GameObject>>(2);
    for (size_t i = 0; i < 2; ++i)
        (*panel->badges)[i] = NewSkill(built, Indexed(GauntletScreenNames::kContestSkills, i), skills, style)->get_gameObject();
    panel->skillHeaders = ScriptRuntime::NewArray<Ref<UIL::Text>>(2);
    for (size_t i = 0; i < 2; ++i)
        (*panel->skillHeaders)[i] = NewPlainText(built, Indexed("Header", i), root, style);
    BuildSide(built, panel->player, "Player", root, style);
    BuildSide(built, panel->opponent, "Opponent", root, style);
    panel->player.root->SetActive(false);

    panel->timerText = NewPlainText(built, "Timer", root, style);
    panel->streakText = NewPlainText(built, "Streak", root, style);
    panel->scoreText = NewPlainText(built, "Score", root, style);
    panel->idleHint = NewObject(built, "IdleHint", root);
    panel->engageButton = Button(built, "Engage", root, Vector2(0.5f, 0), Vector2(0, 14));
    panel->deselectButton = Button(built, "Deselect", root, Vector2(0, 0), Vector2(40, 14));
    panel->backToOpponentsButton = Button(built, "Back", root, Vector2(0, 1), Vector2(12, -36), Vector2(16, 16));
    panel->healButton = Button(built, "Heal", root, Vector2(1, 0), Vector2(-40, 14));
    panel->healCostText = NewPlainText(built, "Heal.cost", panel->healButton->get_gameObject(), style);
    const Ref<GameObject> reveal = NewObject(built, "Reveal", root);
    panel->revealGroup = AddCanvasGroup(reveal);
    panel->winBanner = AddCanvasGroup(NewObject(built, "WinBanner", reveal));
    panel->lossBanner = AddCanvasGroup(NewObject(built, "LossBanner", reveal));

    panel->rollingView = NewView(built, "Rolling", root);
    panel->continueButton = Button(built, "Continue", panel->rollingView, Vector2(0.5f, 0), Vector2(0, 40));
    panel->continueButton->get_gameObject()->SetActive(false);

    panel->pointsView = NewView(built, "Points", root);
    panel->pointsText = NewPlainText(built, "Points.gained", panel->pointsView, style);
    const Ref<GameObject> results = NewObject(built, "Points.results", panel->pointsView);
    panel->resultsDisplay = results->AddComponent<ContestResultsDisplay>();
    panel->resultsDisplay->numberA = NewPlainText(built, "Points.results.a", results, style);
    panel->resultsDisplay->numberB = NewPlainText(built, "Points.results.b", results, style);
    for (auto [field, name] : {std::pair{&panel->resultsDisplay->player, "Points.player"}, std::pair{&panel->resultsDisplay->opponent, "Points.opponent"}})
    {
        const Ref<GameObject> contestant = NewObject(built, name, results);
        *field = contestant->AddComponent<GauntletContestantDisplay>();
        (*field)->nameText = NewPlainText(built, std::string(name) + ".name", contestant, style);
        (*field)->levelText = NewPlainText(built, std::string(name) + ".level", contestant, style);
        (*field)->image = NewSprite(built, (std::string(name) + ".image"), contestant);
    }
    panel->resultsItemDisplay = NewItem(built, "Points.item", panel->pointsView, style);
    // The points view's continue goes on to the claim or the debuff.
    const Ref<UIL::Button> trophies = Button(built, GauntletScreenNames::kTrophiesContinue, panel->pointsView, Vector2(0.5f, 0), Vector2(0, 40));
    AddSavedClick(trophies, panel, "ContinueFromPointGains");

    panel->claimView = NewView(built, "Claim", root);
    panel->claimButton = Button(built, "AcceptReward", panel->claimView, Vector2(0.5f, 0), Vector2(0, 40));
    panel->winItemDisplay = NewItem(built, "Claim.item", panel->claimView, style);
    panel->winItemLabel = Leafed(NewText(built, "Claim.label", panel->claimView, style), "Claim.label");
    const Ref<GameObject> particle = NewObject(built, "Claim.particle", panel->claimView);
    particle->AddComponent<ReravUveruv::CanvasRenderer>();
    panel->lootParticle = particle->AddComponent<GauntletLootBoxParticle>();
    panel->lootParticle->graphic = particle->AddComponent<UIL::Image>();

    panel->resultFrame = NewView(built, "Result", root);
    panel->backToGauntletButton = Button(built, "ToGauntlet", panel->resultFrame, Vector2(0.5f, 0), Vector2(0, 14));
    panel->debuffView = NewView(built, "Debuff", panel->resultFrame);
    panel->debuffText = NewPlainText(built, "Debuff.value", panel->debuffView, style);
    panel->lossView = NewView(built, "Loss", panel->resultFrame);
    panel->lossStreakText = NewPlainText(built, "Loss.streak", panel->lossView, style);
    panel->lossItemDisplay = NewItem(built, "Loss.item", panel->lossView, style);
    panel->lossItemLabel = Leafed(NewText(built, "Loss.label", panel->lossView, style), "Loss.label");
    const Ref<GameObject> lossBackground = NewObject(built, "Loss.background", panel->lossView);
    lossBackground->AddComponent<ReravUveruv::CanvasRenderer>();
    panel->lossBackground = lossBackground->AddComponent<UIL::Image>();
    panel->postLossReviveButton = Button(built, "Revive", panel->resultFrame, Vector2(0.5f, 0), Vector2(0, 40));
    panel->postLossCostText = NewPlainText(built, "Revive.cost", panel->postLossReviveButton->get_gameObject(), style);
    panel->topBar = BuildTopHudBar(built, "TopBar", root, style);
    Named(built, "ContestPanel", root);
    root->SetActive(true);
    return built;
}

std::vector<BuiltScreen> MakeGauntletScreens(const ScreenStyle& style)
{
    BuiltScreen templates;
    templates.root = ReravUveruv::GameObject::New(ScriptRuntime::String("GauntletTemplates"));
    templates.root->AddComponent<ReravUveruv::RectTransform>();
    templates.root->SetActive(false);
    std::vector<BuiltScreen> screens;
    screens.push_back(MakeGauntletPanel(style, templates.root));
    screens.push_back(MakeGauntletOpponentsPanel(style, kGauntletOpponentRows));
    screens.push_back(MakeContestPanel(style));
    screens.push_back(templates);
    return screens;
}
} // namespace GauntletParts

BuiltScreen BuildGauntletPanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& templates)
{
    return GauntletParts::MakeGauntletPanel(style, templates);
}
BuiltScreen BuildGauntletOpponentsPanel(const ScreenStyle& style, int rows) { return GauntletParts::MakeGauntletOpponentsPanel(style, rows); }
BuiltScreen BuildContestPanel(const ScreenStyle& style) { return GauntletParts::MakeContestPanel(style); }
std::vector<BuiltScreen> BuildGauntletScreens(const ScreenStyle& style) { return GauntletParts::MakeGauntletScreens(style); }
}
