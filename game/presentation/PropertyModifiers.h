#pragma once
// Several effects pushing one float property at once. A PropertyModifier component keeps, per
// property key, the property's base value and a stack of modifiers, combines them by the entry's
// rule (0 cumulative: (base + adds) x multiplies, 1 greatest, 2 least) and writes the result back
// through the entry's setter. PropertyModifierTweener animates one modifier: a punch (jump to a
// value and ease back to the base) or an in-out (ease to a peak and back).
//
//   PropertyModifierTweener::Punch(camera->get_transform(), "shake", getter, setter,
//                                  PropertyEntry::kGreatest, 3.0f, 0.8f, Tween::Ease::Linear);

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
class PropertyEntry;

class Modifier
{
public:
    static constexpr int32_t kAdd = 0;
    static constexpr int32_t kMultiply = 1;

    // Sets the value through its setter, so the entry refreshes.
    Modifier(const std::shared_ptr<PropertyEntry>& entry, int32_t mode, float value);

    int32_t get_mode() const { return m_Mode; }
    void set_mode(int32_t value);
    float get_modifierValue() const { return m_Value; }
    void set_modifierValue(float value);

    void EvaluateCumulative(float& v) const;
    void EvaluateGreatest(float& v) const;
    void EvaluateLeast(float& v) const;

private:
    void RefreshEntry() const;
    std::weak_ptr<PropertyEntry> m_Entry;
    int32_t m_Mode = kAdd;
    float m_Value = 0;
};

class PropertyEntry : public std::enable_shared_from_this<PropertyEntry>
{
public:
    using Getter = std::function<float()>;
    using Setter = std::function<void(float)>;
    static constexpr int32_t kCumulative = 0;
    static constexpr int32_t kGreatest = 1;
    static constexpr int32_t kLeast = 2;

    // Reads the base value once through the getter.
    PropertyEntry(Getter getter, Setter setter, int32_t mode);

    Setter setter;
    std::vector<std::shared_ptr<Modifier>> modifiers;
    int32_t mode = kCumulative;
    float initialValue = 0;
    Getter getter;

    // Combines the base and the modifiers by the mode and writes the result.
    void Refresh();
    // Adds go to the front, any other mode to the end; the new modifier shows at the next refresh.
    std::shared_ptr<Modifier> AddModifier(int32_t modifierMode, float value);
    // Does not refresh.
    void RemoveModifier(const std::shared_ptr<Modifier>& m);
};

class PropertyModifier final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PropertyModifier, ReravUveruv::ViroZizuvadez)
public:
    std::map<std::string, std::shared_ptr<PropertyEntry>> entries;

    // The key's entry; an existing one keeps its own getter, setter, mode and base value.
    std::shared_ptr<PropertyEntry> FindOrCreate(const std::string& key, PropertyEntry::Getter getter,
                                                PropertyEntry::Setter setter, int32_t mode);
};

class PropertyModifierTweener : public std::enable_shared_from_this<PropertyModifierTweener>
{
public:
    // The entry of key on the target's PropertyModifier, added when missing. No entry without a
    // live target.
    PropertyModifierTweener(const ScriptRuntime::Ref<ReravUveruv::Transform>& target, const std::string& key,
                            PropertyEntry::Getter getter, PropertyEntry::Setter setter, int32_t mode);

    std::shared_ptr<PropertyEntry> entry;
    std::weak_ptr<Tween::TweenBase> tween;

    // Refused (none) when a greatest entry's live value is not below the value, a least entry's is
    // not above it, or the entry's mode is unknown. Otherwise an add modifier at the value tweens
    // back to the base and is removed when the tween ends.
    static Tween::TweenRef Punch(const ScriptRuntime::Ref<ReravUveruv::Transform>& target, const std::string& key,
                                 PropertyEntry::Getter getter, PropertyEntry::Setter setter, int32_t mode, float value,
                                 float duration, Tween::Ease ease);
    // A modifier of modifierMode at its neutral value eases to the peak and back over duration
    // each way; removed when the sequence ends.
    static std::shared_ptr<Tween::Sequence> InOut(const ScriptRuntime::Ref<ReravUveruv::Transform>& target,
                                                  const std::string& key, PropertyEntry::Getter getter,
                                                  PropertyEntry::Setter setter, int32_t mode, float peak, float duration,
                                                  Tween::Ease easeIn, Tween::Ease easeOut, int32_t modifierMode);
    // Removes m from the entry and forgets entry and tween.
    void Clear(const std::shared_ptr<Modifier>& m);

    // Modifiers being tweened now, across every tweener (tests).
    static int32_t ActiveCount();

private:
    Tween::TweenRef DoPunch(float value, float duration, Tween::Ease ease);
    std::shared_ptr<Tween::Sequence> DoInOut(float peak, float duration, Tween::Ease easeIn, Tween::Ease easeOut,
                                             int32_t modifierMode);
    std::function<bool()> m_Alive;
};

void RegisterPropertyModifierClasses(ScriptRuntime::ImageBuilder& image);
}
