#include "game/text/services/StupidPool.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/records/TextUtilities.h"

#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <climits>

namespace Game::Text
{
namespace
{
struct PoolState
{
    Ref<ScriptRuntime::List<ReravUveruv::Vector2>> uvs;
    std::vector<LMT_CharacterInfo> characters;
    std::vector<LMT_LineInfo> lines;
    Ref<ScriptRuntime::Array<ReravUveruv::Vector3>> corners;
    std::vector<Ref<ReravUveruv::Mesh>> meshes;
};
PoolState& Pool()
{
    static PoolState s_Pool;
    return s_Pool;
}
[[maybe_unused]] const bool s_PoolReset = (ScriptRuntime::RegisterResetHook("StupidPool", [] { Pool() = PoolState(); }), true);
}

int32_t NextPowerOfTwo(int32_t value)
{
    if (value <= 1)
        return 1;
    if (value > (1 << 30))
        return INT32_MAX;
    uint32_t power = 1;
    while (power < uint32_t(value))
        power <<= 1;
    return int32_t(power);
}

Ref<ScriptRuntime::List<ReravUveruv::Vector2>> StupidPool::GetTempUvBuffer()
{
    PoolState& pool = Pool();
    if (!pool.uvs)
    {
        pool.uvs = NewScriptList<ReravUveruv::Vector2>();
        pool.uvs->SetCapacity(100);
    }
    pool.uvs->Clear();
    return pool.uvs;
}

std::vector<LMT_CharacterInfo>& StupidPool::GetCharacterBuffer(int32_t length)
{
    std::vector<LMT_CharacterInfo>& characters = Pool().characters;
    if (int64_t(characters.size()) < int64_t(length))
        characters = std::vector<LMT_CharacterInfo>(size_t(length));
    return characters;
}

std::vector<LMT_LineInfo>& StupidPool::GetLineBuffer(int32_t length)
{
    std::vector<LMT_LineInfo>& lines = Pool().lines;
    if (int64_t(lines.size()) < int64_t(length))
        lines = std::vector<LMT_LineInfo>(size_t(length > 1024 ? int64_t(length) + 256 : NextPowerOfTwo(length)));
    return lines;
}

std::vector<LMT_LineInfo>& StupidPool::ResizeLineBuffer(const std::vector<LMT_LineInfo>& lines, int32_t length)
{
    const std::vector<LMT_LineInfo> copy = lines; // the pool's own buffer may be the one given
    std::vector<LMT_LineInfo>& buffer = GetLineBuffer(std::max<int32_t>(length, int32_t(copy.size())));
    std::copy(copy.begin(), copy.end(), buffer.begin());
    return buffer;
}

Ref<ScriptRuntime::Array<ReravUveruv::Vector3>> StupidPool::GetCornerBuffer()
{
    PoolState& pool = Pool();
    if (!pool.corners)
        pool.corners = ScriptRuntime::NewArray<ReravUveruv::Vector3>(4);
    return pool.corners;
}

Ref<ReravUveruv::Mesh> StupidPool::GetMesh()
{
    PoolState& pool = Pool();
    if (!pool.meshes.empty())
    {
        Ref<ReravUveruv::Mesh> mesh = pool.meshes.back();
        pool.meshes.pop_back();
        return mesh;
    }
    Ref<ReravUveruv::Mesh> mesh = ReravUveruv::Mesh::New();
    mesh->set_name(ScriptRuntime::String(Game::Protocol::Text::kPooledMeshName));
    mesh->set_hideFlags(ReravUveruv::HideFlags::HideAndDontSave);
    return mesh;
}

void StupidPool::ReturnMesh(Ref<ReravUveruv::Mesh> mesh)
{
    if (!mesh)
        return;
    PoolState& pool = Pool();
    if (int32_t(pool.meshes.size()) >= kMaxPooledMeshes)
    {
        ReravUveruv::Object::DestroyImmediate(mesh);
        return;
    }
    mesh->Clear();
    pool.meshes.push_back(mesh);
}

int32_t StupidPool::PooledMeshCount() { return int32_t(Pool().meshes.size()); }

bool LMT_Math::Equals(float a, float b)
{
    const float tolerance = 0.000001f;
    return b - tolerance < a && a < b + tolerance;
}

ScriptRuntime::String Lumi_ExtensionMethods::ArrayToString(const char16_t* characters, size_t length)
{
    size_t end = 0;
    while (characters && end < length && characters[end] != 0)
        ++end;
    return ScriptRuntime::String(std::u16string_view(characters ? characters : u"", end));
}

bool Lumi_ExtensionMethods::CompareRGB(ReravUveruv::Color32 a, ReravUveruv::Color32 b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
bool Lumi_ExtensionMethods::Compare(ReravUveruv::Color32 a, ReravUveruv::Color32 b) { return CompareRGB(a, b) && a.a == b.a; }
bool Lumi_ExtensionMethods::CompareRGB(ReravUveruv::Color a, ReravUveruv::Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
bool Lumi_ExtensionMethods::Compare(ReravUveruv::Color a, ReravUveruv::Color b) { return CompareRGB(a, b) && a.a == b.a; }

namespace
{
uint8_t TintChannel(uint8_t c1, uint8_t c2) { return uint8_t(float(c1) / 255.0f * (float(c2) / 255.0f) * 255.0f); }
uint8_t ScaleChannel(uint8_t c, float tint)
{
    const float value = std::clamp(tint * (float(c) / 255.0f) * 255.0f, 0.0f, 255.0f);
    return value == value ? uint8_t(value) : 0; // NaN gives 0
}
bool SameScaled(float a, float b, int32_t accuracy)
{
    const double sa = double(a) * accuracy, sb = double(b) * accuracy;
    auto truncated = [](double v) { return v != v ? int64_t(0) : int64_t(std::clamp(v, -9.2e18, 9.2e18)); };
    return truncated(double(float(sa))) == truncated(double(float(sb)));
}
}

ReravUveruv::Color32 Lumi_ExtensionMethods::Tint(ReravUveruv::Color32 c1, ReravUveruv::Color32 c2)
{
    return ReravUveruv::Color32(TintChannel(c1.r, c2.r), TintChannel(c1.g, c2.g), TintChannel(c1.b, c2.b), TintChannel(c1.a, c2.a));
}

ReravUveruv::Color32 Lumi_ExtensionMethods::Tint(ReravUveruv::Color32 c, float tint)
{
    return ReravUveruv::Color32(ScaleChannel(c.r, tint), ScaleChannel(c.g, tint), ScaleChannel(c.b, tint), ScaleChannel(c.a, tint));
}

bool Lumi_ExtensionMethods::Compare(ReravUveruv::Vector3 a, ReravUveruv::Vector3 b, int32_t accuracy)
{
    return SameScaled(a.x, b.x, accuracy) && SameScaled(a.y, b.y, accuracy) && SameScaled(a.z, b.z, accuracy);
}

bool Lumi_ExtensionMethods::Compare(ReravUveruv::Quaternion a, ReravUveruv::Quaternion b, int32_t accuracy)
{
    return SameScaled(a.x, b.x, accuracy) && SameScaled(a.y, b.y, accuracy) && SameScaled(a.z, b.z, accuracy) &&
           SameScaled(a.w, b.w, accuracy);
}
}
