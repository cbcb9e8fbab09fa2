#include "game/features/ships/ShipStatPrefab.h"

#include "game/util/UIColor.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
using ScriptRuntime::Ref;

ShipStatPrefab::ShipStatPrefab() : pips(ScriptRuntime::NewArray<Ref<ReravUveruv::UI::Image>>(kPipCount)) {}

void ShipStatPrefab::Set(StatType type, int32_t value, int32_t bonus, int32_t variant)
{
    statValue = value;
    statBonus = bonus;
    const int32_t count = pips ? int32_t(pips->GetLength()) : 0;
    for (int32_t i = 0; i < count; ++i)
        if (const Ref<ReravUveruv::UI::Image>& pip = (*pips)[size_t(i)])
            pip->get_gameObject()->SetActive(i < value);
    const int32_t bonusShown = std::min(count - value, bonus);
    for (int32_t i = std::max(value, 0); i < value + bonusShown && i < count; ++i)
        if (const Ref<ReravUveruv::UI::Image>& pip = (*pips)[size_t(i)])
        {
            pip->get_gameObject()->SetActive(true);
            pip->set_color(UIColor::Get(kBonusColorEntry));
        }

    if (!icon || !sprites)
        return;
    switch (type)
    {
    case StatType::Attack:
        icon->set_sprite(variant == 1 ? sprites->attackVariant1 : variant == 2 ? sprites->attackVariant2 : sprites->attackDefault);
        break;
    case StatType::Evasion: icon->set_sprite(sprites->evasionIcon); break;
    case StatType::Accuracy: icon->set_sprite(sprites->accuracyIcon); break;
    default: break;
    }
}

void ShipStatPrefab::SetColor(ReravUveruv::Color color)
{
    for (size_t i = 0; pips && i < pips->GetLength(); ++i)
        if (const Ref<ReravUveruv::UI::Image>& pip = (*pips)[i])
            pip->set_color(color);
    if (icon)
        icon->set_color(color);
}

void RegisterShipStatPrefabClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StatIconSprites>("", "StatIconSprites")
        .Serializable() // kept inline by the stat that holds it
        .Field("attackVariant2", &StatIconSprites::attackVariant2)
        .Field("attackVariant1", &StatIconSprites::attackVariant1)
        .Field("attackDefault", &StatIconSprites::attackDefault)
        .Field("evasionIcon", &StatIconSprites::evasionIcon)
        .Field("accuracyIcon", &StatIconSprites::accuracyIcon);
    image.Class<ShipStatPrefab>("", "ShipStatPrefab")
        .Field("pips", &ShipStatPrefab::pips)
        .Field("icon", &ShipStatPrefab::icon)
        .Field("sprites", &ShipStatPrefab::sprites);
}
}
