#include "game/features/items/results/RewardRevealPopup.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/ResultsProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/RewardReveal.h"
#include "game/features/items/results/ResultsUI.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/Material.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Texts = Protocol::Results;

Ref<SpecialRewardPopup> SpecialRewardPopup::Get()
{
    return UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<SpecialRewardPopup>() : nullptr;
}

// [SECTION] Showing

void SpecialRewardPopup::ResetShowing()
{
    from = to = Vector3::zero();
    holdSeconds = kDefaultHoldSeconds;
    flyDuration = kDefaultFlyDuration;
    subtitleKey = String();
    playParticles = false;
    minShownAmount = kDefaultMinShownAmount;
    isUpgrade = false;
    crew = nullptr;
    ship = nullptr;
    reward = nullptr;
    item = nullptr;
    archetype = nullptr;
    imageRef = nullptr;
    m_Amount = 0;
}

void SpecialRewardPopup::Init(Vector3 fromPosition, Vector3 toPosition, float hold)
{
    from = fromPosition;
    to = toPosition;
    holdSeconds = hold;
}

void SpecialRewardPopup::BeginShowing(Vector3 fromPosition, Vector3 toPosition, float hold, String subtitle, bool particlesOn)
{
    ResetShowing();
    Init(fromPosition, toPosition, hold);
    subtitleKey = std::move(subtitle);
    playParticles = particlesOn;
}

void SpecialRewardPopup::ShowCrew(const Ref<Crew>& shown, Vector3 fromPosition, Vector3 toPosition, float hold)
{
    BeginShowing(fromPosition, toPosition, hold, String(), false);
    crew = shown;
    Present();
}

void SpecialRewardPopup::ShowShip(const Ref<Ship>& shown, Vector3 fromPosition, Vector3 toPosition, float hold, bool upgrade)
{
    BeginShowing(fromPosition, toPosition, hold, String(), false);
    ship = shown;
    isUpgrade = upgrade;
    Present();
}

void SpecialRewardPopup::ShowReward(const Ref<Reward>& shown, Vector3 fromPosition, Vector3 toPosition, float hold, String subtitle,
                                    bool particlesOn)
{
    BeginShowing(fromPosition, toPosition, hold, std::move(subtitle), particlesOn);
    reward = shown;
    Present();
}

void SpecialRewardPopup::ShowItem(const Ref<Item>& shown, Vector3 fromPosition, Vector3 toPosition, float hold, String subtitle,
                                  bool particlesOn)
{
    BeginShowing(fromPosition, toPosition, hold, std::move(subtitle), particlesOn);
    item = shown;
    Present();
}

void SpecialRewardPopup::ShowItem(const Ref<EquipmentArchetype>& shown, Vector3 fromPosition, Vector3 toPosition, float hold,
                                  String subtitle, bool particlesOn)
{
    BeginShowing(fromPosition, toPosition, hold, std::move(subtitle), particlesOn);
    archetype = shown;
    Present();
}

void SpecialRewardPopup::ShowImage(const Ref<ImageRef>& shown, Vector3 fromPosition, Vector3 toPosition, float hold, String subtitle,
                                   bool particlesOn)
{
    BeginShowing(fromPosition, toPosition, hold, std::move(subtitle), particlesOn);
    imageRef = shown;
    Present();
}

// [SECTION] Quantity

void SpecialRewardPopup::set_amount(int32_t value)
{
    if (value == m_Amount)
        return;
    m_Amount = value;
    Results::SetText(quantityText, std::to_string(value));
    if (value > minShownAmount)
        UIExtensions::SetVisible(quantityGroup, true);
}

void SpecialRewardPopup::SetQuantity(int32_t count)
{
    UIExtensions::SetVisible(quantityGroup, count > minShownAmount);
    if (count > minShownAmount)
        set_amount(count);
}

// [SECTION] The card

int32_t SpecialRewardPopup::RarityEntry(int32_t rarity, int32_t tableSize)
{
    return rarity >= 1 && rarity <= tableSize ? rarity - 1 : 0;
}

void SpecialRewardPopup::SetRarity(int32_t filled, int32_t total, int32_t materialRarity)
{
    Results::SetActive(rarityFrame, true);
    if (rarityDisplay)
        rarityDisplay->SetRarity(filled, total);
    if (!rarityGraphic)
        return;
    if (rarityMaterials && rarityMaterials->GetLength() > 0)
        rarityGraphic->set_material((*rarityMaterials)[size_t(RarityEntry(materialRarity, int32_t(rarityMaterials->GetLength())))]);
    const auto& colors = UIColor::rarityColors();
    rarityGraphic->set_color(colors[size_t(RarityEntry(materialRarity, int32_t(colors.size())))]);
}

void SpecialRewardPopup::SetFrameParts(bool on)
{
    Results::SetActive(glowImage, on);
    if (rays)
        rays->get_gameObject()->SetActive(on);
    Results::SetActive(rarityFrame, on);
}

namespace
{
String Localised(const char* key) { return LanguageManager::Get(String(key)); }

void SetImage(const Ref<WebSprite>& sprite, const Ref<ImageRef>& ref)
{
    if (sprite)
        sprite->set_ImageRef(ref);
}
} // namespace

void SpecialRewardPopup::FillReward()
{
    if (reward->rarity == -1)
        Results::SetActive(rarityFrame, false);
    else if (reward->type == Reward::Type::Crew)
        SetRarity(1, reward->rarity, reward->rarity);
    else
        SetRarity(reward->rarity, reward->rarity, reward->rarity);
    if (quantityGroup)
        quantityGroup->set_alpha(reward->quantity >= 2 ? 1.0f : 0.0f);
    Results::SetText(quantityText, std::to_string(reward->quantity));
    Results::SetText(titleText, reward->name);
    String key = subtitleKey;
    if (key.IsNull() || key.ToUTF8().empty())
    {
        if (reward->type == Reward::Type::Ship)
            key = String(isUpgrade ? Texts::kShipUpgradeKey : Texts::kNewShipKey);
        else if (reward->type == Reward::Type::Crew)
            key = String(Texts::kNewCrewKey);
    }
    Results::SetText(subtitleText, key.IsNull() || key.ToUTF8().empty() ? String("") : LanguageManager::Get(key));
    SetImage(image, reward->type == Reward::Type::Crew ? reward->portrait : reward->icon);
}

void SpecialRewardPopup::Fill()
{
    SetFrameParts(true);
    if (background)
    {
        const Ref<PurchaseResultsPanel> results = UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<PurchaseResultsPanel>() : nullptr;
        background->set_raycastTarget(!(results && results->get_Active()));
    }
    if (crew)
    {
        SetRarity(crew->rarity, crew->maxRarity, crew->rarity);
        Results::SetText(titleText, crew->name);
        Results::SetText(subtitleText, Localised(Texts::kNewCrewKey));
        SetImage(image, crew->portrait);
        UIExtensions::SetVisible(quantityGroup, false);
    }
    else if (ship)
    {
        SetRarity(ship->rarity, ship->rarity, ship->rarity);
        Results::SetText(titleText, Localised(isUpgrade ? Texts::kShipUpgradeKey : Texts::kNewShipKey));
        Results::SetText(subtitleText, ship->name);
        SetImage(image, ship->icon);
        UIExtensions::SetVisible(quantityGroup, false);
    }
    else if (reward)
        FillReward();
    else if (item || archetype)
    {
        const int32_t rarity = item ? item->rarity : archetype->rarity;
        SetRarity(rarity, rarity, rarity);
        SetQuantity(1);
        Results::SetText(titleText, item ? item->name : archetype->name);
        Results::SetText(subtitleText, String(""));
        SetImage(image, item ? item->image : archetype->image);
    }
    else
    {
        Results::SetText(titleText, String(""));
        Results::SetText(subtitleText, String(""));
        SetFrameParts(false);
        SetImage(image, imageRef);
        if (background)
        {
            background->set_color(Color(0, 0, 0, 0));
            Tween::Tweens::Fade(Ref<ReravUveruv::UI::Graphic>(background), backgroundAlpha, kBackgroundFadeSeconds)->SetEase(Tween::Ease::InSine);
        }
    }
}

void SpecialRewardPopup::Present()
{
    if (get_Entered())
        Begin(); // a reveal shown while one stands starts over with the new content
    else
        Open();
}

void SpecialRewardPopup::OnEnter() { Begin(); }

void SpecialRewardPopup::Begin()
{
    Fill();
    if (background && !imageRef)
    {
        Color color = background->get_color();
        color.a = backgroundAlpha;
        background->set_color(color);
    }
    if (cardGroup)
    {
        cardGroup->set_alpha(0.0f);
        Tween::Tweens::Fade(cardGroup, 1.0f, flyDuration);
    }
    if (m_Sequence)
        m_Sequence->Kill();
    m_Sequence = Tween::Sequence::Create();
    if (card)
    {
        card->set_localScale(Vector3(kCardStartScale, kCardStartScale, kCardStartScale));
        card->set_anchoredPosition(Vector2(from.x, from.y));
        const WeakRef<ReravUveruv::RectTransform> weak(card.Get());
        auto move = Tween::Tweens::To(
            [weak] {
                const Ref<ReravUveruv::RectTransform> rect = weak.Lock();
                return rect ? rect->get_anchoredPosition() : Vector2::zero();
            },
            [weak](Vector2 value) {
                if (const Ref<ReravUveruv::RectTransform> rect = weak.Lock(); rect && IsLiveObject(rect.Get()))
                    rect->set_anchoredPosition(value);
            },
            Vector2::zero(), flyDuration, card->GetInstanceID());
        move->SetEase(Tween::Ease::OutBack);
        m_Sequence->Append(move);
        auto grow = Tween::Tweens::Scale(card, Vector3::one(), flyDuration);
        grow->SetEase(Tween::Ease::OutBack);
        m_Sequence->Insert(0.0f, grow);
    }
    else
        m_Sequence->AppendInterval(flyDuration);
    const WeakRef<SpecialRewardPopup> self(this);
    m_Sequence->AppendCallback([self] {
        const Ref<SpecialRewardPopup> popup = self.Lock();
        if (popup && IsLiveObject(popup.Get()) && popup->playParticles)
            Results::SetActive(popup->particles, true);
    });
    m_Sequence->AppendInterval(holdSeconds);
    m_Sequence->OnComplete([self] {
        if (const Ref<SpecialRewardPopup> popup = self.Lock(); popup && IsLiveObject(popup.Get()))
            popup->Complete();
    });
}

void SpecialRewardPopup::Complete()
{
    m_Sequence = nullptr;
    const float half = flyDuration / 2.0f;
    if (cardGroup)
        Tween::Tweens::Fade(cardGroup, 0.0f, half)->SetDelay(half);
    const WeakRef<SpecialRewardPopup> self(this);
    auto leave = [self] {
        const Ref<SpecialRewardPopup> popup = self.Lock();
        if (!popup || !IsLiveObject(popup.Get()))
            return;
        popup->Close();
        const Action handlers = popup->m_Complete;
        Results::Run(handlers);
    };
    if (card)
    {
        const WeakRef<ReravUveruv::RectTransform> weak(card.Get());
        auto move = Tween::Tweens::To(
            [weak] {
                const Ref<ReravUveruv::RectTransform> rect = weak.Lock();
                return rect ? rect->get_anchoredPosition() : Vector2::zero();
            },
            [weak](Vector2 value) {
                if (const Ref<ReravUveruv::RectTransform> rect = weak.Lock(); rect && IsLiveObject(rect.Get()))
                    rect->set_anchoredPosition(value);
            },
            Vector2(to.x, to.y), flyDuration, card->GetInstanceID());
        move->SetEase(Tween::Ease::InBack).OnComplete(leave);
        Tween::Tweens::Scale(card, Vector3(kCardStartScale, kCardStartScale, kCardStartScale), flyDuration)->SetEase(Tween::Ease::InBack);
    }
    else
    {
        auto wait = Tween::Sequence::Create();
        wait->AppendInterval(flyDuration);
        wait->AppendCallback(leave);
    }
    if (background)
        Tween::Tweens::Fade(Ref<ReravUveruv::UI::Graphic>(background), 0.0f, kBackgroundFadeSeconds)->SetEase(Tween::Ease::OutSine);
}

void SpecialRewardPopup::Skip()
{
    if (m_Sequence)
        m_Sequence->Kill(true);
}

void SpecialRewardPopup::InstallReveal()
{
    RewardReveal::Operations& operations = RewardReveal::Installed();
    const auto live = []() -> Ref<SpecialRewardPopup> {
        Ref<SpecialRewardPopup> popup = Get();
        if (!popup || !IsLiveObject(popup.Get()))
            return nullptr;
        return popup;
    };
    // Shows the content when there is a popup to show it in; whether there was.
    const auto showIn = [live](const auto& show) {
        const Ref<SpecialRewardPopup> popup = live();
        if (popup)
            show(*popup);
        return popup != nullptr;
    };
    operations.showItem = [showIn](const Ref<EquipmentArchetype>& shown, Vector3 fromPosition, Vector3 toPosition, float hold, String subtitle,
                                   bool particlesOn) {
        return showIn([&](SpecialRewardPopup& popup) { popup.ShowItem(shown, fromPosition, toPosition, hold, std::move(subtitle), particlesOn); });
    };
    operations.showReward = [showIn](const Ref<Reward>& shown, Vector3 fromPosition, Vector3 toPosition, float hold, String subtitle,
                                     bool particlesOn) {
        return showIn([&](SpecialRewardPopup& popup) { popup.ShowReward(shown, fromPosition, toPosition, hold, std::move(subtitle), particlesOn); });
    };
    operations.listen = [live](const Action& handler, bool on) {
        if (const Ref<SpecialRewardPopup> popup = live())
            on ? popup->add_PopupAnimationsComplete(handler) : popup->remove_PopupAnimationsComplete(handler);
    };
}

void SpecialRewardPopup::Start() { Results::Wire(skipButton, this, &SpecialRewardPopup::Skip); }

void SpecialRewardPopup::Update()
{
    if (get_Entered() && rays)
        rays->Rotate(0.0f, 0.0f, kRaysDegreesPerFrame);
}

void SpecialRewardPopup::OnExit()
{
    if (m_Sequence)
        m_Sequence->Kill();
    m_Sequence = nullptr;
    ResetShowing();
    SetImage(image, nullptr);
    Results::SetActive(particles, false);
    SetFrameParts(true);
}

void RegisterSpecialRewardPopupClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SpecialRewardPopup>("", "SpecialRewardPopup")
        .Field("card", &SpecialRewardPopup::card)
        .Field("cardGroup", &SpecialRewardPopup::cardGroup)
        .Field("background", &SpecialRewardPopup::background)
        .Field("backgroundAlpha", &SpecialRewardPopup::backgroundAlpha)
        .Field("skipButton", &SpecialRewardPopup::skipButton)
        .Field("titleText", &SpecialRewardPopup::titleText)
        .Field("subtitleText", &SpecialRewardPopup::subtitleText)
        .Field("quantityText", &SpecialRewardPopup::quantityText)
        .Field("quantityGroup", &SpecialRewardPopup::quantityGroup)
        .Field("image", &SpecialRewardPopup::image)
        .Field("glowImage", &SpecialRewardPopup::glowImage)
        .Field("rays", &SpecialRewardPopup::rays)
        .Field("rarityFrame", &SpecialRewardPopup::rarityFrame)
        .Field("rarityDisplay", &SpecialRewardPopup::rarityDisplay)
        .Field("rarityGraphic", &SpecialRewardPopup::rarityGraphic)
        .Field("rarityMaterials", &SpecialRewardPopup::rarityMaterials)
        .Field("particles", &SpecialRewardPopup::particles)
        .Method<&SpecialRewardPopup::Start>("Start")
        .Method<&SpecialRewardPopup::Update>("Update");
}
}
