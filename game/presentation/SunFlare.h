#pragma once
// The sun's lens flare, moved and faded by the space camera's distance from the sun: it stays at
// the sun up to the near distance, then slides towards the camera over the travel range (to center
// of the way at its end), and shows from the fade start, reaching its strength at Start over the
// fade range. It lives under the space world's object, which the space scene's registration
// installs (SetSpaceWorld).

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Kits/LensFlare/LensFlare.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
class SunFlare final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SunFlare, ReravUveruv::ViroZizuvadez)
public:
    using WorldLookup = ScriptRuntime::Ref<ReravUveruv::Transform> (*)();

    ScriptRuntime::Ref<LensFlare::ProFlare> flare;
    float nearDistance = 1000;
    float travelRange = 40000;
    float center = 0.9f;
    float fadeStart = 1500;
    float fadeRange = 5000;
    float distance = 0;
    float initialStrength = 0;

    // The space world's transform, or null when there is none.
    static void SetSpaceWorld(WorldLookup lookup);

    void Start();
    // Needs the space camera, the sun and the flare.
    void LateUpdate();
    void OnDestroy();

    // Where the flare sits and how strong it shows at camera-to-sun distance d.
    float TravelFraction(float d) const;
    float StrengthAt(float d) const;
};

void RegisterSunFlareClasses(ScriptRuntime::ImageBuilder& image);
}
