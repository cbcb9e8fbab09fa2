#include "game/features/crew/CrewCardXL.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CrewWidgetProtocol.h"
#include "game/core/protocol/TileProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewXpSlider.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/EquipmentSlotPrefab.h"
#include "game/features/ships/ActionPreview.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/TextFormat.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Keys = Protocol::CrewWidgets;

namespace
{
// Palette entries: red (208, 68, 68), blue (126, 177, 232), amber (236, 165, 11), grey (126, 126, 126).
constexpr int32_t kRedEntry = 20, kBlueEntry = 7, kAmberEntry = 15, kGreyEntry = 6;

void SetLabelText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text.IsNull() ? String("") : text);
}

// "+5", "-3", "0".
String SignedNumber(int32_t value) { return String((value > 0 ? "+" : "") + std::to_string(value)); }

// The card behind a weak reference while its object lives.
Ref<CrewCardXL> LiveCard(const WeakRef<CrewCardXL>& weak)
{
    const Ref<CrewCardXL> card = weak.Lock();
    return card && IsLiveObject(card.Get()) ? card : nullptr;
}

void PlayIfAny(const Ref<ReravUveruv::AudioClip>& clip)
{
    if (clip)
        UISoundMgr::PlayClip(clip);
}
} // namespace

// [SECTION] CrewUpgradeEffect

std::shared_ptr<Tween::Sequence> CrewUpgradeEffect::Create(const Ref<CrewUpgradeEffect>& prefab, const Ref<ReravUveruv::Transform>& parent,
                                                           const String& shown)
{
    if (!IsLiveObject(prefab.Get()))
        return nullptr;
    const Ref<CrewUpgradeEffect> effect = ReravUveruv::Object::Instantiate<CrewUpgradeEffect>(prefab);
    if (!effect)
        return nullptr;
    effect->Set(parent, shown);
    return effect->AnimateFloat();
}

void CrewUpgradeEffect::Start()
{
    if (IsLiveObject(burstParticles.Get()))
        burstParticles->Stop();
    if (IsLiveObject(glowParticles.Get()))
        glowParticles->Stop();
}

void CrewUpgradeEffect::Set(const Ref<ReravUveruv::Transform>& parent, const String& shown)
{
    SetLabelText(text, shown);
    const Ref<ReravUveruv::Transform> transform = get_transform();
    transform->SetParent(parent, false);
    TransformExtensions::Reset(transform);
}

void CrewUpgradeEffect::PlayParticles()
{
    if (IsLiveObject(burstParticles.Get()))
        burstParticles->Play();
    if (IsLiveObject(glowParticles.Get()))
        glowParticles->Play();
}

std::shared_ptr<Tween::Sequence> CrewUpgradeEffect::AnimateFloat()
{
    const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
    const WeakRef<CrewUpgradeEffect> weak(this);
    sequence->AppendCallback([weak] {
        if (const Ref<CrewUpgradeEffect> effect = weak.Lock(); effect && IsLiveObject(effect.Get()))
            effect->PlayParticles();
    });
    if (group)
        sequence->Append(Tween::Tweens::Fade(group, 1.0f, kInSeconds)->SetEase(Tween::Ease::OutSine).shared_from_this());
    else
        sequence->AppendInterval(kInSeconds);
    if (group)
        sequence->Append(Tween::Tweens::Fade(group, 0.0f, kOutSeconds)->SetEase(Tween::Ease::OutSine).shared_from_this());
    else
        sequence->AppendInterval(kOutSeconds);
    if (text)
    {
        const Ref<ReravUveruv::Transform> rect = text->get_transform();
        sequence->Join(Tween::Tweens::Move(rect, rect->get_position() + Vector3(0.0f, kRise, 0.0f), kOutSeconds)
                           ->SetEase(Tween::Ease::OutSine)
                           .shared_from_this());
    }
    return sequence;
}

void CrewUpgradeEffect::Cleanup()
{
    get_transform()->SetParent(nullptr);
    ReravUveruv::Object::Destroy(get_gameObject());
}

// [SECTION] Binding

#define KORVO_XL_HANDLER(method) Delegate<void()>::Bind<&CrewCardXL::method>(Ref<CrewCardXL>(this))

Ref<Crew> CrewCardXL::get_crew() const { return m_Crew.Lock(); }

void CrewCardXL::Awake()
{
    RecordSlotPositions();
    if (const Ref<CrewDetailsPanel> panel = get_gameObject()->GetComponentInParent<CrewDetailsPanel>())
        m_PanelRect = ReravUveruv::As<ReravUveruv::RectTransform>(panel->get_transform().Get());
    m_UICamera = get_gameObject()->GetComponentInParent<ReravUveruv::Camera>();
    if (skillDisplays)
        for (size_t i = 0; i < skillDisplays->GetLength(); ++i)
            if (const Ref<SkillDisplay>& display = (*skillDisplays)[i])
                display->useFullSkillString = true;
}

void CrewCardXL::set_crew(const Ref<Crew>& value)
{
    if (m_Crew.Lock().Get() == value.Get() && (value || !m_Bound))
        return;
    Cleanup();
    if (!IsLiveObject(this))
        return; // a completed sequence's callback took the card down
    m_Crew = WeakRef<Crew>(value.Get());
    m_Bound = bool(value);
    if (value && get_isActiveAndEnabled())
        Listen(value, true);
    UpdateUI();
    if (value && IsLiveObject(this))
        TakeBaseline();
}

void CrewCardXL::Listen(const Ref<Crew>& crew, bool on)
{
    const Ref<Character> captain = Account::get_Captain();
    if (on)
    {
        if (m_Listening || !crew)
            return;
        crew->Changed += KORVO_XL_HANDLER(OnCrewChanged);
        if (captain && equipmentSlots)
            captain->add_ItemCountChanged(KORVO_XL_HANDLER(SetEquipment));
        m_Listened = WeakRef<Crew>(crew.Get());
        m_Listening = true;
        return;
    }
    if (!m_Listening)
        return;
    if (const Ref<Crew> listened = m_Listened.Lock())
        listened->Changed -= KORVO_XL_HANDLER(OnCrewChanged);
    if (captain)
        captain->remove_ItemCountChanged(KORVO_XL_HANDLER(SetEquipment));
    m_Listened = WeakRef<Crew>();
    m_Listening = false;
}

Ref<Diff> CrewCardXL::DiffOf()
{
    if (!m_Diff)
        m_Diff = ScriptRuntime::New<Diff>();
    return m_Diff;
}

void CrewCardXL::TakeBaseline()
{
    const Ref<Diff> diff = DiffOf();
    diff->Take(m_Crew.Lock());
    diff->Backup();
}

void CrewCardXL::OnEnable()
{
    const Ref<Crew> crew = m_Crew.Lock();
    if (!crew || m_Listening)
        return;
    // Back from a disable: follow the crew member again from its present look.
    Listen(crew, true);
    UpdateUI();
    if (IsLiveObject(this))
        TakeBaseline();
}

void CrewCardXL::OnDisable() { Cleanup(); }

void CrewCardXL::OnDestroy() { Listen(nullptr, false); }

void CrewCardXL::Cleanup()
{
    Listen(nullptr, false);
    if (m_Diff)
    {
        m_Diff->previous = nullptr;
        m_Diff->current = nullptr;
    }
    CleanupUpdateSeq();
    CleanupSliderSeq();
}

void CrewCardXL::CleanupUpdateSeq()
{
    const std::shared_ptr<Tween::Sequence> sequence = std::move(m_UpdateSequence);
    m_UpdateSequence = nullptr;
    if (sequence)
        sequence->Kill(true);
}

void CrewCardXL::CleanupSliderSeq()
{
    const std::shared_ptr<Tween::Sequence> sequence = std::move(m_SliderSequence);
    m_SliderSequence = nullptr;
    if (sequence)
        sequence->Kill(true);
}

// [SECTION] Filling

void CrewCardXL::RecordSlotPositions()
{
    if (!equipmentSlots)
        return;
    for (size_t i = 0; i < equipmentSlots->GetLength() && i < m_SlotHomePositions.size(); ++i)
        if (const Ref<EquipmentSlotPrefab>& slot = (*equipmentSlots)[i]; IsLiveObject(slot.Get()))
            m_SlotHomePositions[i] = slot->get_transform()->get_localPosition();
}

void CrewCardXL::UpdateUI()
{
    RecordSlotPositions();
    const Ref<Crew> crew = m_Crew.Lock();
    if (!crew && m_Bound)
        return; // deleted by the server: the last look stays
    if (fullBodySprite && !(crew && ImageRef::Equivalent(fullBodySprite->get_ImageRef(), crew->fullBodyImage)))
        fullBodySprite->UnloadAssetNow();
    if (!crew)
    {
        if (fullBodySprite)
            fullBodySprite->UnloadSprite();
        return;
    }
    if (fullBodySprite)
        fullBodySprite->set_ImageRef(crew->fullBodyImage);
    if (immortalBadge)
    {
        const bool immortal = crew->IsImmortal();
        if (immortal)
            immortalBadge->set_ImageRef(ImageRef::New(String(Keys::kImmortalBadgeImage)));
        immortalBadge->get_gameObject()->SetActive(immortal);
    }
    SetLabelText(nameText, crew->name);
    UpdateSkillDisplays();
    if (rarityDisplay)
        rarityDisplay->SetRarity(crew->rarity, crew->maxRarity);
    SetLabelText(flavorText, crew->flavor);
    if (xpSlider)
    {
        xpSlider->Set(crew->level, crew->NormalizedXp(), 0.0f, 1.0f);
        xpSlider->set_MaxLevel(crew->maxLevel);
    }
    if (actionInfo)
        actionInfo->Set(crew->action, SetStatColor(crew->action ? int32_t(crew->action->bonusType) : -1), 0);
    if (!IsLiveObject(this) || m_Crew.Lock().Get() != crew.Get())
        return;
    SetXPText();
    SetEquipment();
}

void CrewCardXL::UpdateSkillDisplays()
{
    const Ref<Crew> crew = m_Crew.Lock();
    if (!skillDisplays || !crew)
        return;
    for (size_t i = 0; i < skillDisplays->GetLength(); ++i)
        if (const Ref<SkillDisplay>& display = (*skillDisplays)[i])
            display->get_gameObject()->SetActive(false);
    size_t next = 0;
    for (const auto& [name, skill] : EnumNames<Skill>::kValues)
    {
        const Ref<SkillValue> value = skill == Skill::None ? nullptr : crew->GetSkill(skill);
        if (!value)
            continue;
        if (next >= skillDisplays->GetLength())
            break;
        if (const Ref<SkillDisplay> display = (*skillDisplays)[next++])
        {
            display->get_gameObject()->SetActive(true);
            display->Set(skill, value);
        }
    }
}

void CrewCardXL::SetXPText()
{
    UISoundMgr::StopPitchedLoop();
    const Ref<Crew> crew = m_Crew.Lock();
    if (!crew || !xpSlider || !xpSlider->xpText)
        return;
    if (crew->xp == crew->xpForCurrentLevel && crew->xp == crew->xpForNextLevel)
        xpSlider->xpText->set_text(LanguageManager::Get(String(Keys::kXlXpFullKey)));
    else
        xpSlider->xpText->set_text(FormatText(Keys::kXlXpFormat, {String(std::to_string(int64_t(crew->xp) - crew->xpForCurrentLevel)),
                                                                  String(std::to_string(int64_t(crew->xpForNextLevel) - crew->xpForCurrentLevel))}));
}

void CrewCardXL::SetEquipment()
{
    const Ref<Crew> crew = m_Crew.Lock();
    if (!crew)
        return;
    if (equipmentSlots)
        for (size_t i = 0; i < equipmentSlots->GetLength(); ++i)
            if (const Ref<EquipmentSlotPrefab> slot = (*equipmentSlots)[i])
                slot->SetSlot(crew, int32_t(i));
    CrewCard::ShowRankPips(rankPips, crew->equipmentRank, kRankSteps);
}

Ref<SkillDisplay> CrewCardXL::DisplayForSkill(Skill skill) const
{
    if (!skillDisplays)
        return nullptr;
    for (size_t i = 0; i < skillDisplays->GetLength(); ++i)
        if (const Ref<SkillDisplay>& display = (*skillDisplays)[i];
            display && display->skill == skill && display->get_gameObject()->get_activeSelf())
            return display;
    return nullptr;
}

Color CrewCardXL::SetStatColor(int32_t type)
{
    switch (type)
    {
    case 0: return UIColor::Get(kRedEntry);
    case 1: return UIColor::Get(kBlueEntry);
    case 2: return UIColor::Get(kAmberEntry);
    default: return UIColor::Get(kGreyEntry);
    }
}

// [SECTION] Changes

std::shared_ptr<Tween::Sequence> CrewCardXL::AnimateSlider(const Crew& crew)
{
    const std::shared_ptr<Tween::Sequence> sequence = xpSlider ? xpSlider->AnimateTo(crew.level, crew.NormalizedXp()) : Tween::Sequence::Create();
    const WeakRef<CrewCardXL> weak(this);
    sequence->OnComplete([weak] {
        if (const Ref<CrewCardXL> card = LiveCard(weak))
            card->SetXPText();
    });
    return sequence;
}

void CrewCardXL::OnCrewChanged()
{
    CleanupSliderSeq();
    const Ref<Crew> crew = m_Crew.Lock();
    if (!IsLiveObject(this) || !crew)
        return;
    const Ref<Diff> diff = DiffOf();
    diff->Take(crew);
    if (diff->SameCrew())
    {
        if (diff->XpChangedWithNoLevelUp())
        {
            if (xpTickClip)
                UISoundMgr::PlayClipPitchedLooped(xpTickClip, kTickStartPitch, kTickEndPitch, kTickGlideSeconds);
            m_SliderSequence = AnimateSlider(*crew);
        }
        else
        {
            CleanupUpdateSeq();
            if (!IsLiveObject(this))
                return;
            const std::shared_ptr<Tween::Sequence> update = Tween::Sequence::Create();
            m_UpdateSequence = update;
            if (diff->Immortalized() && detailEffects)
            {
                detailEffects->ImmortalMoment(crew);
                if (!IsLiveObject(this) || m_UpdateSequence != update)
                    return; // the moment took the card down or moved it on
            }
            if (diff->LeveledUp())
                update->Append(BuildLevelUpSequence());
            else if (diff->SlotEquipped() != -1)
            {
                BuildSkillSequence(update);
                PlayIfAny(equipClip);
            }
            else if (diff->EquipmentRankUp())
            {
                update->Append(BuildEquipmentRankUpSequence());
                PlayIfAny(rankUpClip);
            }
            const WeakRef<CrewCardXL> weak(this);
            update->OnComplete([weak] {
                if (const Ref<CrewCardXL> card = LiveCard(weak); card && card->effectsParent)
                    TransformExtensions::DestroyAllChildren(card->effectsParent);
            });
        }
    }
    else
        CleanupUpdateSeq();
    if (IsLiveObject(this))
        diff->Backup();
}

std::shared_ptr<Tween::Sequence> CrewCardXL::BuildLevelUpSequence()
{
    const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
    const Ref<Crew> crew = m_Crew.Lock();
    if (!crew)
        return sequence;
    CleanupSliderSeq();
    m_SliderSequence = AnimateSlider(*crew);
    sequence->Append(m_SliderSequence);
    BuildSkillSequence(sequence);
    const Ref<Diff> diff = DiffOf();
    if (crew->equipmentSlots && equipmentSlots)
        for (int32_t i = 0; i < crew->equipmentSlots->Count(); ++i)
            if (diff->SlotUnlocked(crew, i) && size_t(i) < equipmentSlots->GetLength())
                if (const Ref<EquipmentSlotPrefab> slot = (*equipmentSlots)[size_t(i)])
                    slot->PlayUnlock();
    return sequence;
}

void CrewCardXL::BuildSkillSequence(const std::shared_ptr<Tween::Sequence>& sequence)
{
    const Ref<Diff> diff = DiffOf();
    const std::shared_ptr<Tween::Sequence> effects = Tween::Sequence::Create();
    float t = 0.0f;
    const auto insertText = [&](const String& text) {
        if (const std::shared_ptr<Tween::Sequence> effect = CrewUpgradeEffect::Create(upgradeEffectPrefab, effectsParent, text))
            effects->Insert(t, effect);
        t += effectInterval;
    };
    for (const auto& [name, skill] : EnumNames<Skill>::kValues)
    {
        bool changed = false;
        if (const int32_t d = diff->SkillDiff(skill); d != 0)
        {
            insertText(FormatText(Keys::kUpgradeFormat, {SignedNumber(d), SkillUtil::ToLocalizedName(skill, true)}));
            changed = true;
        }
        if (diff->HasProficiencyChange(skill))
        {
            insertText(FormatText(Keys::kProficiencyUpgradeFormat,
                                  {SignedNumber(diff->ProficiencyMinDiff(skill)), SignedNumber(diff->ProficiencyMaxDiff(skill)),
                                   SkillUtil::ToLocalizedName(skill, false), LanguageManager::Get(String(Keys::kProficiencyWordKey))}));
            changed = true;
        }
        if (changed)
            if (const Ref<SkillDisplay> display = DisplayForSkill(skill))
                effects->Insert(t, display->AnimateValueTo(diff->NewSkill(skill), effectInterval * 0.5f));
    }
    const std::pair<int32_t, String> bonuses[] = {
        {diff->ShipAccuracyDiff(), BattleStat::NameForStat(CondensedStatType::Accuracy)},
        {diff->ShipEvasionDiff(), BattleStat::NameForStat(CondensedStatType::Evasion)},
        {diff->ShipCritChanceDiff(), LanguageManager::Get(String(Protocol::ActionTiles::kCritChanceLabelKey))},
        {diff->ShipCritBonusDiff(), LanguageManager::Get(String(Protocol::ActionTiles::kCritBonusLabelKey))},
    };
    for (const auto& [difference, label] : bonuses)
        if (difference >= 1)
            insertText(FormatText(Keys::kUpgradeFormat, {SignedNumber(difference), label}));
    if (t != 0.0f)
        sequence->Append(effects);
    else
        effects->Kill();
}

Vector3 CrewCardXL::PortraitTarget() const
{
    const Vector3 world = fullBodySprite->get_transform()->get_position();
    const ReravUveruv::Vector2 screen = ReravUveruv::RectTransformUtility::WorldToScreenPoint(m_UICamera, world);
    Vector3 onPanel;
    if (m_PanelRect && ReravUveruv::RectTransformUtility::ScreenPointToWorldPointInRectangle(m_PanelRect, screen, m_UICamera, onPanel))
        return onPanel;
    return world;
}

std::shared_ptr<Tween::Sequence> CrewCardXL::BuildEquipmentRankUpSequence()
{
    const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
    const Ref<Crew> crew = m_Crew.Lock();
    if (!crew)
        return sequence;
    if (equipmentSlots && fullBodySprite)
    {
        const Vector3 target = PortraitTarget();
        for (size_t i = 0; i < equipmentSlots->GetLength() && i < m_SlotHomePositions.size(); ++i)
            if (const Ref<EquipmentSlotPrefab>& slot = (*equipmentSlots)[i])
            {
                const Ref<ReravUveruv::Transform> transform = slot->get_transform();
                const std::shared_ptr<Tween::Sequence> fly = Tween::Sequence::Create();
                fly->Append(Tween::Tweens::Move(transform, target, kSlotFlySeconds));
                fly->Join(Tween::Tweens::Scale(transform, Vector3(0.0f, 0.0f, 0.0f), kSlotFlySeconds));
                sequence->Insert(kSlotFlySeconds * float(i), fly);
            }
    }
    BuildSkillSequence(sequence);
    if (xpSlider)
        sequence->Append(xpSlider->AnimateMaxLevelTo(crew->maxLevel));
    if (const int32_t border = DiffOf()->NewRankBoarderIndex(); border != -1 && rankPips && size_t(border) < rankPips->GetLength())
        if (const Ref<ReravUveruv::CanvasGroup>& pip = (*rankPips)[size_t(border)])
            sequence->Append(UIExtensions::DOVisible(pip, true, kBorderFadeSeconds));
    const WeakRef<CrewCardXL> weak(this);
    sequence->OnComplete([weak] {
        if (const Ref<CrewCardXL> card = LiveCard(weak))
            card->ResetEquipmentSlots();
    });
    return sequence;
}

void CrewCardXL::ResetEquipmentSlots()
{
    if (!equipmentSlots)
        return;
    const Ref<Crew> crew = m_Crew.Lock();
    for (size_t i = 0; i < equipmentSlots->GetLength() && i < m_SlotHomePositions.size(); ++i)
    {
        const Ref<EquipmentSlotPrefab> slot = (*equipmentSlots)[i];
        if (!IsLiveObject(slot.Get()))
            continue;
        slot->get_transform()->set_localPosition(m_SlotHomePositions[i]);
        slot->get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        PlayIfAny(slotReturnClip);
        if (crew)
            slot->SetSlot(crew, int32_t(i));
    }
}

void RegisterCrewCardXLClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CrewUpgradeEffect>("", "CrewUpgradeEffect")
        .Field("text", &CrewUpgradeEffect::text)
        .Field("group", &CrewUpgradeEffect::group)
        .Field("burstParticles", &CrewUpgradeEffect::burstParticles)
        .Field("glowParticles", &CrewUpgradeEffect::glowParticles)
        .Method<&CrewUpgradeEffect::Start>("Start");
    image.Class<CrewCardXL>("", "CrewCardXL")
        .Field("nameText", &CrewCardXL::nameText)
        .Field("flavorText", &CrewCardXL::flavorText)
        .Field("detailEffects", &CrewCardXL::detailEffects)
        .Field("xpSlider", &CrewCardXL::xpSlider)
        .Field("fullBodySprite", &CrewCardXL::fullBodySprite)
        .Field("immortalBadge", &CrewCardXL::immortalBadge)
        .Field("skillDisplays", &CrewCardXL::skillDisplays)
        .Field("rankPips", &CrewCardXL::rankPips)
        .Field("rarityDisplay", &CrewCardXL::rarityDisplay)
        .Field("actionInfo", &CrewCardXL::actionInfo)
        .Field("equipmentSlots", &CrewCardXL::equipmentSlots)
        .Field("upgradeEffectPrefab", &CrewCardXL::upgradeEffectPrefab)
        .Field("effectsParent", &CrewCardXL::effectsParent)
        .Field("xpTickClip", &CrewCardXL::xpTickClip)
        .Field("rankUpClip", &CrewCardXL::rankUpClip)
        .Field("equipClip", &CrewCardXL::equipClip)
        .Field("slotReturnClip", &CrewCardXL::slotReturnClip)
        .Field("effectInterval", &CrewCardXL::effectInterval)
        .Method<&CrewCardXL::Awake>("Awake")
        .Method<&CrewCardXL::OnEnable>("OnEnable")
        .Method<&CrewCardXL::OnDisable>("OnDisable")
        .Method<&CrewCardXL::OnDestroy>("OnDestroy")
        .Method<&CrewCardXL::UpdateUI>("UpdateUI")
        .Method<&CrewCardXL::OnCrewChanged>("OnCrewChanged")
        .Method<&CrewCardXL::SetEquipment>("SetEquipment");
}
}
