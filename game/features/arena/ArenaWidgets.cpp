#include "game/features/arena/ArenaWidgets.h"

#include "game/core/config/WebSprite.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/WidgetHelpers.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
namespace
{
void WarnMissing(const char* text) { ReravUveruv::Debug::LogWarning(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(text).Get())); }
}

std::function<void(const ScriptRuntime::Ref<Division>&)>& ArenaScreens::MatchOpener()
{
    static std::function<void(const ScriptRuntime::Ref<Division>&)> opener;
    return opener;
}

void ArenaScreens::OpenMatch(const ScriptRuntime::Ref<Division>& division)
{
    if (MatchOpener())
        MatchOpener()(division);
}

std::function<void()>& ArenaScreens::DivisionsOpener()
{
    static std::function<void()> opener;
    return opener;
}

void ArenaScreens::OpenDivisions()
{
    if (DivisionsOpener())
        DivisionsOpener()();
    else
        WarnMissing(kNoDivisions);
}

std::function<void(const ScriptRuntime::Ref<Division>&)>& ArenaScreens::StationsOpener()
{
    static std::function<void(const ScriptRuntime::Ref<Division>&)> opener;
    return opener;
}

void ArenaScreens::OpenBattleStations(const ScriptRuntime::Ref<Division>& division)
{
    if (StationsOpener())
    {
        StationsOpener()(division);
        return;
    }
    WarnMissing(kNoStations);
}

std::function<void(const ScriptRuntime::Ref<OpponentInfo>&, bool)>& ArenaScreens::OpponentInspector()
{
    static std::function<void(const ScriptRuntime::Ref<OpponentInfo>&, bool)> inspector;
    return inspector;
}

void ArenaScreens::InspectOpponent(const ScriptRuntime::Ref<OpponentInfo>& opponent, bool showActions)
{
    if (OpponentInspector())
        OpponentInspector()(opponent, showActions);
    else
        WarnMissing(kNoInspector);
}

namespace
{
constexpr const char* kUnrankedKey = "pvp_unranked";
constexpr const char* kRankFormatKey = "pvp_rank_format";
constexpr const char* kLevelLabel = "level";
constexpr const char* kLevelSeparator = " ";

bool Alive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

void SetText(const ScriptRuntime::Ref<ReravUveruv::UI::Text>& text, const ScriptRuntime::String& value)
{
    if (Alive(text.Get()))
        text->set_text(value.IsNull() ? ScriptRuntime::String("") : value);
}
}

void ShowArenaBattleStats(const std::array<ScriptRuntime::Ref<BattleStat>, 5>& stats, int32_t hull, int32_t shields, int32_t attack,
                          int32_t evasion, int32_t accuracy)
{
    const std::pair<ShipStatType, int32_t> ordered[] = {
        {ShipStatType::Hull, hull},         {ShipStatType::Shields, shields}, {ShipStatType::Attack, attack},
        {ShipStatType::Accuracy, accuracy}, {ShipStatType::Evasion, evasion},
    };
    for (size_t i = 0; i < stats.size(); ++i)
    {
        if (!Alive(stats[i].Get()))
            continue;
        const bool plain = ordered[i].first == ShipStatType::Hull || ordered[i].first == ShipStatType::Shields;
        stats[i]->Set(ordered[i].first, ordered[i].second, !plain, !plain);
    }
}

void PvpOpponentItem::SetPvp(const ScriptRuntime::Ref<Opponent>& shown)
{
    pvpOpponent = shown;
    SetInternal(shown);
    if (!shown || !Alive(rankText.Get()))
        return;
    if (shown->rank < 1)
        rankText->set_text(LanguageManager::Get(ScriptRuntime::String(kUnrankedKey)));
    else
        rankText->set_text(LanguageManager::Get(ScriptRuntime::String(kRankFormatKey), shown->rank, ScriptRuntime::String("")));
}

void PvpOpponentItem::SetQuest(const ScriptRuntime::Ref<OpponentInfo>& shown)
{
    pvpOpponent = nullptr;
    SetInternal(shown);
    if (shown)
        SetText(rankText, ScriptRuntime::String(""));
}

void PvpOpponentItem::SetInternal(const ScriptRuntime::Ref<OpponentInfo>& shown)
{
    opponent = shown;
    get_gameObject()->SetActive(shown != nullptr);
    if (!shown)
    {
        WidgetHelpers::SetImage(portraitImage, nullptr);
        WidgetHelpers::SetImage(shipImage, nullptr);
        return;
    }
    WidgetHelpers::SetImage(portraitImage, shown->image);
    WidgetHelpers::SetImage(shipImage, shown->icon);
    SetText(captainNameText, shown->flavor);
    SetText(levelText, ScriptRuntime::String(LanguageManager::Get(ScriptRuntime::String(kLevelLabel)).ToUTF8() + kLevelSeparator +
                                             std::to_string(int64_t(shown->spareNumber) + 1)));
    SetText(shipNameText, shown->name);
    if (Alive(rarityDisplay.Get()))
        rarityDisplay->SetRarity(shown->rarity, shown->rarity);
    WidgetHelpers::Wire(infoButton, [inspected = shown] { ArenaScreens::InspectOpponent(inspected, false); });
    ShowArenaBattleStats(stats, shown->hull, shown->shields, shown->attack, shown->evasion, shown->accuracy);
    const int32_t actions = shown->actions ? int32_t(shown->actions->GetLength()) : 0;
    const int32_t shownCount = std::min(actions, int32_t(actionTiles.size()));
    for (int32_t i = 0; i < int32_t(actionTiles.size()); ++i)
    {
        const ScriptRuntime::Ref<ShipBattleActionDisplay>& tile = actionTiles[i];
        if (!Alive(tile.Get()))
            continue;
        tile->get_gameObject()->SetActive(i < shownCount);
        if (i < shownCount)
            tile->Set((*shown->actions)[i], true, shown.Get());
    }
}

ScriptRuntime::Ref<Opponent> PvpOpponentItem::get_Opponent() const
{
    return ScriptRuntime::Ref<Opponent>(static_cast<Opponent*>(pvpOpponent.Get()));
}

void RegisterArenaWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PvpOpponentItem>("", "PvpOpponentItem")
        .Field("button", &PvpOpponentItem::button)
        .Field("portraitImage", &PvpOpponentItem::portraitImage)
        .Field("shipImage", &PvpOpponentItem::shipImage)
        .Field("captainNameText", &PvpOpponentItem::captainNameText)
        .Field("levelText", &PvpOpponentItem::levelText)
        .Field("shipNameText", &PvpOpponentItem::shipNameText)
        .Field("rankText", &PvpOpponentItem::rankText)
        .Field("infoButton", &PvpOpponentItem::infoButton)
        .Field("rarityDisplay", &PvpOpponentItem::rarityDisplay);
}
}
