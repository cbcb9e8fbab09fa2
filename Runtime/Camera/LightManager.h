#pragma once
// LightManager: the registry of every light that is enabled on an active game object, an intrusive
// list in insertion order. LightHooks: how lights reach the halo and flare managers and the render
// settings; every hook is optional and a missing one does nothing. Main thread only.

#include "Runtime/Containers/List.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Light;

class LightManager
{
public:
    typedef List<Light> Lights;

    LightManager() = default;
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Appends the light (unlinking it first when linked).
    void AddLight(Light* light);
    // Unlinks the light; nothing when it is not linked.
    void RemoveLight(Light* light);

    Lights& GetAllLights() { return m_Lights; }

    // Create and destroy the one registry (the render settings call them).
    static void InitializeClass();
    static void CleanupClass();

private:
    Lights m_Lights;
};

// The registry; InitializeClass must have run.
LightManager& GetLightManager();
LightManager* GetLightManagerPtr();

struct LightHooks
{
    // Halo manager: a new halo handle (0 = none), its update, its removal.
    int (*addHalo)() = nullptr;
    void (*updateHalo)(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layerMask,
                       Light* light) = nullptr;
    void (*deleteHalo)(int handle, Light* light) = nullptr;
    // Flare manager: a new flare handle (-1 = none), its update, its removal.
    int (*addFlare)() = nullptr;
    void (*updateFlare)(int handle, int flareInstanceID, const Vector3f& position, bool directional, float strength,
                        const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoreLayers) = nullptr;
    void (*deleteFlare)(int handle) = nullptr;
    // Render settings: halo strength, flare strength, flare fade speed.
    float (*haloStrength)() = nullptr;
    float (*flareStrength)() = nullptr;
    float (*flareFadeSpeed)() = nullptr;
};

const LightHooks& GetLightHooks();
void SetLightHooks(const LightHooks& hooks);
