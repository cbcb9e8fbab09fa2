#include "game/presentation/SunFlare.h"

#include "game/presentation/FieldTexts.h"
#include "game/presentation/PresentationMath.h"
#include "game/presentation/SpaceCamera.h"
#include "game/presentation/SunAndScan.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

SunFlare::WorldLookup& SpaceWorldLookup()
{
    static SunFlare::WorldLookup lookup = nullptr;
    return lookup;
}

}

void SunFlare::SetSpaceWorld(WorldLookup lookup) { SpaceWorldLookup() = lookup; }

void SunFlare::Start()
{
    if (IsLive(flare))
        initialStrength = flare->brightness;
}

float SunFlare::TravelFraction(float d) const { return Clamp01OrZero(std::max(0.0f, d - nearDistance) / travelRange); }

float SunFlare::StrengthAt(float d) const { return initialStrength * Clamp01OrZero((d - fadeStart) / fadeRange); }

void SunFlare::LateUpdate()
{
    if (!SpaceCamera::get_exists() || !SunLight::get_exists() || !IsLive(flare))
        return;
    const Ref<ReravUveruv::Transform> flareTransform = flare->get_transform();
    if (const WorldLookup lookup = SpaceWorldLookup())
        if (const Ref<ReravUveruv::Transform> world = lookup(); IsLive(world) && flareTransform->get_parent().Get() != world.Get())
            flareTransform->set_parent(world);
    const Vector3 sun = SunLight::get_instance()->get_transform()->get_position();
    const Vector3 camera = SpaceCamera::get_instance()->get_transform()->get_position();
    distance = Vector3::Distance(sun, camera);
    flareTransform->set_position(Vector3::Lerp(sun, camera, TravelFraction(distance) * center));
    flare->brightness = StrengthAt(distance);
}

void SunFlare::OnDestroy()
{
    if (IsLive(flare))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(flare->get_gameObject().Get()));
}

void RegisterSunFlareClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SunFlare>("", "SunFlare")
        .Messages()
        .Field("flare", &SunFlare::flare)
        .Field("nearDistance", &SunFlare::nearDistance)
        .Field("travelRange", &SunFlare::travelRange)
        .Field("center", &SunFlare::center)
        .FieldAttribute<ReravUveruv::RangeAttribute>(&Inspector::UnitRange)
        .Field("fadeStart", &SunFlare::fadeStart)
        .Field("fadeRange", &SunFlare::fadeRange)
        .Field("distance", &SunFlare::distance)
        .Field("initialStrength", &SunFlare::initialStrength);
}
}
