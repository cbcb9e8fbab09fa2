#pragma once
// SkillDisplay: one skill's icon, localised name, value and, where the prefab has the texts, the
// proficiency range. Value, MaxProficiency and MinProficiency start at -1 so the first write always
// shows; an equal value writes nothing. AnimateValueTo runs the changed numbers 0.3 s apart (value,
// then maximum, then minimum), each with a colour and size pulse of the value text.
//
//   display->Set(Skill::Research, skillValue);
//   display->AnimateValueTo(next, 0.5f);

#include "game/features/crew/CrewRecords.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Sprite.h"

#include "Kits/Tween/Tween.h"

#include <functional>
#include <memory>

namespace Game
{
class SkillDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SkillDisplay, ReravUveruv::ViroZizuvadez)
public:
    // Between the starts of the value's, the maximum's and the minimum's animation.
    static constexpr float kStagger = 0.3f;
    static constexpr float kPulseSeconds = 0.3f;
    static constexpr float kPulseScale = 2.0f;

    ScriptRuntime::Ref<ReravUveruv::UI::Image> icon;
    ScriptRuntime::Ref<Text::LumitextUI> valueText, nameText, maxText, minText;
    // Parallel: the skill (its number) and its sprite.
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> skillIcons;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Sprite>>> skillSprites;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> particles;
    bool useFullSkillString = false;

    Skill skill = Skill::None;

    int32_t get_Value() const { return m_Value; }
    void set_Value(int32_t value);
    int32_t get_MaxProficiency() const { return m_Max; }
    void set_MaxProficiency(int32_t value);
    int32_t get_MinProficiency() const { return m_Min; }
    void set_MinProficiency(int32_t value);

    void Set(Skill shown);
    void Set(Skill shown, int32_t value);
    // Truncated toward zero.
    void Set(Skill shown, float value);
    // The core, max and min; a null value shows 0 and leaves the range texts.
    void Set(Skill shown, const ScriptRuntime::Ref<SkillValue>& value);
    // core + (min + max) / 2 in integers; the range texts are not touched.
    void SetAsCoreAndProfAvg(const ScriptRuntime::Ref<SkillValue>& value, Skill shown);
    void SetProficiency(const ScriptRuntime::Ref<Crew>& crew, const ScriptRuntime::Ref<SkillValue>& value);
    bool HasProficiencyDisplay() const { return maxText || minText; }
    // None when the skill is not listed.
    ScriptRuntime::Ref<ReravUveruv::Sprite> SpriteForSkill(Skill shown) const;
    void SetParticlePlay();

    std::shared_ptr<Tween::Sequence> AnimateValueTo(int32_t value, int32_t max, int32_t min, float duration);
    std::shared_ptr<Tween::Sequence> AnimateValueTo(const ScriptRuntime::Ref<SkillValue>& value, float duration);
    std::shared_ptr<Tween::Sequence> AnimateValueTo(int32_t value, float duration);

private:
    void SetNameAndIcon();
    void UpdateIcon();
    std::shared_ptr<Tween::Sequence> AnimateValue(std::function<int32_t(SkillDisplay&)> getter,
                                                  std::function<void(SkillDisplay&, int32_t)> setter,
                                                  const ScriptRuntime::Ref<Text::LumitextUI>& text, int32_t target, float duration);

    int32_t m_Value = -1;
    int32_t m_Max = -1;
    int32_t m_Min = -1;
};

void RegisterSkillDisplayClasses(ScriptRuntime::ImageBuilder& image);
}
