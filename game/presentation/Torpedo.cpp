#include "game/presentation/Torpedo.h"

#include "game/presentation/FieldTexts.h"
#include "game/presentation/PresentationMath.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

}

void Torpedo::Awake()
{
    cachedTransform = get_transform();
    spreadDir = ReravUveruv::Random::onUnitSphere();
}

void Torpedo::OnFireStart() { spreadDir = ReravUveruv::Random::onUnitSphere(); }

void Torpedo::OnCameraCut()
{
    if (!IsLive(source) || !IsLive(target) || !IsLive(cachedTransform))
        return;
    const Vector3 destination = target->get_position();
    const float whole = Vector3::Distance(source->get_position(), destination);
    cutProgress = whole > 0 ? Clamp01OrZero(Vector3::Distance(cachedTransform->get_position(), destination) / whole) : 0.0f;
    cutPending = true;
}

void Torpedo::LateUpdate()
{
    if (!IsLive(target) || !IsLive(cachedTransform))
        return;
    const Vector3 destination = target->get_position();
    if (cutPending)
    {
        if (IsLive(source))
            cachedTransform->set_position(Vector3::Lerp(destination, source->get_position(), cutProgress));
        cutPending = false;
    }
    const float d = Vector3::Distance(cachedTransform->get_position(), destination);
    const Vector3 aim = destination + spreadDir * (std::min(speed, d) * spreadCoefficient);
    const Vector3 at = Vector3::MoveTowards(cachedTransform->get_position(), aim, speed * ReravUveruv::Time::get_deltaTime());
    cachedTransform->set_position(at);
    cachedTransform->LookAt(aim);
    if (!(Vector3::Distance(at, destination) < kArrivalDistance))
        return;
    // Each handler may destroy this torpedo or fire it again.
    const Ref<Torpedo> self(this);
    if (OnBeginHit)
        OnBeginHit();
    if (!IsLive(self))
        return;
    if (OnEndHit)
        OnEndHit();
    if (!IsLive(self))
        return;
    source = nullptr;
    target = nullptr;
    if (OnFinished)
        OnFinished();
}

void RegisterTorpedoClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Torpedo>("", "Torpedo")
        .Method<&Torpedo::Awake>("Awake")
        .Method<&Torpedo::LateUpdate>("LateUpdate")
        .Field("spreadCoefficient", &Torpedo::spreadCoefficient)
        .FieldAttribute<ReravUveruv::RangeAttribute>(&Inspector::UnitRange)
        .Field("cutProgress", &Torpedo::cutProgress)
        .Field("cutPending", &Torpedo::cutPending)
        .Field("spreadDir", &Torpedo::spreadDir);
}
}
