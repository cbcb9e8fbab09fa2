// The kit's shortcuts: tweens of engine and UI properties, each bound to its target's front by a
// weak reference and checked alive before every write.
#include "Kits/Tween/Tween.h"

#include "Platform/ScriptRuntime/ScriptingBlocks.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Transform.h"

#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Slider.h"

#include <type_traits>

namespace Tween
{
using namespace ReravUveruv;
using ScriptRuntime::Ref;
using ScriptRuntime::WeakRef;

namespace
{
// Captureless accessors become plain functions of the target (no closure on the heap); accessors
// that capture (a material's property name) are kept in closures.
template <class V, class T, class Get, class Set>
std::shared_ptr<Tweener<V>> Bind(const Ref<T>& target, V end, float duration, [[maybe_unused]] Get get, [[maybe_unused]] Set set)
{
    std::shared_ptr<Tweener<V>> tween;
    if constexpr (std::is_empty_v<Get> && std::is_default_constructible_v<Get> && std::is_empty_v<Set> &&
                  std::is_default_constructible_v<Set>)
    {
        const typename Tweener<V>::Reader read = [](Object& object) -> V { return Get{}(static_cast<T&>(object)); };
        const typename Tweener<V>::Writer write = [](Object& object, V value) { Set{}(static_cast<T&>(object), value); };
        tween = std::allocate_shared<Tweener<V>>(ScriptRuntime::BlockAllocator<Tweener<V>>(), static_cast<Object*>(target.Get()), read,
                                                 write, end, duration);
    }
    else
    {
        WeakRef<T> weak(target);
        tween = std::allocate_shared<Tweener<V>>(ScriptRuntime::BlockAllocator<Tweener<V>>(), [weak, get] { return get(*weak.Lock()); },
                                                 [weak, set](V value) { set(*weak.Lock(), value); }, end, duration,
                                                 Tweens::IdOf(target.Get()), Tweens::AliveCheck(target));
    }
    Track(tween);
    return tween;
}
}

std::shared_ptr<Tweener<float>> Tweens::Fade(const Ref<CanvasGroup>& group, float end, float duration)
{
    return Bind<float>(group, end, duration, [](CanvasGroup& g) { return g.get_alpha(); }, [](CanvasGroup& g, float v) { g.set_alpha(v); });
}

std::shared_ptr<Tweener<Color>> Tweens::Color(const Ref<UI::Graphic>& graphic, ReravUveruv::Color end, float duration)
{
    return Bind<ReravUveruv::Color>(graphic, end, duration, [](UI::Graphic& g) { return g.get_color(); },
                                    [](UI::Graphic& g, ReravUveruv::Color v) { g.set_color(v); });
}

std::shared_ptr<Tweener<float>> Tweens::Fade(const Ref<UI::Graphic>& graphic, float end, float duration)
{
    return Bind<float>(graphic, end, duration, [](UI::Graphic& g) { return g.get_color().a; },
                       [](UI::Graphic& g, float v) {
                           ReravUveruv::Color color = g.get_color();
                           color.a = v;
                           g.set_color(color);
                       });
}

std::shared_ptr<Tweener<Vector3>> Tweens::Move(const Ref<Transform>& transform, Vector3 end, float duration)
{
    return Bind<Vector3>(transform, end, duration, [](Transform& t) { return t.get_position(); }, [](Transform& t, Vector3 v) { t.set_position(v); });
}

std::shared_ptr<Tweener<Vector3>> Tweens::LocalMove(const Ref<Transform>& transform, Vector3 end, float duration)
{
    return Bind<Vector3>(transform, end, duration, [](Transform& t) { return t.get_localPosition(); },
                         [](Transform& t, Vector3 v) { t.set_localPosition(v); });
}

std::shared_ptr<Tweener<Vector3>> Tweens::Scale(const Ref<Transform>& transform, Vector3 end, float duration)
{
    return Bind<Vector3>(transform, end, duration, [](Transform& t) { return t.get_localScale(); },
                         [](Transform& t, Vector3 v) { t.set_localScale(v); });
}

std::shared_ptr<Tweener<Vector3>> Tweens::Rotate(const Ref<Transform>& transform, Vector3 end, float duration)
{
    return Bind<Vector3>(transform, end, duration, [](Transform& t) { return t.get_eulerAngles(); },
                         [](Transform& t, Vector3 v) { t.set_eulerAngles(v); });
}

std::shared_ptr<Tweener<Vector2>> Tweens::Pivot(const Ref<RectTransform>& rectTransform, Vector2 end, float duration)
{
    return Bind<Vector2>(rectTransform, end, duration, [](RectTransform& t) { return t.get_pivot(); },
                         [](RectTransform& t, Vector2 v) { t.set_pivot(v); });
}

std::shared_ptr<Tweener<Vector3>> Tweens::PunchPosition(const Ref<Transform>& transform, Vector3 punch, float duration, int32_t vibrato,
                                                  float elasticity)
{
    auto tween = LocalMove(transform, Vector3(), duration);
    // The swing is relative to the start, known when the tween begins.
    tween->SetPunchSettings({punch, vibrato, elasticity}).SetPunchShape();
    return tween;
}

std::shared_ptr<Tweener<Vector3>> Tweens::PunchScale(const Ref<Transform>& transform, Vector3 punch, float duration, int32_t vibrato,
                                                  float elasticity)
{
    auto tween = Scale(transform, Vector3(), duration);
    // The swing is relative to the start, known when the tween begins.
    tween->SetPunchSettings({punch, vibrato, elasticity}).SetPunchShape();
    return tween;
}

std::shared_ptr<Tweener<Vector3>> Tweens::ShakePosition(const Ref<Transform>& transform, Vector3 strength, float duration, int32_t vibrato,
                                                       float randomness)
{
    auto tween = LocalMove(transform, Vector3(), duration);
    tween->SetShakeShape(strength, vibrato, randomness);
    return tween;
}

std::shared_ptr<Tweener<ReravUveruv::Color>> Tweens::MaterialColor(const Ref<Material>& material, const std::string& property,
                                                                   ReravUveruv::Color end, float duration)
{
    const ScriptRuntime::String name(property);
    return Bind<ReravUveruv::Color>(material, end, duration, [name](Material& m) { return m.GetColor(name); },
                                    [name](Material& m, ReravUveruv::Color v) { m.SetColor(name, v); });
}

std::shared_ptr<Tweener<float>> Tweens::MaterialFloat(const Ref<Material>& material, const std::string& property, float end, float duration)
{
    const ScriptRuntime::String name(property);
    return Bind<float>(material, end, duration, [name](Material& m) { return m.GetFloat(name); },
                       [name](Material& m, float v) { m.SetFloat(name, v); });
}

std::shared_ptr<Tweener<float>> Tweens::Value(const Ref<UI::Slider>& slider, float end, float duration)
{
    return Bind<float>(slider, end, duration, [](UI::Slider& s) { return s.get_value(); }, [](UI::Slider& s, float v) { s.set_value(v); });
}

std::shared_ptr<Tweener<ReravUveruv::Color>> Tweens::BackgroundColor(const Ref<Camera>& camera, ReravUveruv::Color end, float duration)
{
    return Bind<ReravUveruv::Color>(camera, end, duration, [](Camera& c) { return c.get_backgroundColor(); },
                                    [](Camera& c, ReravUveruv::Color v) { c.set_backgroundColor(v); });
}
}
