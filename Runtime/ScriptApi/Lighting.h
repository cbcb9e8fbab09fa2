#pragma once
// ReravUveruv.Light, LineRenderer.SetPosition, ReflectionProbe and RenderSettings: small fronts of
// the engine's lights, line renderer, reflection probes and render settings. Every member is an
// internal call.

#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/RenderTexture.h"

namespace ReravUveruv
{
enum class LightType : int32_t
{
    Spot = 0,
    Directional = 1,
    Point = 2,
    Area = 3,
};

class Light : public Behaviour
{
    KORVO_SCRIPT_CLASS(Light, Behaviour)
public:
    LightType get_type();
    void set_type(LightType type);
    Color get_color();
    void set_color(Color color);
    float get_intensity();
    void set_intensity(float intensity);
    float get_range();
    // Negative (or not a number) stores 0; the light gets light data of its own first.
    void set_range(float range);
};

class LineRenderer : public Renderer
{
    KORVO_SCRIPT_CLASS(LineRenderer, Renderer)
public:
    void SetPosition(int32_t index, Vector3 position);
};

namespace Rendering
{
enum class ReflectionProbeClearFlags : int32_t
{
    Skybox = 1,
    SolidColor = 2,
};
enum class ReflectionProbeMode : int32_t
{
    Baked = 0,
    Realtime = 1,
    Custom = 2,
};
enum class ReflectionProbeRefreshMode : int32_t
{
    OnAwake = 0,
    EveryFrame = 1,
    ViaScripting = 2,
};
enum class ReflectionProbeTimeSlicingMode : int32_t
{
    AllFacesAtOnce = 0,
    IndividualFaces = 1,
    NoTimeSlicing = 2,
};
}

class ReflectionProbe : public Behaviour
{
    KORVO_SCRIPT_CLASS(ReflectionProbe, Behaviour)
public:
    void set_hdr(bool value);
    void set_nearClipPlane(float value);
    void set_farClipPlane(float value);
    void set_resolution(int32_t value);
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    void set_clearFlags(Rendering::ReflectionProbeClearFlags value);
    void set_backgroundColor(Color value);
    void set_mode(Rendering::ReflectionProbeMode value);
    void set_refreshMode(Rendering::ReflectionProbeRefreshMode value);
    void set_timeSlicingMode(Rendering::ReflectionProbeTimeSlicingMode value);
    // Schedules a render with the probe's own time slicing into target (null: the probe's own
    // texture); the render ID, that of the render under way while one is.
    int32_t RenderProbe(Ref<RenderTexture> target);
    int32_t RenderProbe() { return RenderProbe(nullptr); }
};

class RenderSettings : public Object
{
    KORVO_SCRIPT_CLASS(RenderSettings, Object)
public:
    // Sets the ambient sky colour.
    static void set_ambientLight(Color color);
    static Ref<Material> get_skybox();
    // A null or destroyed material clears the skybox material.
    static void set_skybox(Ref<Material> material);
    // The scene's fog: on or off, colour, density and the linear fog's start distance (each
    // applied at once).
    static bool get_fog();
    static void set_fog(bool value);
    static Color get_fogColor();
    static void set_fogColor(Color color);
    static float get_fogDensity();
    static void set_fogDensity(float value);
    static float get_fogStartDistance();
    static void set_fogStartDistance(float value);
};

void RegisterLightingClasses(ScriptRuntime::ImageBuilder& image);
}
