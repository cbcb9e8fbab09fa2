#include "game/features/items/ItemDisplay.h"

#include "game/core/protocol/TileProtocol.h"
#include "game/features/crew/CrewInfo.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsPanels.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/StoreLayout.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/widgets/ProgressWidgets.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cmath>
#include <string>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Tiles = Protocol::Tiles;

namespace
{
String Decimal(int64_t value) { return String(std::to_string(value)); }

// A click that opens an info view of the object while it lives: a deleted object ignores the tap.
template <class T, void (*Show)(const Ref<T>&)>
ItemDisplay::ClickAction ViewOf(const Ref<T>& shown)
{
    const WeakRef<T> weak(shown.Get());
    return ItemDisplay::ClickAction::From([weak] {
        if (const Ref<T> object = weak.Lock())
            Show(object);
    });
}

void ShowItemView(const Ref<Item>& item) { ItemInfoPopup::ShowItem(item); }
void ShowArchetypeView(const Ref<EquipmentArchetype>& archetype) { ItemInfoPopup::ShowItem(archetype); }

ItemDisplay::ClickAction InfoView(const Ref<Item>& item) { return ViewOf<Item, &ShowItemView>(item); }
ItemDisplay::ClickAction InfoView(const Ref<EquipmentArchetype>& archetype) { return ViewOf<EquipmentArchetype, &ShowArchetypeView>(archetype); }
void ShowRewardView(const Ref<Reward>& reward) { ItemInfoPopup::ShowReward(reward); }
void ShowCrewView(const Ref<CrewInfo>& crew) { ItemInfoPopup::ShowCrew(crew); }

ItemDisplay::ClickAction RewardView(const Ref<Reward>& reward) { return ViewOf<Reward, &ShowRewardView>(reward); }
ItemDisplay::ClickAction CrewView(const Ref<CrewInfo>& crew) { return ViewOf<CrewInfo, &ShowCrewView>(crew); }
} // namespace

// [SECTION] Properties

void ItemDisplay::set_amount(int32_t value)
{
    if (value == m_Amount)
        return;
    m_Amount = value;
    if (!quantityLabel)
        return;
    quantityLabel->set_text(Decimal(value));
    UIExtensions::SetVisible(quantityGroup, quantityThreshold < m_Amount);
}

bool ItemDisplay::get_claimed() const { return claimedGroup && claimedGroup->get_alpha() > 0.0f; }

void ItemDisplay::set_claimed(bool value) { UIExtensions::SetVisible(claimedGroup, value); }

// [SECTION] Set variants

bool ItemDisplay::ClearClicks()
{
    if (!button)
        return false;
    button->get_onClick()->RemoveAllListeners();
    return true;
}

void ItemDisplay::WireClick(ClickAction onClick, bool showInfo, ClickAction info)
{
    if (!button)
        return;
    if (onClick)
        button->get_onClick()->AddListener(onClick);
    else if (showInfo && info)
        button->get_onClick()->AddListener(info);
}

void ItemDisplay::Set(const Ref<StoreLayoutGridContent>& gridContent, bool showInfo, ClickAction onClick)
{
    content = WeakRef<ScriptingObject>(gridContent.Get());
    ClearClicks();
    if (!gridContent)
        return;
    const Ref<Reward> reward = gridContent->ShownReward();
    if (reward)
        SetUI(reward->get_fullName(), reward->icon, reward->rarity, reward->rarity, gridContent->number, String(), 1);
    else
        SetUI(gridContent->title, gridContent->image1, -1, -1, gridContent->number, String(), 1);
    WireClick(onClick, showInfo, reward ? RewardView(reward) : ClickAction());
    if (reward)
        EnableBadge(reward, true);
}

void ItemDisplay::Set(const Ref<Reward>& reward, bool showInfo, ClickAction onClick)
{
    content = WeakRef<ScriptingObject>(reward.Get());
    ClearClicks();
    if (!reward)
        return;
    const int32_t filled = reward->type == Reward::Type::Crew ? 1 : reward->rarity;
    if (reward->type == Reward::Type::Influence)
    {
        const String text = String(LanguageManager::Get(String(Tiles::kInfluencePrefixKey)).ToUTF8() +
                                   std::to_string(reward->influenceBonus) +
                                   LanguageManager::Get(String(Tiles::kInfluenceSuffixKey)).ToUTF8());
        SetUI(reward->name, reward->icon, filled, reward->rarity, reward->quantity, text, 1);
    }
    else
        SetUI(reward->name, reward->icon, filled, reward->rarity, reward->quantity, String(), 1);
    set_claimed(reward->claimed);
    WireClick(onClick, showInfo, RewardView(reward));
}

void ItemDisplay::Set(const Ref<Item>& item, bool showInfo, ClickAction onClick, int32_t threshold)
{
    content = WeakRef<ScriptingObject>(item.Get());
    ClearClicks();
    if (!item)
        return;
    SetUI(item->name, item->image, item->rarity, item->rarity, item->quantity, String(), threshold);
    WireClick(onClick, showInfo, InfoView(item));
}

void ItemDisplay::SetForCrewTrainingUse(const Ref<Item>& item, bool showInfo, ClickAction onClick, int32_t threshold)
{
    if (!item)
        return;
    if (item->type != ItemType::ExperienceTraining)
        ScriptRuntime::ThrowCorlibException("InvalidOperationException", Tiles::kNotTrainingItem);
    Set(item, showInfo, onClick, threshold);
    if (!trainingProgressPrefab)
        return;
    const Ref<IncrementProgressControl> widget = ReravUveruv::Object::Instantiate<IncrementProgressControl>(trainingProgressPrefab);
    if (!widget)
        return;
    trainingProgress = widget;
    widget->get_gameObject()->SetActive(true);
    const Ref<ReravUveruv::Transform> own = get_transform();
    widget->get_transform()->SetParent(own, false);
    widget->get_transform()->SetAsFirstSibling();
    if (!button || button->get_transform()->get_childCount() == 0)
        return;
    const Ref<ReravUveruv::GameObject> holder = button->get_transform()->GetChild(0)->get_gameObject();
    const Ref<MultiCrewExperienceItemHelper> helper = holder->AddComponent<MultiCrewExperienceItemHelper>();
    const WeakRef<Item> weak(item.Get());
    helper->Initalize(item, button, ConsumeMultipleCrewItems::From([weak](Ref<Crew> crew, int32_t count) {
                     if (const Ref<Item> used = weak.Lock())
                         used->UseExperienceTraining(crew, count);
                 }),
                 widget);
    const Ref<ReravUveruv::RectTransform> helperRect = holder->GetComponent<ReravUveruv::RectTransform>();
    const Ref<ReravUveruv::RectTransform> widgetRect = widget->get_gameObject()->GetComponent<ReravUveruv::RectTransform>();
    if (helperRect && widgetRect)
        widgetRect->set_anchoredPosition(helperRect->get_anchoredPosition() + ReravUveruv::Vector2(0, kTrainingProgressOffsetY));
}

void ItemDisplay::Set(const Ref<CrewInfo>& crew, bool showInfo, ClickAction onClick)
{
    content = WeakRef<ScriptingObject>(crew.Get());
    ClearClicks();
    if (!crew)
        return;
    SetUI(crew->name, crew->portrait, crew->rarity, crew->maxRarity, 1, String(), 1);
    WireClick(onClick, showInfo, CrewView(crew));
}

void ItemDisplay::Set(const Ref<EquipmentArchetype>& archetype, bool showInfo, ClickAction onClick)
{
    content = WeakRef<ScriptingObject>(archetype.Get());
    ClearClicks();
    if (!archetype)
        return;
    SetUI(archetype->name, archetype->image, archetype->rarity, archetype->rarity, 1, String(), 1);
    WireClick(onClick, showInfo, InfoView(archetype));
}

void ItemDisplay::SetCountColor(Color color)
{
    if (quantityLabel)
        quantityLabel->set_color(color);
}

void ItemDisplay::Set(const Ref<Item>& item, int32_t quantity, Color color, String quantityText, bool showInfo, ClickAction onClick)
{
    content = WeakRef<ScriptingObject>(item.Get());
    ClearClicks();
    if (!item)
        return;
    SetUI(item->name, item->image, item->rarity, item->rarity, quantity, quantityText, quantityThreshold);
    SetCountColor(color);
    WireClick(onClick, showInfo, InfoView(item));
}

void ItemDisplay::Set(const Ref<EquipmentArchetype>& archetype, int32_t quantity, Color color, String quantityText, bool showInfo,
                      ClickAction onClick)
{
    content = WeakRef<ScriptingObject>(archetype.Get());
    ClearClicks();
    if (!archetype)
        return;
    SetUI(archetype->name, archetype->image, archetype->rarity, archetype->rarity, quantity, quantityText, quantityThreshold);
    SetCountColor(color);
    WireClick(onClick, showInfo, InfoView(archetype));
}

void ItemDisplay::SetForCraft(const Ref<EquipmentArchetype>& archetype, int32_t have, int32_t need, Color color, ClickAction onClick)
{
    content = WeakRef<ScriptingObject>(archetype.Get());
    ClearClicks();
    if (!archetype)
        return;
    const String text = LanguageManager::Get(String(Tiles::kCraftCountKey), Decimal(have), Decimal(need));
    SetUI(archetype->name, archetype->image, archetype->rarity, archetype->rarity, 0, text, quantityThreshold);
    SetCountColor(color);
    if (button && onClick)
        button->get_onClick()->AddListener(onClick);
}

void ItemDisplay::Set(String name, Ref<ImageRef> image, int32_t filledRarity, int32_t maxRarity, int32_t quantity, String quantityText,
                      ClickAction onClick, int32_t threshold)
{
    content = WeakRef<ScriptingObject>();
    ClearClicks();
    SetUI(name, image, filledRarity, maxRarity, quantity, quantityText, threshold);
    if (button && onClick)
        button->get_onClick()->AddListener(onClick);
}

// [SECTION] The look

void ItemDisplay::SetUI(String name, Ref<ImageRef> image, int32_t filledRarity, int32_t maxRarity, int32_t quantity,
                        String quantityText, int32_t threshold)
{
    quantityThreshold = threshold;
    // A null name shows an empty label.
    const String shown = name.IsNull() ? String(u"") : name;
    if (nameLabel)
        nameLabel->set_text(shown);
    if (secondNameLabel)
        secondNameLabel->set_text(shown);
    if (!quantityText.IsNull())
        SetQuantity(quantityText);
    else
        SetQuantity(quantity);
    if (icon)
        icon->set_ImageRef(image);
    SetRarity(filledRarity, maxRarity);
}

void ItemDisplay::SetQuantity(String text)
{
    UIExtensions::SetVisible(quantityGroup, true);
    if (quantityLabel)
        quantityLabel->set_text(text);
}

void ItemDisplay::SetQuantity(int32_t quantity)
{
    if (!quantityGroup)
        return;
    const bool shown = quantityThreshold < quantity;
    UIExtensions::SetVisible(quantityGroup, shown);
    if (shown)
        set_amount(quantity);
}

void ItemDisplay::SetRarity(int32_t filledRarity, int32_t maxRarity)
{
    const size_t frames = frameSprites ? frameSprites->GetLength() : 0;
    const auto& colours = UIColor::rarityColors();
    if (maxRarity >= 1 && size_t(maxRarity) <= frames)
    {
        if (frame)
            frame->set_sprite((*frameSprites)[size_t(maxRarity - 1)]);
        // Frames beyond the palette take its first colour.
        if (rarityTint)
            rarityTint->set_color(maxRarity <= UIColor::kRarityCount ? colours[size_t(maxRarity - 1)] : colours[0]);
    }
    else if (frames > 0)
    {
        if (frame)
            frame->set_sprite((*frameSprites)[0]);
        if (rarityTint)
            rarityTint->set_color(colours[0]);
    }
    if (rarityDisplay)
    {
        const bool shown = maxRarity >= 1;
        rarityDisplay->get_gameObject()->SetActive(shown);
        if (shown)
            rarityDisplay->SetRarity(filledRarity, maxRarity);
    }
    rarity = maxRarity;
}

void ItemDisplay::EnableBadge(const Ref<Reward>& reward, bool unmetSlotsOnly)
{
    if (!neededBadge || !craftBadge || !reward || reward->type != Reward::Type::Equipment)
        return;
    if (reward->itemType != ItemType::Equipment && reward->itemType != ItemType::Component)
        return;
    const int32_t usefulness = CrewNotificationManager::get_instance()->ItemUsefulness(reward->id, unmetSlotsOnly);
    neededBadge->SetActive(usefulness == 2);
    craftBadge->SetActive(usefulness == 1);
}

void ItemDisplay::TriggerSelect(bool on)
{
    UIExtensions::SetVisible(selectionHighlight, on);
    if (!selectionPulse)
        return;
    if (on)
        selectionPulse->StartPulse();
    else
        selectionPulse->StopPulse(true);
}

// [SECTION] Animations

std::shared_ptr<Tween::Tweener<float>> ItemDisplay::AnimateAmount(int32_t target, float delay)
{
    set_amount(0);
    const WeakRef<ItemDisplay> weak(this);
    auto tween = Tween::Tweens::To(
        [weak] {
            const Ref<ItemDisplay> tile = weak.Lock();
            return tile ? float(tile->get_amount()) : 0.0f;
        },
        [weak](float value) {
            if (const Ref<ItemDisplay> tile = weak.Lock(); tile && IsLiveObject(tile.Get()))
                tile->set_amount(int32_t(std::lround(value)));
        },
        float(target), 0.5f, GetInstanceID());
    tween->SetDelay(delay);
    return tween;
}

std::shared_ptr<Tween::Tweener<float>> ItemDisplay::AnimateFade(float delay, float duration)
{
    if (!fadeGroup)
        return nullptr;
    fadeGroup->set_alpha(0.0f);
    auto tween = Tween::Tweens::Fade(fadeGroup, 1.0f, duration);
    tween->SetEase(Tween::Ease::InSine).SetDelay(delay);
    return tween;
}

float ItemDisplay::AnimateIn(float delay, float duration)
{
    AnimateFade(delay, duration);
    const Ref<ReravUveruv::Transform> own = get_transform();
    own->set_localScale(Vector3(0.01f, 0.01f, 0.0f));
    Tween::Tweens::Scale(own, Vector3::one(), duration + 0.1f)->SetEase(Tween::Ease::OutBack).SetDelay(delay);
    return delay + duration;
}

float ItemDisplay::AnimatePunchIn(float delay, float duration)
{
    AnimateFade(delay, duration);
    Tween::Tweens::PunchScale(get_transform(), Vector3(1.2f, 1.2f, 1.0f), duration, 10, 0.2f)->SetEase(Tween::Ease::InSine).SetDelay(delay);
    return delay + duration;
}

std::shared_ptr<Tween::Tweener<float>> ItemDisplay::AnimateClaimed(float duration)
{
    if (!claimedGroup)
        return nullptr;
    return UIExtensions::DOVisible(claimedGroup, true, duration);
}

// [SECTION] Reward rows

void ItemDisplay::AddRewardsToRect(const RewardList& rewards, const Ref<ReravUveruv::Transform>& container, const Ref<ItemDisplay>& prefab)
{
    if (!container)
        return;
    TransformExtensions::ClearChildren(container);
    for (size_t i = 0; i < rewards.size(); ++i)
        AddAnimatedReward(container, rewards[i], prefab, int32_t(i));
}

Ref<ItemDisplay> ItemDisplay::AddAnimatedReward(const Ref<ReravUveruv::Transform>& container, const Ref<Reward>& reward,
                                                const Ref<ItemDisplay>& prefab, int32_t index)
{
    if (!prefab || !container)
        return nullptr;
    const Ref<ItemDisplay> tile = ReravUveruv::Object::Instantiate<ItemDisplay>(prefab);
    if (!tile)
        return nullptr;
    const Ref<ReravUveruv::Transform> transform = tile->get_transform();
    transform->SetParent(container, false);
    transform->set_localScale(Vector3::one());
    tile->Set(reward, true, ClickAction());
    // Set may run caller code through the popup; the tile can be gone after it.
    if (!IsLiveObject(tile.Get()))
        return nullptr;
    TransformExtensions::Reset(transform);
    tile->AnimateIn(float(index) * kRewardStep, kRewardStep);
    return tile;
}

void RegisterItemDisplayClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ItemDisplay>("", "ItemDisplay")
        .Field("button", &ItemDisplay::button)
        .Field("trainingProgressPrefab", &ItemDisplay::trainingProgressPrefab)
        .Field("fadeGroup", &ItemDisplay::fadeGroup)
        .Field("nameLabel", &ItemDisplay::nameLabel)
        .Field("secondNameLabel", &ItemDisplay::secondNameLabel)
        .Field("quantityLabel", &ItemDisplay::quantityLabel)
        .Field("quantityGroup", &ItemDisplay::quantityGroup)
        .Field("claimedGroup", &ItemDisplay::claimedGroup)
        .Field("icon", &ItemDisplay::icon)
        .Field("frame", &ItemDisplay::frame)
        .Field("rarityTint", &ItemDisplay::rarityTint)
        .Field("neededBadge", &ItemDisplay::neededBadge)
        .Field("craftBadge", &ItemDisplay::craftBadge)
        .Field("rarityDisplay", &ItemDisplay::rarityDisplay)
        .Field("frameSprites", &ItemDisplay::frameSprites)
        .Field("emptyFrameSprite", &ItemDisplay::emptyFrameSprite)
        .Field("selectionPulse", &ItemDisplay::selectionPulse)
        .Field("selectionHighlight", &ItemDisplay::selectionHighlight)
        .Field("quantityThreshold", &ItemDisplay::quantityThreshold);
}
}
