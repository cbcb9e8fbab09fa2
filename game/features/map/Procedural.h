#pragma once
// Small utilities shared by the space scene's dressing: the stored 3D noise grid behind the flotsam
// density, colour gradients turned into textures, per-vertex tangents, the sampling rule of the
// authoring distribution curves, and the authoring parameter ranges (only the nebula's fog density
// range is read at run time).

#include "Runtime/ScriptApi/AnimationCurve.h"
#include "Runtime/ScriptApi/Gradient.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
// A stored grid of noise values, x fastest: index = x + sizeX * (y + sizeY * z).
class CachedNoise3D final : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(CachedNoise3D, ReravUveruv::ScriptableObject)
public:
    int32_t sizeX = 20;
    int32_t sizeY = 20;
    int32_t sizeZ = 20;
    float noiseScale = 0.05f;
    float octaveFactor = 2.72f;
    ScriptRuntime::Ref<ScriptRuntime::Array<float>> values;

    // The value at a grid point; 0 for a point outside the grid or beyond the stored values.
    float GetData(int32_t x, int32_t y, int32_t z) const;
    // Stores at a grid point; ignores a point outside the grid or beyond the stored values.
    void SetData(int32_t x, int32_t y, int32_t z, float value);
    // Each coordinate wrapped into its size (never negative), then GetData; 0 on an empty grid.
    float GetWrappedData(int32_t x, int32_t y, int32_t z) const;
    // Fills the grid with N(s p) * N(m s p) for every grid point p (s the noise scale, m the octave
    // factor); negative sizes count as 0.
    void GenerateNoise();

    // The grid's point count, or -1 when a size is negative or the count exceeds kMaxPoints.
    int64_t PointCount() const;
    static constexpr int64_t kMaxPoints = int64_t(1) << 24;

private:
    int64_t Index(int32_t x, int32_t y, int32_t z) const;
};

class GradientUtl
{
public:
    // A width x 1 RGB24 texture, clamped and bilinear, whose texel i is the gradient at i / width.
    // A missing gradient gives white texels, a width below 1 one texel (each logged).
    static ScriptRuntime::Ref<ReravUveruv::Texture2D> GradientToTexture(ScriptRuntime::Ref<ReravUveruv::Gradient> gradient,
                                                                        int32_t width, bool makeNoLongerReadable);
    // The same with texel i = (a, a, a, 1), a the evaluated alpha.
    static ScriptRuntime::Ref<ReravUveruv::Texture2D> GradientToTextureShowAlpha(
        ScriptRuntime::Ref<ReravUveruv::Gradient> gradient, int32_t width, bool makeNoLongerReadable);

    static constexpr char kTextureName[] = "Gradient texture";
    static constexpr int32_t kMaxWidth = 4096;
};

// A texture, or a gradient to make one from.
struct TextureOrGrad
{
    ScriptRuntime::Ref<ReravUveruv::Texture2D> texture;
    ScriptRuntime::Ref<ReravUveruv::Gradient> gradient; // none reads as a new empty gradient

    // The stored texture itself; without one a new 128-texel gradient texture on every call,
    // which the caller owns and destroys.
    ScriptRuntime::Ref<ReravUveruv::Texture2D> Get() const;
    // Whether Get makes a new texture.
    bool MakesTexture() const { return !texture; }

    static constexpr int32_t kWidth = 128;
};

class GeometryUtl
{
public:
    // Per-vertex tangents from positions, normals, uv and triangles (w = -1 where the uv layout is
    // mirrored). Triangles with no uv area or out-of-range indices add nothing; a vertex none of
    // whose triangles counted gets a default tangent perpendicular to its normal.
    static void GenerateTangents(ScriptRuntime::Ref<ReravUveruv::Mesh> mesh);
};

// Base of the authoring generators.
class GeneratorBase : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GeneratorBase, ReravUveruv::ViroZizuvadez)
public:
    // One sample of a distribution curve: the curve at a time drawn uniformly between its first and
    // last key (the engine's generator). One key gives its value; no curve or no keys give 0.
    static float EvalAnimCurve(ScriptRuntime::Ref<ReravUveruv::AnimationCurve> curve);
};

// The authoring parameter ranges, (min, max) pairs in declaration order.
namespace ParamRanges
{
struct Range
{
    float min;
    float max;
};

struct Asteroid
{
    static constexpr Range pairs[] = {{0, 1}, {-10, 30}, {-20, 20}, {0.1f, 6.2f}, {0.1f, 1}, {0.5f, 2}, {0.01f, 1}};
};
struct Atmosphere
{
    static constexpr Range pairs[] = {{0.3f, 1.3f}};
};
struct Cloud
{
    static constexpr Range pairs[] = {{0.8f, 8}, {0, 2}};
};
struct Dust
{
    static constexpr Range pairs[] = {{0, 12}, {0, 1}, {0.25f, 1}, {-30, 30}};
};
struct Feature
{
    static constexpr Range pairs[] = {{0.6f, 4}, {-90, 90}};
};
struct GasPlanet
{
    static constexpr Range pairs[] = {{0.3f, 1}, {0, 1}, {0, 0.5f}, {0, 0.5f}};
};
struct Mist
{
    static constexpr Range pairs[] = {{0, 0.6f}};
};
struct Moon
{
    static constexpr Range pairs[] = {{0.1f, 0.3f}};
};
struct Nebula
{
    static constexpr Range pairs[] = {{0, 12}, {0, 3}, {0.01f, 0.02f}, {0.8f, 2}, {-30, 30}, {0, 0.03f}, {0, 0.003f}};
    // The fog density range, the one pair the running system reads.
    static constexpr Range FogDensity() { return pairs[6]; }
};
struct Planet
{
    static constexpr Range pairs[] = {{1, 2}, {0, 1}, {0, 1}};
};
struct Ring
{
    static constexpr Range pairs[] = {{0, 4}, {0, 4}};
};
struct Star
{
    static constexpr Range pairs[] = {{2000, 22000}, {0, 1}, {-30, 30}};
};
struct Sun
{
    static constexpr Range pairs[] = {{200, 400}, {0.01f, 0.01f}};
};
}

void RegisterProceduralClasses(ScriptRuntime::ImageBuilder& image);
}
