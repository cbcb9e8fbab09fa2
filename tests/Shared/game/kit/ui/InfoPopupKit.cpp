#include "tests/Shared/game/kit/ui/InfoPopupKit.h"

#include "game/features/events/factions/FactionWidgets.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/text/canvas/LumitextUI.h"

namespace GameTests
{
namespace
{
std::string Text(const ScriptRuntime::Ref<Game::Text::LumitextUI>& label) { return label ? label->get_text().ToUTF8() : std::string(); }
}

InfoPopupProbe::InfoPopupProbe()
    : screen(Game::Screens::BuildItemInfoPopup(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Full)),
      popup(screen.root->GetComponent<Game::ItemInfoPopup>())
{
}

std::string InfoPopupProbe::Shown() const
{
    if (!popup->get_Entered())
        return "closed";
    std::string shown;
    const auto add = [&shown](const std::string& part) { shown += (shown.empty() ? "" : " ") + part; };
    if (popup->lootUI->Shown())
        add("loot:" + std::to_string(popup->lootUI->container->get_childCount()));
    if (popup->criticalRewardUI->Shown())
        add("critical");
    if (popup->itemUI->Shown())
        add("item:" + Text(popup->itemUI->nameText));
    if (popup->crewUI->Shown())
        add("crew:" + Text(popup->crewUI->nameText));
    if (popup->equippableUI->Shown())
        add("equippable:" + std::to_string(popup->equippableUI->container->get_childCount()));
    if (popup->craftableUI->Shown())
        add("craftable:" + std::to_string(popup->craftableUI->container->get_childCount()));
    if (popup->reputationUI->Shown())
    {
        const auto display = ReravUveruv::As<Game::FactionReputationDisplay>(popup->reputationUI->display.Get());
        add("reputation:" + (display ? Text(display->nameTxt) + " " + Text(display->levelTxt) : std::string("no display")));
    }
    if (popup->influenceUI->Shown())
        add("influence");
    if (popup->shipUI->Shown())
        add("ship:" + Text(popup->shipUI->nameText));
    if (popup->messageUI->Shown())
        add("message:" + Text(popup->messageUI->titleText));
    if (popup->lootBoxUI->Shown())
        add("lootBox");
    if (popup->bundleClaimUI->Shown())
        add("bundle");
    if (popup->dailyRewardUI->Shown())
        add("daily");
    return shown.empty() ? "empty" : shown;
}

void InfoPopupProbe::Close() const { popup->Close(); }
} // namespace GameTests
