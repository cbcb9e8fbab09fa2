#include "game/ui/screens/TileScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/EquipmentSlotPrefab.h"
#include "game/features/items/ItemDisplay.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

namespace Game::Screens
{
using ReravUveruv::GameObject;
using ScriptRuntime::String;
namespace UIL = ReravUveruv::UI;

namespace
{
Ref<GameObject> Named(BuiltScreen& built, const std::string& key, Ref<GameObject> go)
{
    built.named[key] = go;
    return go;
}

Ref<GameObject> NewRoot(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    built.root = GameObject::New(String(name));
    const Ref<ReravUveruv::RectTransform> rect = built.root->AddComponent<ReravUveruv::RectTransform>();
    if (parent)
        rect->SetParent(parent->get_transform(), false);
    return built.root;
}

Ref<UIL::Image> NewImage(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    return Named(built, name, NewPanel(name, parent))->AddComponent<UIL::Image>();
}

Ref<Text::LumitextUI> NewText(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    return Named(built, name, NewLabel(name, parent, "", style))->GetComponent<Text::LumitextUI>();
}

Ref<ReravUveruv::CanvasGroup> NewGroup(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    return AddCanvasGroup(Named(built, name, NewPanel(name, parent)));
}

Ref<RarityDisplay> NewRarity(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, int marks)
{
    const Ref<GameObject> row = Named(built, name, NewPanel(name, parent));
    const Ref<RarityDisplay> display = row->AddComponent<RarityDisplay>();
    display->marks = ScriptRuntime::NewArray<Ref<GameObject>>(size_t(marks));
    display->fills = ScriptRuntime::NewArray<Ref<GameObject>>(size_t(marks));
    for (int i = 0; i < marks; ++i)
    {
        const std::string key = std::string(name) + "." + std::to_string(i);
        (*display->marks)[size_t(i)] = Named(built, key, NewPanel(key.c_str(), row));
        (*display->fills)[size_t(i)] = Named(built, key + ".fill", NewPanel((key + ".fill").c_str(), (*display->marks)[size_t(i)]));
        (*display->marks)[size_t(i)]->AddComponent<UIL::Image>();
        (*display->fills)[size_t(i)]->AddComponent<UIL::Image>();
    }
    return display;
}
} // namespace

BuiltScreen BuildItemDisplay(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "ItemDisplay", parent);
    Place(root, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(64, 64));
    if (refs == TileRefs::Bare)
    {
        root->AddComponent<ItemDisplay>();
        return built;
    }
    const Ref<ReravUveruv::CanvasGroup> fade = AddCanvasGroup(root);
    const Ref<ItemDisplay> tile = root->AddComponent<ItemDisplay>();
    const Ref<UIL::Image> background = NewImage(built, "button", root);
    tile->button = background->get_gameObject()->AddComponent<UIL::Button>();
    tile->button->set_targetGraphic(background);
    tile->fadeGroup = fade;
    Named(built, "button.child", NewPanel("button.child", background->get_gameObject()));
    tile->frame = NewImage(built, "frame", root);
    tile->rarityTint = NewImage(built, "tint", root);
    const Ref<UIL::Image> iconImage = NewImage(built, "icon", root);
    tile->icon = iconImage->get_gameObject()->AddComponent<WebSprite>();
    tile->nameLabel = NewText(built, "name", root, style);
    tile->secondNameLabel = NewText(built, "name2", root, style);
    tile->quantityGroup = NewGroup(built, "quantity", root);
    tile->quantityLabel = NewText(built, "quantity.label", tile->quantityGroup->get_gameObject(), style);
    tile->claimedGroup = NewGroup(built, "claimed", root);
    tile->claimedGroup->set_alpha(0.0f);
    tile->neededBadge = Named(built, "needed", NewPanel("needed", root));
    tile->craftBadge = Named(built, "craft", NewPanel("craft", root));
    tile->rarityDisplay = NewRarity(built, "rarity", root, 5);
    tile->selectionHighlight = NewGroup(built, "selection", root);
    tile->selectionHighlight->set_alpha(0.0f);
    tile->selectionPulse = tile->selectionHighlight->get_gameObject()->AddComponent<UIPulse>();
    return built;
}

BuiltScreen BuildSkillDisplay(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "SkillDisplay", parent);
    const Ref<SkillDisplay> display = root->AddComponent<SkillDisplay>();
    if (refs == TileRefs::Bare)
        return built;
    display->icon = NewImage(built, "icon", root);
    display->valueText = NewText(built, "value", root, style);
    display->nameText = NewText(built, "name", root, style);
    display->maxText = NewText(built, "max", root, style);
    display->minText = NewText(built, "min", root, style);
    display->particles = Named(built, "particles", NewPanel("particles", root))->AddComponent<ReravUveruv::ParticleSystem>();
    return built;
}

BuiltScreen BuildEquipmentSlot(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "EquipmentSlot", parent);
    const Ref<EquipmentSlotPrefab> slot = root->AddComponent<EquipmentSlotPrefab>();
    if (refs == TileRefs::Bare)
    {
        slot->statusIcon = NewImage(built, "status.icon", root);
        return built;
    }
    slot->fadeGroup = AddCanvasGroup(root);
    const Ref<UIL::Image> background = NewImage(built, "button", root);
    slot->button = background->get_gameObject()->AddComponent<UIL::Button>();
    slot->button->set_targetGraphic(background);
    slot->itemGroup = NewGroup(built, "items", root);
    const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Full, slot->itemGroup->get_gameObject());
    for (const auto& [name, object] : tile.named)
        built.named["item." + name] = object;
    built.named["item"] = tile.root;
    slot->itemDisplay = tile.root->GetComponent<ItemDisplay>();
    slot->statusGroup = NewGroup(built, "status", root);
    slot->statusIcon = NewImage(built, "status.icon", slot->statusGroup->get_gameObject());
    slot->addParticle = Named(built, "particle", NewPanel("particle", root))->AddComponent<ReravUveruv::ParticleSystem>();
    const Ref<GameObject> unlock = Named(built, "unlock", NewPanel("unlock", root));
    slot->unlockEffect = unlock->AddComponent<UnlockSlotEffect>();
    slot->unlockEffect->particles =
        Named(built, "unlock.particles", NewPanel("unlock.particles", unlock))->AddComponent<ReravUveruv::ParticleSystem>();
    return built;
}
} // namespace Game::Screens
