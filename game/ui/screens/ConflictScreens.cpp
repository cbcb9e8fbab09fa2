#include "game/ui/screens/ConflictScreens.h"

#include "game/features/crew/CrewCard.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/results/RewardRows.h"
#include "game/features/missions/ChallengeResultCard.h"
#include "game/features/missions/ConflictButton.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/missions/RollDisplays.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/screens/ResultScreens.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/widgets/DragAndDrop.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/ParticleSystem.h"

#include <string>

namespace Game::Screens
{
using namespace Parts;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;

namespace
{
constexpr int kCrewCards = 3;
constexpr int kChallengeButtons = 3;

Ref<GameObject> NewPart(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return Named(built, name, NewPanel(name.c_str(), parent));
}

Ref<UIL::Image> Image(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent) { return NewImage(built, name.c_str(), parent); }
Ref<Text::LumitextUI> Text(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    return NewText(built, name.c_str(), parent, style);
}
Ref<ReravUveruv::CanvasGroup> Group(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return NewGroup(built, name.c_str(), parent);
}

Ref<ConflictButton> NewChallengeButton(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style, float y)
{
    const Ref<GameObject> host = NewPart(built, name, parent);
    Place(host, Vector2(0.5f, 0.5f), Vector2(0, y), Vector2(160, 40));
    const Ref<ConflictButton> b = host->AddComponent<ConflictButton>();
    AddCanvasGroup(host);
    b->button = NewTileButton(built, (name + ".button").c_str(), host);
    b->dropTarget = host->AddComponent<DropTarget>();
    b->nameText = Text(built, name + ".name", host, style);
    b->challengeImage = NewWebSprite(built, (name + ".image").c_str(), host);
    b->skillIcon = Image(built, name + ".skill", host);
    b->chanceGroup = Group(built, name + ".chance", host);
    b->fitGroup = Group(built, name + ".fit", host);
    b->cardSlotGroup = Group(built, name + ".cardSlot", host);
    b->chanceGraphic = Image(built, name + ".badge", host);
    b->chanceText = Text(built, name + ".badgeText", host, style);
    b->rewardGroup = Group(built, name + ".reward", host);
    b->lockedGroup = Group(built, name + ".locked", host);
    b->traitLockGroup = Group(built, name + ".traitLock", host);
    b->lockGroup = Group(built, name + ".lock", host);
    b->factionLockGroup = Group(built, name + ".factionLock", host);
    b->factionIcon = NewWebSprite(built, (name + ".faction").c_str(), host);
    b->lockText = Text(built, name + ".lockText", host, style);
    b->traitLockText = Text(built, name + ".traitLockText", host, style);
    b->difficultyText = Text(built, name + ".difficulty", host, style);
    b->overlayGroup = Group(built, name + ".overlay", host);
    b->impossibleColor = ReravUveruv::Color(0.9f, 0.2f, 0.2f, 1);
    b->chanceColor = ReravUveruv::Color(0.9f, 0.8f, 0.2f, 1);
    b->sureColor = ReravUveruv::Color(0.2f, 0.9f, 0.3f, 1);
    b->raisedColor = ReravUveruv::Color(1, 0.5f, 0.2f, 1);
    b->dimColor = ReravUveruv::Color(0.5f, 0.5f, 0.5f, 1);
    b->baseColor = ReravUveruv::Color(1, 1, 1, 1);
    return b;
}

Ref<ConflictChallengeRoll> NewRoll(BuiltScreen& built, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> host = NewPart(built, "result.roll", parent);
    const Ref<ConflictChallengeRoll> roll = host->AddComponent<ConflictChallengeRoll>();
    roll->rollGroup = AddCanvasGroup(host);
    roll->marker = NewPart(built, "result.roll.marker", host);
    roll->lowText = Text(built, "result.roll.low", host, style);
    roll->highText = Text(built, "result.roll.high", host, style);
    roll->valueText = Text(built, "result.roll.value", host, style);
    roll->valueBadge = Group(built, "result.roll.badge", host);
    roll->badgeTarget = NewPart(built, "result.roll.badgeTarget", host)->get_transform();
    return roll;
}

Ref<ConflictChallengeBonus> NewBonus(BuiltScreen& built, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> host = NewPart(built, "result.bonus", parent);
    const Ref<ConflictChallengeBonus> bonus = host->AddComponent<ConflictChallengeBonus>();
    bonus->bonusGroup = AddCanvasGroup(host);
    bonus->nameText = Text(built, "result.bonus.name", host, style);
    bonus->valueText = Text(built, "result.bonus.value", host, style);
    bonus->icon = Image(built, "result.bonus.icon", host);
    bonus->skillParticle = NewPart(built, "result.bonus.skillFx", host)->AddComponent<ReravUveruv::ParticleSystem>();
    bonus->bonusParticle = NewPart(built, "result.bonus.bonusFx", host)->AddComponent<ReravUveruv::ParticleSystem>();
    bonus->flyTarget = NewPart(built, "result.bonus.flyTarget", host)->get_transform();
    return bonus;
}

Ref<ConflictChallengeResult> NewResultCard(BuiltScreen& built, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> host = NewPart(built, "result", parent);
    Place(host, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(170, 200));
    const Ref<ConflictChallengeResult> card = host->AddComponent<ConflictChallengeResult>();
    card->cardGroup = AddCanvasGroup(host);
    card->cardButton = host->AddComponent<UIL::Button>();
    card->cardButton->set_targetGraphic(host->AddComponent<UIL::Image>());
    card->crewImage = NewWebSprite(built, "result.crew", host);
    card->challengeImage = NewWebSprite(built, "result.image", host);
    const Ref<GameObject> barHost = NewPart(built, "result.bar", host);
    Place(barHost, Vector2(0.5f, 0.5f), Vector2(0, -20), Vector2(150, 10));
    const Ref<UIL::Slider> slider = barHost->AddComponent<UIL::Slider>();
    slider->set_maxValue(1.0f);
    card->competencyBar = barHost->AddComponent<AnimatedSlider>();
    card->competencyBar->slider = slider;
    const auto zone = [&](const char* name) {
        const Ref<GameObject> go = NewPart(built, name, barHost);
        Place(go, Vector2(1, 0.5f), Vector2(0, 0), Vector2(150, 10));
        return ReravUveruv::As<ReravUveruv::RectTransform>(go->get_transform().Get());
    };
    card->successZone = zone("result.success");
    card->criticalZone = zone("result.critical");
    card->attemptGroup = Group(built, "result.attempt", host);
    card->attemptGroup2 = Group(built, "result.attempt2", host);
    card->challengeNameText = Text(built, "result.name", host, style);
    card->skillIcon = Image(built, "result.skill", host);
    card->tintGraphic = Image(built, "result.tint", host);
    card->outcomeGroup = Group(built, "result.outcome", host);
    card->headlineText = Text(built, "result.headline", card->outcomeGroup->get_gameObject(), style);
    card->failTintGraphic = Image(built, "result.failTint", host);
    card->outcomeText = Text(built, "result.text", card->outcomeGroup->get_gameObject(), style);
    card->debuffGraphic = Image(built, "result.debuff", host);
    card->debuffParticle = NewPart(built, "result.debuffFx", host)->AddComponent<ReravUveruv::ParticleSystem>();
    card->itemRewardRoot = NewPart(built, "result.item", host);
    const BuiltScreen item = BuildItemDisplay(style, TileRefs::Full, card->itemRewardRoot);
    Adopt(built, "result.item.display", item);
    card->itemDisplay = item.root->GetComponent<ItemDisplay>();
    card->modifierRoot = NewPart(built, "result.modifier", host);
    card->modifierBadge = NewPart(built, "result.badge", card->modifierRoot);
    card->modifierIcon = NewWebSprite(built, "result.modifierIcon", card->modifierBadge);
    card->modifierText = Text(built, "result.modifierText", card->modifierBadge, style);
    card->criticalColor = ReravUveruv::Color(1, 0.85f, 0.2f, 1);
    card->failureColor = ReravUveruv::Color(0.8f, 0.1f, 0.1f, 1);
    card->normalColor = ReravUveruv::Color(1, 1, 1, 1);
    card->rollDisplay = NewRoll(built, host, style);
    card->bonusDisplay = NewBonus(built, host, style);
    return card;
}
} // namespace

BuiltScreen BuildConflictPanel(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "ConflictPanel", parent);
    root->SetActive(false); // wakes wired
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(180, 320));
    AddCanvasGroup(root);
    const Ref<ConflictPanel> panel = root->AddComponent<ConflictPanel>();
    for (int i = 0; i < kCrewCards; ++i)
    {
        const std::string name = "card." + std::to_string(i);
        const BuiltScreen card = BuildCrewCard(style, TileRefs::Full, root);
        Adopt(built, name, card);
        Place(card.root, Vector2(0.5f, 0.0f), Vector2(float(i - 1) * 58.0f, 40), Vector2(56, 70));
        card.root->AddComponent<DragSource>();
        const Ref<ExpeditionCrewCardDecorator> decorator = card.root->AddComponent<ExpeditionCrewCardDecorator>();
        const Ref<GameObject> debuffs = NewPart(built, name + ".debuffs", card.root);
        debuffs->AddComponent<ReravUveruv::CanvasRenderer>();
        decorator->debuffIcon = debuffs->AddComponent<ReravUveruv::UI::Image>();
        decorator->debuffCounter = Text(built, name + ".debuffs.text", debuffs, style);
        panel->crewCards.push_back(card.root->GetComponent<CrewCard>());
    }
    panel->crewCardList = ScriptRuntime::New<ScriptRuntime::List<Ref<CrewCard>>>();
    for (const Ref<CrewCard>& card : panel->crewCards)
        panel->crewCardList->Add(card);
    panel->choiceGroup = Group(built, "choice", root);
    panel->choiceRoot = NewPart(built, "choiceRoot", panel->choiceGroup->get_gameObject());
    for (int j = 0; j < kChallengeButtons; ++j)
        panel->challengeButtons.push_back(NewChallengeButton(built, "button." + std::to_string(j), panel->choiceRoot, style, 90.0f - 48.0f * float(j)));
    panel->challengeButtonList = ScriptRuntime::New<ScriptRuntime::List<Ref<ConflictButton>>>();
    for (const Ref<ConflictButton>& button : panel->challengeButtons)
        panel->challengeButtonList->Add(button);
    panel->challengeResult = NewResultCard(built, root, style);
    panel->closeButton = NewTileButton(built, "close", root);
    Place(panel->closeButton->get_gameObject(), Vector2(1, 1), Vector2(-15, -15), Vector2(24, 24));
    if (refs == TileRefs::Full)
    {
        panel->titleText = Text(built, "title", root, style);
        panel->stageTextRoot = NewPart(built, "stage", root);
        panel->stageText = Text(built, "stage.text", panel->stageTextRoot, style);
        const BuiltScreen tally = BuildRewardsTally(style, TileRefs::Full, root);
        Adopt(built, "tally", tally);
        panel->rewardsTally = tally.root->GetComponent<RewardsTally>();
    }
    root->SetActive(true);
    return built;
}

BuiltScreen BuildConflictOverlay(const ScreenStyle&, TileRefs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "ConflictOverlay", parent);
    AddCanvasGroup(root);
    const Ref<ConflictOverlay> overlay = root->AddComponent<ConflictOverlay>();
    // Beside the conflict screen, not over it: it holds no layer of its own and blocks nothing.
    overlay->ExclusiveToLayer = false;
    overlay->BlockWorld = false;
    overlay->CoversScreen = false;
    return built;
}
} // namespace Game::Screens
