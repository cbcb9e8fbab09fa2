#pragma once
// CrewCardXL: the large card of the crew details screen: the full-body picture, name, flavour,
// rarity, the experience bar, every skill with its range, the ship-battle action, the four
// equipment slots and the equipment rank. While bound it turns each Changed of its crew member
// into an animation, told apart by a snapshot diff: an experience gain fills the bar, a level-up
// plays the flourish and the skill increases, an equipped item the increases, a rank-up flies the
// slots into the portrait and raises the level cap. Each increase floats a CrewUpgradeEffect.
// The card holds its crew member weakly; every part is optional.
//
//   card->set_crew(crew);   // binds, fills and takes the baseline snapshot

#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/CrewSnapshot.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Kits/Tween/Tween.h"

#include <array>
#include <memory>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class BattleActionInfo;
class CrewDetailSFX;
class CrewXpSlider;
class EquipmentSlotPrefab;
class RarityDisplay;
class SkillDisplay;
class WebSprite;

// One floating upgrade text: fades in with its particles, then rises and fades out.
class CrewUpgradeEffect final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrewUpgradeEffect, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kInSeconds = 0.2f;
    static constexpr float kOutSeconds = 1.5f;
    static constexpr float kRise = 1.5f;

    ScriptRuntime::Ref<Text::LumitextUI> text;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> group;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> burstParticles, glowParticles;

    // A new instance of the prefab under the parent showing the text, and its float; null without
    // a prefab.
    static std::shared_ptr<Tween::Sequence> Create(const ScriptRuntime::Ref<CrewUpgradeEffect>& prefab,
                                                   const ScriptRuntime::Ref<ReravUveruv::Transform>& parent,
                                                   const ScriptRuntime::String& shown);
    // Stops both particle systems (before the first frame of the effect).
    void Start();
    void Set(const ScriptRuntime::Ref<ReravUveruv::Transform>& parent, const ScriptRuntime::String& shown);
    std::shared_ptr<Tween::Sequence> AnimateFloat();
    void Cleanup();

private:
    void PlayParticles();
};

class CrewCardXL final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrewCardXL, ReravUveruv::ViroZizuvadez)
public:
    template <class T>
    using ArrayOf = ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<T>>>;
    static constexpr int32_t kRankSteps = 10;
    static constexpr float kSlotFlySeconds = 0.25f;
    static constexpr float kBorderFadeSeconds = 0.25f;
    static constexpr float kTickStartPitch = 0.2f;
    static constexpr float kTickEndPitch = 5.0f;
    static constexpr float kTickGlideSeconds = 0.5f;

    ScriptRuntime::Ref<Text::LumitextUI> nameText, flavorText;
    ScriptRuntime::Ref<CrewDetailSFX> detailEffects;
    ScriptRuntime::Ref<CrewXpSlider> xpSlider;
    ScriptRuntime::Ref<WebSprite> fullBodySprite, immortalBadge;
    ArrayOf<SkillDisplay> skillDisplays;
    ArrayOf<ReravUveruv::CanvasGroup> rankPips;
    ScriptRuntime::Ref<RarityDisplay> rarityDisplay;
    ScriptRuntime::Ref<BattleActionInfo> actionInfo;
    ArrayOf<EquipmentSlotPrefab> equipmentSlots;
    ScriptRuntime::Ref<CrewUpgradeEffect> upgradeEffectPrefab;
    ScriptRuntime::Ref<ReravUveruv::Transform> effectsParent;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> xpTickClip, rankUpClip, equipClip, slotReturnClip;
    float effectInterval = 1.0f;

    // Null once the server deleted the crew member; the card keeps its last look.
    ScriptRuntime::Ref<Crew> get_crew() const;
    void set_crew(const ScriptRuntime::Ref<Crew>& value);
    const std::shared_ptr<Tween::Sequence>& get_updateSequence() const { return m_UpdateSequence; }
    const std::shared_ptr<Tween::Sequence>& get_sliderSequence() const { return m_SliderSequence; }
    const std::array<ReravUveruv::Vector3, 4>& get_slotHomePositions() const { return m_SlotHomePositions; }

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    void UpdateUI();
    void OnCrewChanged();
    void SetXPText();
    void SetEquipment();
    void UpdateSkillDisplays();
    void ResetEquipmentSlots();
    void RecordSlotPositions();
    ScriptRuntime::Ref<SkillDisplay> DisplayForSkill(Skill skill) const;
    static ReravUveruv::Color SetStatColor(int32_t type);

    std::shared_ptr<Tween::Sequence> BuildLevelUpSequence();
    std::shared_ptr<Tween::Sequence> BuildEquipmentRankUpSequence();
    void BuildSkillSequence(const std::shared_ptr<Tween::Sequence>& sequence);

    void Cleanup();
    void CleanupUpdateSeq();
    void CleanupSliderSeq();

private:
    void Listen(const ScriptRuntime::Ref<Crew>& crew, bool on);
    void TakeBaseline();
    ScriptRuntime::Ref<Diff> DiffOf();
    // The slider's fill to the crew member's level, ending with the experience text.
    std::shared_ptr<Tween::Sequence> AnimateSlider(const Crew& crew);
    ReravUveruv::Vector3 PortraitTarget() const;

    ScriptRuntime::WeakRef<Crew> m_Crew;
    ScriptRuntime::WeakRef<Crew> m_Listened; // the crew member whose Changed reaches the card
    ScriptRuntime::Ref<Diff> m_Diff;
    std::shared_ptr<Tween::Sequence> m_UpdateSequence;
    std::shared_ptr<Tween::Sequence> m_SliderSequence;
    std::array<ReravUveruv::Vector3, 4> m_SlotHomePositions{};
    ScriptRuntime::Ref<ReravUveruv::RectTransform> m_PanelRect;
    ScriptRuntime::Ref<ReravUveruv::Camera> m_UICamera;
    bool m_Listening = false;
    bool m_Bound = false; // a crew member was bound (it may since have been deleted)
};

void RegisterCrewCardXLClasses(ScriptRuntime::ImageBuilder& image);
}
