#include "game/presentation/PropertyModifiers.h"

#include "game/util/Extensions.h"
#include "game/util/Liveness.h"

#include <algorithm>
#include <utility>

namespace Game
{
namespace
{
int32_t& ActiveModifiers()
{
    static int32_t count = 0;
    return count;
}
}

// [SECTION] Modifier

Modifier::Modifier(const std::shared_ptr<PropertyEntry>& entry, int32_t mode, float value) : m_Entry(entry), m_Mode(mode)
{
    set_modifierValue(value);
}

void Modifier::set_mode(int32_t value)
{
    m_Mode = value;
    RefreshEntry();
}

void Modifier::set_modifierValue(float value)
{
    m_Value = value;
    RefreshEntry();
}

void Modifier::RefreshEntry() const
{
    if (const std::shared_ptr<PropertyEntry> entry = m_Entry.lock())
        entry->Refresh();
}

void Modifier::EvaluateCumulative(float& v) const
{
    if (m_Mode == kMultiply)
        v *= m_Value;
    else if (m_Mode == kAdd)
        v += m_Value;
}

void Modifier::EvaluateGreatest(float& v) const
{
    if (m_Value > v)
        v = m_Value;
}

void Modifier::EvaluateLeast(float& v) const
{
    if (m_Value < v)
        v = m_Value;
}

// [SECTION] PropertyEntry

PropertyEntry::PropertyEntry(Getter get, Setter set, int32_t entryMode)
    : setter(std::move(set)), mode(entryMode), initialValue(get ? get() : 0.0f), getter(std::move(get))
{
}

void PropertyEntry::Refresh()
{
    float v = initialValue;
    // The evaluations call nothing outside; only the setter, after the walk, may change the list.
    for (const std::shared_ptr<Modifier>& m : modifiers)
    {
        if (mode == kCumulative)
            m->EvaluateCumulative(v);
        else if (mode == kGreatest)
            m->EvaluateGreatest(v);
        else if (mode == kLeast)
            m->EvaluateLeast(v);
    }
    if (setter)
        setter(v);
}

std::shared_ptr<Modifier> PropertyEntry::AddModifier(int32_t modifierMode, float value)
{
    auto m = std::make_shared<Modifier>(shared_from_this(), modifierMode, value);
    if (modifierMode == Modifier::kAdd)
        modifiers.insert(modifiers.begin(), m);
    else
        modifiers.push_back(m);
    return m;
}

void PropertyEntry::RemoveModifier(const std::shared_ptr<Modifier>& m)
{
    if (const auto found = std::find(modifiers.begin(), modifiers.end(), m); found != modifiers.end())
        modifiers.erase(found);
}

// [SECTION] PropertyModifier

std::shared_ptr<PropertyEntry> PropertyModifier::FindOrCreate(const std::string& key, PropertyEntry::Getter getter,
                                                             PropertyEntry::Setter setter, int32_t mode)
{
    if (const auto found = entries.find(key); found != entries.end())
        return found->second;
    auto entry = std::make_shared<PropertyEntry>(std::move(getter), std::move(setter), mode);
    entries[key] = entry;
    return entry;
}

// [SECTION] PropertyModifierTweener

PropertyModifierTweener::PropertyModifierTweener(const ScriptRuntime::Ref<ReravUveruv::Transform>& target, const std::string& key,
                                                 PropertyEntry::Getter getter, PropertyEntry::Setter setter, int32_t mode)
{
    if (!IsLive(target))
        return;
    const ScriptRuntime::Ref<PropertyModifier> modifier = TransformExtensions::FindOrCreate<PropertyModifier>(target);
    // Its Awake may have destroyed it or the target.
    if (!IsLive(modifier))
        return;
    entry = modifier->FindOrCreate(key, std::move(getter), std::move(setter), mode);
    const ScriptRuntime::WeakRef<PropertyModifier> weak(modifier);
    m_Alive = [weak] { return IsLive(weak.Lock()); };
}

Tween::TweenRef PropertyModifierTweener::Punch(const ScriptRuntime::Ref<ReravUveruv::Transform>& target, const std::string& key,
                                               PropertyEntry::Getter getter, PropertyEntry::Setter setter, int32_t mode, float value,
                                               float duration, Tween::Ease ease)
{
    const auto tweener = std::make_shared<PropertyModifierTweener>(target, key, std::move(getter), std::move(setter), mode);
    return tweener->DoPunch(value, duration, ease);
}

std::shared_ptr<Tween::Sequence> PropertyModifierTweener::InOut(const ScriptRuntime::Ref<ReravUveruv::Transform>& target,
                                                                const std::string& key, PropertyEntry::Getter getter,
                                                                PropertyEntry::Setter setter, int32_t mode, float peak,
                                                                float duration, Tween::Ease easeIn, Tween::Ease easeOut,
                                                                int32_t modifierMode)
{
    const auto tweener = std::make_shared<PropertyModifierTweener>(target, key, std::move(getter), std::move(setter), mode);
    return tweener->DoInOut(peak, duration, easeIn, easeOut, modifierMode);
}

Tween::TweenRef PropertyModifierTweener::DoPunch(float value, float duration, Tween::Ease ease)
{
    if (!entry || !entry->getter)
        return nullptr;
    const float current = entry->getter();
    const int32_t mode = entry->mode;
    if ((mode == PropertyEntry::kGreatest && !(value > current)) || (mode == PropertyEntry::kLeast && !(value < current)) ||
        (mode != PropertyEntry::kCumulative && mode != PropertyEntry::kGreatest && mode != PropertyEntry::kLeast))
        return nullptr;
    const std::shared_ptr<Modifier> m = entry->AddModifier(Modifier::kAdd, value);
    ++ActiveModifiers();
    const std::shared_ptr<PropertyModifierTweener> self = shared_from_this();
    const std::shared_ptr<Tween::Tweener<float>> made = Tween::Tweens::To(
        [m] { return m->get_modifierValue(); }, [m](float v) { m->set_modifierValue(v); }, entry->initialValue, duration, 0,
        m_Alive);
    made->SetEase(ease);
    made->OnComplete([self, m] { self->Clear(m); });
    made->OnKill([self, m] { self->Clear(m); });
    tween = made;
    // The property takes the punch now, not at the tween's first step.
    m->set_modifierValue(value);
    return made;
}

std::shared_ptr<Tween::Sequence> PropertyModifierTweener::DoInOut(float peak, float duration, Tween::Ease easeIn, Tween::Ease easeOut,
                                                                  int32_t modifierMode)
{
    if (!entry)
        return nullptr;
    const float neutral = modifierMode == Modifier::kAdd ? 0.0f : 1.0f;
    const std::shared_ptr<Modifier> m = entry->AddModifier(modifierMode, neutral);
    ++ActiveModifiers();
    const auto get = [m] { return m->get_modifierValue(); };
    const auto set = [m](float v) { m->set_modifierValue(v); };
    const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
    const std::shared_ptr<Tween::Tweener<float>> in = Tween::Tweens::To(get, set, peak, duration, 0, m_Alive);
    in->SetEase(easeIn);
    const std::shared_ptr<Tween::Tweener<float>> out = Tween::Tweens::To(get, set, neutral, duration, 0, m_Alive);
    out->SetEase(easeOut);
    sequence->Append(in);
    sequence->Append(out);
    const std::shared_ptr<PropertyModifierTweener> self = shared_from_this();
    sequence->OnComplete([self, m] { self->Clear(m); });
    sequence->OnKill([self, m] { self->Clear(m); });
    tween = sequence;
    return sequence;
}

void PropertyModifierTweener::Clear(const std::shared_ptr<Modifier>& m)
{
    if (entry)
    {
        entry->RemoveModifier(m);
        --ActiveModifiers();
    }
    entry = nullptr;
    tween.reset();
}

int32_t PropertyModifierTweener::ActiveCount() { return ActiveModifiers(); }

void RegisterPropertyModifierClasses(ScriptRuntime::ImageBuilder& image) { image.Class<PropertyModifier>("", "PropertyModifier"); }
}
