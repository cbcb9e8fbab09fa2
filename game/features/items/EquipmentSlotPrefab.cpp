#include "game/features/items/EquipmentSlotPrefab.h"

#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ReravUveruv::Color;
using ScriptRuntime::Ref;
using ScriptRuntime::WeakRef;

namespace
{
// Palette entries (index + 1 of the palette).
constexpr int32_t kWhite = 0;
constexpr int32_t kLightGrey = 1;
constexpr int32_t kLightBlue = 7;
constexpr int32_t kOrange = 15;
// A filled slot's frame when the prefab hides empty pictures.
const Color kFilledFrame{180.0f / 255.0f, 180.0f / 255.0f, 180.0f / 255.0f, 1.0f};

Color Grey() { return UIColor::rarityColors()[0]; }
} // namespace

// [SECTION] UnlockSlotEffect

void UnlockSlotEffect::Start()
{
    if (IsLiveObject(animation.Get()))
        animation->Stop();
    if (IsLiveObject(particles.Get()))
        particles->Stop();
}

void UnlockSlotEffect::Play()
{
    if (IsLiveObject(animation.Get()))
        animation->Play();
    if (IsLiveObject(particles.Get()))
        particles->Play();
}

// [SECTION] Binding

void EquipmentSlotPrefab::SetSlot(const Ref<Crew>& crew, int32_t slotIndex)
{
    const int32_t binding = ++m_Binding;
    levelLocked = false;
    if (fadeGroup)
        fadeGroup->set_alpha(1.0f);
    if (button)
    {
        button->set_enabled(true);
        button->set_interactable(true);
    }
    UIExtensions::SetVisible(statusGroup, false);
    const Ref<ItemArchetypeCache> cache = ItemArchetypeCache::get_Instance();
    if (!crew || !cache)
        return;
    const WeakRef<EquipmentSlotPrefab> weak(this);
    // The widget may be gone, or bound again, by the time the archetype arrives.
    auto current = [weak, binding]() -> Ref<EquipmentSlotPrefab> {
        const Ref<EquipmentSlotPrefab> slot = weak.Lock();
        return slot && IsLiveObject(slot.Get()) && slot->m_Binding == binding ? slot : nullptr;
    };
    if (const int32_t equipped = crew->EquipmentAt(slotIndex); equipped > 0)
    {
        cache->WithArchetype(equipped, ItemArchetypeCache::ArchetypeCallback::From([current](Ref<EquipmentArchetype> archetype) {
            if (const Ref<EquipmentSlotPrefab> slot = current())
                slot->ShowFilled(archetype);
        }));
        return;
    }
    const Ref<EquipmentSlot> slot = crew->SlotAt(slotIndex);
    if (!slot)
        return;
    const int32_t state = slot->EquipState();
    const int32_t crewLevel = crew->level;
    const int32_t slotLevel = slot->level;
    cache->WithArchetype(slot->archetypeId,
                         ItemArchetypeCache::ArchetypeCallback::From([current, crewLevel, slotLevel, state](Ref<EquipmentArchetype> archetype) {
                             if (const Ref<EquipmentSlotPrefab> widget = current())
                                 widget->ShowEmpty(archetype, crewLevel, slotLevel, state);
                         }));
}

void EquipmentSlotPrefab::ShowFilled(const Ref<EquipmentArchetype>& archetype)
{
    if (itemDisplay)
        itemDisplay->Set(archetype, true, ItemDisplay::ClickAction());
    UIExtensions::SetVisible(itemGroup, true);
    if (fadeGroup)
        fadeGroup->set_alpha(1.0f);
    SetStatus(kFilled);
}

void EquipmentSlotPrefab::ShowEmpty(const Ref<EquipmentArchetype>& archetype, int32_t crewLevel, int32_t slotLevel, int32_t state)
{
    if (fadeGroup)
        fadeGroup->set_alpha(kEmptyAlpha);
    if (itemDisplay)
        itemDisplay->Set(archetype, false, ItemDisplay::ClickAction());
    UIExtensions::SetVisible(itemGroup, true);
    if (crewLevel < slotLevel)
    {
        levelLocked = true;
        SetIcon(lockedSprite, Grey());
    }
    SetStatus(state);
}

// [SECTION] States

void EquipmentSlotPrefab::SetIcon(const Ref<ReravUveruv::Sprite>& sprite, Color color)
{
    if (!statusIcon)
        return;
    statusIcon->set_sprite(sprite);
    statusIcon->set_color(color);
}

void EquipmentSlotPrefab::SetEmptyFrame(const Ref<ReravUveruv::Sprite>& sprite)
{
    if (!itemDisplay)
        return;
    if (itemDisplay->frame)
    {
        itemDisplay->frame->set_sprite(sprite);
        itemDisplay->frame->set_color(UIColor::Get(kWhite));
    }
    if (hideEmptyIcon && itemDisplay->icon)
    {
        itemDisplay->icon->set_ImageRef(nullptr);
        itemDisplay->icon->get_gameObject()->SetActive(false);
    }
}

void EquipmentSlotPrefab::SetStatus(int32_t equipState)
{
    if (statusIcon)
        statusIcon->get_gameObject()->SetActive(true);
    const Ref<ReravUveruv::Sprite> emptyFrame = itemDisplay ? itemDisplay->emptyFrameSprite : nullptr;
    switch (equipState)
    {
    case 1:
    case 2:
        if (levelLocked)
            SetIcon(lockedSprite, Grey());
        else
            SetIcon(equipState == 1 ? addSprite : craftSprite, UIColor::Get(kOrange));
        UIExtensions::SetVisible(statusGroup, true);
        SetEmptyFrame(emptyFrame);
        AddParticle(equipState == 1 && !levelLocked);
        break;
    case 3:
        if (!levelLocked)
            SetIcon(missingSprite, UIColor::Get(kLightBlue));
        UIExtensions::SetVisible(statusGroup, true);
        SetEmptyFrame(missingFrameSprite);
        AddParticle(false);
        break;
    default:
        UIExtensions::SetVisible(statusGroup, false);
        if (equippedSprite)
            SetIcon(equippedSprite, UIColor::Get(kLightGrey));
        if (statusIcon)
            statusIcon->get_gameObject()->SetActive(false);
        if (hideEmptyIcon && itemDisplay)
        {
            if (itemDisplay->frame)
                itemDisplay->frame->set_color(kFilledFrame);
            if (itemDisplay->icon)
                itemDisplay->icon->get_gameObject()->SetActive(true);
        }
        AddParticle(false);
        break;
    }
}

void EquipmentSlotPrefab::AddParticle(bool play)
{
    if (!IsLiveObject(addParticle.Get()))
        return;
    if (play)
        addParticle->Play();
    else
        addParticle->Stop();
}

void EquipmentSlotPrefab::PlayUnlock()
{
    if (IsLiveObject(unlockEffect.Get()))
        unlockEffect->Play();
}

void RegisterEquipmentSlotPrefabClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<UnlockSlotEffect>("", "UnlockSlotEffect")
        .Field("animation", &UnlockSlotEffect::animation)
        .Field("particles", &UnlockSlotEffect::particles)
        .Method<&UnlockSlotEffect::Start>("Start");
    image.Class<EquipmentSlotPrefab>("", "EquipmentSlotPrefab")
        .Field("addSprite", &EquipmentSlotPrefab::addSprite)
        .Field("lockedSprite", &EquipmentSlotPrefab::lockedSprite)
        .Field("missingSprite", &EquipmentSlotPrefab::missingSprite)
        .Field("craftSprite", &EquipmentSlotPrefab::craftSprite)
        .Field("equippedSprite", &EquipmentSlotPrefab::equippedSprite)
        .Field("itemDisplay", &EquipmentSlotPrefab::itemDisplay)
        .Field("button", &EquipmentSlotPrefab::button)
        .Field("itemGroup", &EquipmentSlotPrefab::itemGroup)
        .Field("fadeGroup", &EquipmentSlotPrefab::fadeGroup)
        .Field("statusIcon", &EquipmentSlotPrefab::statusIcon)
        .Field("statusGroup", &EquipmentSlotPrefab::statusGroup)
        .Field("addParticle", &EquipmentSlotPrefab::addParticle)
        .Field("missingFrameSprite", &EquipmentSlotPrefab::missingFrameSprite)
        .Field("unlockEffect", &EquipmentSlotPrefab::unlockEffect)
        .Field("hideEmptyIcon", &EquipmentSlotPrefab::hideEmptyIcon);
}
}
