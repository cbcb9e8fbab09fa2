#pragma once
// The rendering values and handles of the engine image that the engine hands over as they are: one
// level of a LODGroup, the description of a procedural material's input, and in
// ReravUveruv.Rendering the command buffer handle, the reflection probe blend record and order-2
// spherical harmonics. The engine's conversions are Runtime/Export/Graphics/RenderingValueInternalCalls.h.
// Pointer-sized fields are 8 bytes on 64-bit targets; the offsets below are those of the C++ structs.

#include "Runtime/ScriptApi/Renderer.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstddef>
#include <cstdint>

namespace ReravUveruv
{
// One level of detail: the fraction of the screen height below which it stops showing, the fraction
// of its height range that fades, and the renderers that draw it (null elements allowed).
struct LOD
{
    float screenRelativeHeight;
    float fadeTransitionWidth;
    Ref<Array<Ref<Renderer>>> renderers;
};
static_assert(offsetof(LOD, renderers) == 8, "two floats, then the array reference");

// One input of a procedural material as a script reads it: its names, its kind (7 an enumeration, 8
// a texture), its range when it clamps to one, its step, the labels of its components and the
// enumeration's items (values and texts at the same index).
class ProceduralPropertyDescription : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ProceduralPropertyDescription, ScriptingObject)
public:
    String name;
    String label;
    String group;
    int32_t type;
    bool hasRange;
    float minimum;
    float maximum;
    float step;
    Ref<Array<String>> componentLabels;
    Ref<Array<int32_t>> enumValues;
    Ref<Array<String>> enumTexts;
};

namespace Rendering
{
// The script handle of an engine rendering command buffer: m_Ptr holds one reference to it, taken
// by the script-level constructor (a new, empty buffer) and given back by Dispose or the finaliser.
// After Dispose every call but Dispose raises NullReferenceException "GetRef".
class CommandBuffer : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CommandBuffer, ScriptingObject)
public:
    void* m_Ptr;

    void Init();
    ~CommandBuffer() override;
    void Dispose();
    // The name the engine's messages show.
    String get_name();
    void set_name(String value);
};

// One candidate reflection probe of a renderer: the probe's lookup index, its weight and its
// importance, as the engine's record holds them.
struct ReflectionProbeBlendInfo
{
    uint32_t probeIndex;
    float weight;
    int32_t importance;
};
static_assert(sizeof(ReflectionProbeBlendInfo) == 12, "the engine record's layout");

// Order-2 spherical harmonics: 27 floats, nine coefficients per colour channel, red, green, blue;
// coefficient i of channel c is sh<9c + i>.
#define KORVO_SH_COEFFICIENTS(X)                                                                       \
    X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) \
    X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26)
struct SphericalHarmonicsL2
{
#define KORVO_SH_FIELD(i) float sh##i;
    KORVO_SH_COEFFICIENTS(KORVO_SH_FIELD)
#undef KORVO_SH_FIELD
};
static_assert(sizeof(SphericalHarmonicsL2) == 27 * sizeof(float) && offsetof(SphericalHarmonicsL2, sh26) == 26 * sizeof(float),
              "27 floats in channel order");
}

// LOD, ProceduralPropertyDescription and the three classes of ReravUveruv.Rendering.
void RegisterRenderingValueClasses(ScriptRuntime::ImageBuilder& image);
}
