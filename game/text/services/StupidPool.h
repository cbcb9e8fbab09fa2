#pragma once
// The kit's shared scratch buffers and its pool of meshes, reused by every layout pass instead of
// allocating. Valid only during one pass; main thread only. Made on first use, dropped by the
// runtime's reset hooks.

#include "game/text/records/TextRecords.h"

#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Mesh.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <vector>

namespace Game::Text
{
using ScriptRuntime::Ref;

class StupidPool
{
public:
    static constexpr int32_t kMaxPooledMeshes = 50;

    // The shared list of texture coordinates, emptied (made with a capacity of 100).
    static Ref<ScriptRuntime::List<ReravUveruv::Vector2>> GetTempUvBuffer();
    // The shared records, at least `length` of them: kept while long enough (with what the last
    // user left), else replaced by exactly `length` new ones.
    static std::vector<LMT_CharacterInfo>& GetCharacterBuffer(int32_t length);
    // The shared lines, at least `length`: else replaced by the next power of two at or above it,
    // or by length + 256 above 1024.
    static std::vector<LMT_LineInfo>& GetLineBuffer(int32_t length);
    // GetLineBuffer(length) holding a copy of the given lines (the pool's own buffer may be given).
    static std::vector<LMT_LineInfo>& ResizeLineBuffer(const std::vector<LMT_LineInfo>& lines, int32_t length);
    static Ref<ScriptRuntime::Array<ReravUveruv::Vector3>> GetCornerBuffer();
    // The last pooled mesh, or a new one named kPooledMeshName with hide flags 61.
    static Ref<ReravUveruv::Mesh> GetMesh();
    // Destroyed at once when 50 are pooled, else cleared and kept.
    static void ReturnMesh(Ref<ReravUveruv::Mesh> mesh);
    static int32_t PooledMeshCount();
};

// The smallest power of two at or above the value (1 for values below 1).
int32_t NextPowerOfTwo(int32_t value);

class LMT_Math
{
public:
    // b - 0.000001 < a < b + 0.000001, in single precision.
    static bool Equals(float a, float b);
};

class Lumi_ExtensionMethods
{
public:
    // The characters up to the first 0 or the end.
    static ScriptRuntime::String ArrayToString(const char16_t* characters, size_t length);
    static bool CompareRGB(ReravUveruv::Color32 a, ReravUveruv::Color32 b);
    static bool Compare(ReravUveruv::Color32 a, ReravUveruv::Color32 b);
    static bool CompareRGB(ReravUveruv::Color a, ReravUveruv::Color b);
    static bool Compare(ReravUveruv::Color a, ReravUveruv::Color b);
    // Per channel (c1 / 255) * (c2 / 255) * 255, truncated.
    static ReravUveruv::Color32 Tint(ReravUveruv::Color32 c1, ReravUveruv::Color32 c2);
    // Per channel tint * (c / 255) * 255 clamped to 0 ... 255, truncated.
    static ReravUveruv::Color32 Tint(ReravUveruv::Color32 c, float tint);
    // Each component times the accuracy, truncated toward zero, compared.
    static bool Compare(ReravUveruv::Vector3 a, ReravUveruv::Vector3 b, int32_t accuracy);
    static bool Compare(ReravUveruv::Quaternion a, ReravUveruv::Quaternion b, int32_t accuracy);
    // The index of the first element with the object's instance id, or -1.
    template <class T>
    static int32_t FindInstanceID(const Ref<ScriptRuntime::List<Ref<T>>>& list, const Ref<T>& object)
    {
        if (!list || !object)
            return -1;
        const int32_t id = object->GetInstanceID();
        for (int32_t i = 0; i < list->Count(); ++i)
            if ((*list)[i] && (*list)[i]->GetInstanceID() == id)
                return i;
        return -1;
    }
};
}
