#include "game/presentation/CameraEffects.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/Tween/Tween.h"
#include "Runtime/ScriptApi/Transform.h"

#include <map>
#include <memory>
#include <utility>

namespace Game
{
namespace
{
struct Running
{
    std::shared_ptr<Tween::Tweener<float>> tween;
    float rest = 0;
};

std::map<std::pair<int32_t, std::string>, Running>& Punches()
{
    static std::map<std::pair<int32_t, std::string>, Running> punches;
    return punches;
}
}

void CameraLerp::CalculateZOffset(const ScriptRuntime::Ref<ReravUveruv::Component>& model)
{
    zOffset = 0;
    if (!model)
        return;
    zOffset = ReravUveruv::Vector3::Distance(get_transform()->get_position(), model->get_transform()->get_position());
}

bool PropertyModifierTweener::Punch(const ScriptRuntime::Ref<ReravUveruv::Object>& target, const std::string& property,
                                    Getter getter, Setter setter, int32_t mode, float amount, float duration, int32_t ease)
{
    if (!target || !getter || !setter)
        return false;
    const std::pair<int32_t, std::string> key(target->GetInstanceID(), property);
    auto& punches = Punches();
    float rest = getter();
    if (const auto found = punches.find(key); found != punches.end())
    {
        rest = found->second.rest;
        const std::shared_ptr<Tween::Tweener<float>> running = found->second.tween;
        punches.erase(found);
        if (running)
            running->Kill(false);
        setter(rest);
    }
    if ((mode == 1 && !(amount > rest)) || (mode == 2 && !(amount < rest)))
        return false;
    const auto modifier = std::make_shared<float>(amount);
    setter(rest + amount);
    const int32_t targetId = target->GetInstanceID();
    Running entry;
    entry.rest = rest;
    entry.tween = Tween::Tweens::To([modifier] { return *modifier; },
                                    [modifier, setter, rest](float value) {
                                        *modifier = value;
                                        setter(rest + value);
                                    },
                                    0.0f, duration, targetId);
    entry.tween->SetEase(ease);
    entry.tween->OnComplete([key] { Punches().erase(key); });
    punches[key] = std::move(entry);
    return true;
}

int32_t PropertyModifierTweener::ActiveCount() { return int32_t(Punches().size()); }

void RegisterCameraEffectClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CameraLerp>("", "CameraLerp").Field("zOffset", &CameraLerp::zOffset);
}
}
