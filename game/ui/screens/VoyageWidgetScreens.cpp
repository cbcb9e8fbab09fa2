#include "game/ui/screens/VoyageWidgetScreens.h"

#include "game/features/crew/SelectionFeaturedIcon.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/voyages/VoyageInfoPanel.h"
#include "game/features/voyages/VoyageWidgets.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/TextWidgets.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/screens/TileParts.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/ScrollRect.h"

#include <string>

namespace Game::Screens
{
using namespace Parts;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;

namespace
{
Ref<GameObject> NewObject(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return Named(built, name, NewPanel(name.c_str(), parent));
}

void FillVoyageItem(BuiltScreen& built, const std::string& prefix, VoyageItem& item, const Ref<GameObject>& root, const ScreenStyle& style)
{
    item.background = NewImage(built, (prefix + "background").c_str(), root);
    item.entryTxt = NewText(built, (prefix + "entry").c_str(), root, style);
    item.entryTypewriter = item.entryTxt->get_gameObject()->AddComponent<LumiTypewriter>();
    item.entryTypewriter->target = item.entryTxt;
    item.timeTxt = NewText(built, (prefix + "time").c_str(), root, style);
    for (auto [name, icon] : {std::pair{"hazardIcon", &item.hazardIcon}, std::pair{"passIcon", &item.passIcon},
                              std::pair{"failIcon", &item.failIcon}, std::pair{"otherIcon", &item.otherIcon},
                              std::pair{"dilemmaIcon", &item.dilemmaIcon}})
    {
        *icon = NewObject(built, prefix + name, root);
        (*icon)->SetActive(false);
    }
}
} // namespace

BuiltScreen BuildVoyageSkillCheckEffect(const ScreenStyle&, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "VoyageSkillCheckEffect", parent);
    const Ref<VoyageSkillCheckEffect> effect = root->AddComponent<VoyageSkillCheckEffect>();
    if (refs == TileRefs::Bare)
        return built;
    effect->effectTarget = NewImage(built, "target", root);
    effect->effectTarget->get_gameObject()->SetActive(false);
    return built;
}

BuiltScreen BuildVoyageInfoPrefab(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "VoyageInfoPrefab", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(180, 60));
    const Ref<VoyageInfoPrefab> info = root->AddComponent<VoyageInfoPrefab>();
    info->skillDisplays = ScriptRuntime::NewArray<Ref<SkillDisplay>>(VoyageInfoPrefab::kSkillCount);
    for (int32_t i = 0; i < VoyageInfoPrefab::kSkillCount; ++i)
    {
        const std::string name = "skill." + std::to_string(i + 1);
        const BuiltScreen display = BuildSkillDisplay(style, TileRefs::Full, root);
        Adopt(built, name, display);
        const Ref<SelectionFeaturedIcon> featured = display.root->AddComponent<SelectionFeaturedIcon>();
        featured->mark = NewObject(built, name + ".featured", display.root);
        featured->fill = NewImage(built, (name + ".featured.fill").c_str(), featured->mark);
        featured->outline = NewImage(built, (name + ".featured.outline").c_str(), featured->mark);
        featured->mark->SetActive(false);
        if (refs == TileRefs::Full)
        {
            const Ref<VoyageSkillCheckEffect> effect = display.root->AddComponent<VoyageSkillCheckEffect>();
            effect->effectTarget = NewImage(built, (name + ".marker").c_str(), display.root);
            effect->effectTarget->get_gameObject()->SetActive(false);
        }
        (*info->skillDisplays)[size_t(i)] = display.root->GetComponent<SkillDisplay>();
    }
    return built;
}

BuiltScreen BuildVoyageItem(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "VoyageItem", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(180, 40));
    const Ref<VoyageItem> item = root->AddComponent<VoyageItem>();
    if (refs == TileRefs::Full)
        FillVoyageItem(built, "", *item, root, style);
    return built;
}

BuiltScreen BuildVoyageCrewDisplay(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "VoyageCrewDisplay", parent);
    const Ref<VoyageCrewDisplay> display = root->AddComponent<VoyageCrewDisplay>();
    if (refs == TileRefs::Bare)
        return built;
    display->seatNameTxt = NewText(built, "seatName", root, style);
    display->traitTxt = NewText(built, "trait", root, style);
    display->skillIcon = NewWebSprite(built, "skillIcon", root);
    display->traitMarker = NewGroup(built, "traitMarker", root);
    return built;
}

BuiltScreen BuildVoyageLogList(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "VoyageLog", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(180, 200));
    root->SetActive(false);
    const Ref<GameObject> content = NewPanel("Content", root);
    const Ref<ReravUveruv::UI::ScrollRect> scroll = root->AddComponent<ReravUveruv::UI::ScrollRect>();
    scroll->set_content(ReravUveruv::As<ReravUveruv::RectTransform>(content->get_transform().Get()));
    scroll->set_horizontal(false);
    const Ref<GameObject> templates = NewPanel("CellTemplates", root);
    templates->SetActive(false);
    const Ref<GameObject> cell = NewObject(built, "cell", templates);
    Place(cell, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(180, 40));
    FillVoyageItem(built, "cell.", *cell->AddComponent<VoyageItem>(), cell, style);
    const Ref<VirtualVerticalList> list = root->AddComponent<VirtualVerticalList>();
    list->scrollRect = scroll;
    list->cellPrefab = cell;
    list->rowHeight = 40;
    root->SetActive(true);
    return built;
}
BuiltScreen BuildVoyageInfoPanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<VoyageInfoPanel> panel = NewStretchedRoot<VoyageInfoPanel>(built, "VoyageInfoPanel");
    if (refs == TileRefs::Full)
    {
        panel->backgroundImage = NewWebSprite(built, "background", built.root);
        const Ref<GameObject> scrollHost = NewObject(built, "scroll", built.root);
        Place(scrollHost, Vector2(0.5f, 0.6f), Vector2(0, 0), Vector2(160, 140));
        const Ref<GameObject> content = NewPanel("Content", scrollHost);
        panel->infoScroll = scrollHost->AddComponent<ReravUveruv::UI::ScrollRect>();
        panel->infoScroll->set_content(ReravUveruv::As<ReravUveruv::RectTransform>(content->get_transform().Get()));
        panel->infoScroll->set_horizontal(false);
        const Ref<Text::LumitextUI> info = NewText(built, "info", content, style);
        panel->infoTypewriter = info->get_gameObject()->AddComponent<LumiTypewriter>();
        panel->infoTypewriter->target = info;
        panel->sampleItems = ScriptRuntime::NewArray<Ref<ItemDisplay>>(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Full, built.root);
            Adopt(built, "sample." + std::to_string(i), tile);
            Place(tile.root, Vector2(0.25f + 0.25f * float(i), 0.2f), Vector2(0, 0), Vector2(40, 40));
            (*panel->sampleItems)[size_t(i)] = tile.root->GetComponent<ItemDisplay>();
        }
        const Ref<GameObject> close = NewButton("close", built.root, "X", ReravUveruv::Color(0.3f, 0.3f, 0.4f, 1), style);
        Place(close, Vector2(1, 1), Vector2(-14, -12), Vector2(24, 20));
        built.named["close"] = close;
        panel->closeBtn = close->GetComponent<ReravUveruv::UI::Button>();
    }
    built.root->SetActive(true);
    return built;
}
} // namespace Game::Screens
