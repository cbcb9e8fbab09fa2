#include "game/features/map/Procedural.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/SimplexNoise/SimplexNoise.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Texture2D;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void LogWarning(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

int32_t Wrap(int32_t value, int32_t size)
{
    const int64_t m = int64_t(value) % size;
    return int32_t(m < 0 ? m + size : m);
}
}

// [SECTION] Noise grid

int64_t CachedNoise3D::PointCount() const
{
    if (sizeX < 0 || sizeY < 0 || sizeZ < 0)
        return -1;
    const int64_t xy = int64_t(sizeX) * sizeY;
    if (xy > kMaxPoints)
        return -1;
    const int64_t count = xy * sizeZ;
    return count > kMaxPoints ? -1 : count;
}

int64_t CachedNoise3D::Index(int32_t x, int32_t y, int32_t z) const
{
    if (x < 0 || y < 0 || z < 0 || x >= sizeX || y >= sizeY || z >= sizeZ || !values)
        return -1;
    const int64_t index = int64_t(x) + int64_t(sizeX) * (int64_t(y) + int64_t(sizeY) * z);
    return index < int64_t(values->GetLength()) ? index : -1;
}

float CachedNoise3D::GetData(int32_t x, int32_t y, int32_t z) const
{
    const int64_t index = Index(x, y, z);
    return index < 0 ? 0.0f : (*values)[size_t(index)];
}

void CachedNoise3D::SetData(int32_t x, int32_t y, int32_t z, float value)
{
    const int64_t index = Index(x, y, z);
    if (index >= 0)
        (*values)[size_t(index)] = value;
}

float CachedNoise3D::GetWrappedData(int32_t x, int32_t y, int32_t z) const
{
    if (sizeX <= 0 || sizeY <= 0 || sizeZ <= 0)
        return 0.0f;
    return GetData(Wrap(x, sizeX), Wrap(y, sizeY), Wrap(z, sizeZ));
}

void CachedNoise3D::GenerateNoise()
{
    const int64_t count = PointCount();
    if (count < 0)
    {
        LogWarning("Noise grid: sizes " + std::to_string(sizeX) + " x " + std::to_string(sizeY) + " x " +
                   std::to_string(sizeZ) + " make no grid");
        values = ScriptRuntime::NewArray<float>(0);
        return;
    }
    values = ScriptRuntime::NewArray<float>(size_t(count));
    const float s = noiseScale, m = octaveFactor * noiseScale;
    float* out = values->begin();
    for (int32_t k = 0; k < sizeZ; ++k)
        for (int32_t j = 0; j < sizeY; ++j)
            for (int32_t i = 0; i < sizeX; ++i)
            {
                const float fi = float(i), fj = float(j), fk = float(k);
                const float v = Noise::Generate(s * fi, s * fj, s * fk) * Noise::Generate(m * fi, m * fj, m * fk);
                *out++ = std::isfinite(v) ? v : 0.0f;
            }
}

// [SECTION] Gradient textures

namespace
{
template <class Texel>
Ref<Texture2D> MakeGradientTexture(const Ref<ReravUveruv::Gradient>& gradient, int32_t width, bool makeNoLongerReadable, Texel texel)
{
    if (!gradient)
        LogWarning("Gradient texture: no gradient, the texture is white");
    if (width < 1 || width > GradientUtl::kMaxWidth)
    {
        LogWarning("Gradient texture: width " + std::to_string(width) + " kept within 1.." + std::to_string(GradientUtl::kMaxWidth));
        width = std::clamp(width, 1, GradientUtl::kMaxWidth);
    }
    const Ref<Texture2D> texture = Texture2D::New(width, 1, ReravUveruv::TextureFormat::RGB24, false);
    texture->set_name(String(GradientUtl::kTextureName));
    texture->set_wrapMode(ReravUveruv::TextureWrapMode::Clamp);
    texture->set_filterMode(ReravUveruv::FilterMode::Bilinear);
    const Ref<ScriptRuntime::Array<Color>> pixels = ScriptRuntime::NewArray<Color>(size_t(width));
    for (int32_t i = 0; i < width; ++i)
    {
        const Color c = gradient ? gradient->Evaluate(float(i) / float(width)) : Color(1, 1, 1, 1);
        (*pixels)[size_t(i)] = texel(c);
    }
    texture->SetPixels(pixels);
    texture->Apply(true, makeNoLongerReadable);
    return texture;
}
}

Ref<Texture2D> GradientUtl::GradientToTexture(Ref<ReravUveruv::Gradient> gradient, int32_t width, bool makeNoLongerReadable)
{
    return MakeGradientTexture(gradient, width, makeNoLongerReadable, [](const Color& c) { return c; });
}

Ref<Texture2D> GradientUtl::GradientToTextureShowAlpha(Ref<ReravUveruv::Gradient> gradient, int32_t width, bool makeNoLongerReadable)
{
    return MakeGradientTexture(gradient, width, makeNoLongerReadable, [](const Color& c) { return Color(c.a, c.a, c.a, 1.0f); });
}

Ref<Texture2D> TextureOrGrad::Get() const
{
    if (texture)
        return texture;
    // No gradient reads as a new empty one.
    return GradientUtl::GradientToTexture(gradient ? gradient : ScriptRuntime::New<ReravUveruv::Gradient>(), kWidth, true);
}

// [SECTION] Tangents

namespace
{
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vector3 Normalised(const Vector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-12f && std::isfinite(length) ? Vector3(v.x / length, v.y / length, v.z / length) : Vector3(0, 0, 0);
}

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
Vector3 Minus(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vector3 Scaled(const Vector3& a, float s) { return Vector3(a.x * s, a.y * s, a.z * s); }
void Add(Vector3& to, const Vector3& v) { to = Vector3(to.x + v.x, to.y + v.y, to.z + v.z); }

// A unit vector perpendicular to n: the x axis made perpendicular, or the y axis where n lies
// along x.
Vector3 DefaultTangent(const Vector3& n)
{
    const Vector3 axis = std::fabs(n.x) > 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 t = Normalised(Minus(axis, Scaled(n, Dot(n, axis))));
    return Dot(t, t) > 0 ? t : Vector3(1, 0, 0);
}
}

void GeometryUtl::GenerateTangents(Ref<ReravUveruv::Mesh> mesh)
{
    if (!mesh)
        return;
    const Ref<ScriptRuntime::Array<Vector3>> vertices = mesh->get_vertices();
    const size_t count = vertices ? vertices->GetLength() : 0;
    const Ref<ScriptRuntime::Array<Vector3>> normals = mesh->get_normals();
    const Ref<ScriptRuntime::Array<Vector2>> uv = mesh->get_uv();
    const Ref<ScriptRuntime::Array<int32_t>> triangles = mesh->get_triangles();
    const size_t normalCount = normals ? normals->GetLength() : 0;
    const size_t uvCount = uv ? uv->GetLength() : 0;

    std::vector<Vector3> tan1(count, Vector3(0, 0, 0)), tan2(count, Vector3(0, 0, 0));
    const size_t indexCount = triangles ? triangles->GetLength() / 3 * 3 : 0;
    for (size_t a = 0; a < indexCount; a += 3)
    {
        const int32_t i1 = (*triangles)[a], i2 = (*triangles)[a + 1], i3 = (*triangles)[a + 2];
        if (i1 < 0 || i2 < 0 || i3 < 0 || size_t(i1) >= count || size_t(i2) >= count || size_t(i3) >= count ||
            size_t(std::max({i1, i2, i3})) >= uvCount)
            continue;
        const Vector3 p1 = (*vertices)[size_t(i1)], p2 = (*vertices)[size_t(i2)], p3 = (*vertices)[size_t(i3)];
        const Vector2 w1 = (*uv)[size_t(i1)], w2 = (*uv)[size_t(i2)], w3 = (*uv)[size_t(i3)];
        const float x1 = p2.x - p1.x, x2 = p3.x - p1.x;
        const float y1 = p2.y - p1.y, y2 = p3.y - p1.y;
        const float z1 = p2.z - p1.z, z2 = p3.z - p1.z;
        const float s1 = w2.x - w1.x, s2 = w3.x - w1.x;
        const float t1 = w2.y - w1.y, t2 = w3.y - w1.y;
        // A triangle with no uv area has no tangent direction: it would make r infinite.
        const float area = s1 * t2 - s2 * t1;
        if (area == 0.0f || !std::isfinite(area))
            continue;
        const float r = 1.0f / area;
        const Vector3 sdir((t2 * x1 - t1 * x2) * r, (t2 * y1 - t1 * y2) * r, (t2 * z1 - t1 * z2) * r);
        const Vector3 tdir((s1 * x2 - s2 * x1) * r, (s1 * y2 - s2 * y1) * r, (s1 * z2 - s2 * z1) * r);
        if (!Finite(sdir) || !Finite(tdir))
            continue;
        for (int32_t i : {i1, i2, i3})
        {
            Add(tan1[size_t(i)], sdir);
            Add(tan2[size_t(i)], tdir);
        }
    }

    const Ref<ScriptRuntime::Array<Vector4>> tangents = ScriptRuntime::NewArray<Vector4>(count);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3 n = Normalised(i < normalCount ? (*normals)[i] : Vector3(0, 0, 0));
        Vector3 t = Normalised(Minus(tan1[i], Scaled(n, Dot(n, tan1[i]))));
        if (!Finite(tan1[i]) || Dot(t, t) == 0.0f)
        {
            (*tangents)[i] = [&] {
                const Vector3 d = DefaultTangent(n);
                return Vector4(d.x, d.y, d.z, 1.0f);
            }();
            continue;
        }
        const float w = Dot(Cross(n, t), tan2[i]) < 0.0f ? -1.0f : 1.0f;
        (*tangents)[i] = Vector4(t.x, t.y, t.z, w);
    }
    mesh->set_tangents(tangents);
}

// [SECTION] Distribution curves

float GeneratorBase::EvalAnimCurve(Ref<ReravUveruv::AnimationCurve> curve)
{
    const Ref<ScriptRuntime::Array<ReravUveruv::Keyframe>> keys = curve ? curve->get_keys() : nullptr;
    if (!keys || keys->GetLength() == 0)
    {
        LogWarning("Distribution curve without keys gives 0");
        return 0.0f;
    }
    const ReravUveruv::Keyframe& first = (*keys)[0];
    const ReravUveruv::Keyframe& last = (*keys)[keys->GetLength() - 1];
    if (keys->GetLength() == 1)
        return first.m_Value;
    return curve->Evaluate(ReravUveruv::Random::Range(first.m_Time, last.m_Time));
}

void RegisterProceduralClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CachedNoise3D>("", "CachedNoise3D")
        .Field("sizeX", &CachedNoise3D::sizeX)
        .Field("sizeY", &CachedNoise3D::sizeY)
        .Field("sizeZ", &CachedNoise3D::sizeZ)
        .Field("noiseScale", &CachedNoise3D::noiseScale)
        .Field("octaveFactor", &CachedNoise3D::octaveFactor)
        .Field("values", &CachedNoise3D::values);
    image.Class<GeneratorBase>("", "GeneratorBase");
    image.ValueType<TextureOrGrad>("", "TextureOrGrad")
        .Serializable()
        .Field("texture", &TextureOrGrad::texture)
        .Field("gradient", &TextureOrGrad::gradient);
}
}
