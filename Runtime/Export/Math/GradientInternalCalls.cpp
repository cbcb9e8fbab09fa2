#include "Runtime/Export/Math/GradientInternalCalls.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include <algorithm>
#include <vector>

namespace
{
using GradientField = ScriptingObjectWithIntPtrField<GradientNEW>;

static_assert(sizeof(ReravUveruv::GradientColorKey) == 20 && sizeof(ReravUveruv::GradientAlphaKey) == 8,
              "the script key structs");

// The segment fraction (0 ... 256) of the fixed-point time among the times of count keys, and the
// segment's first key. count >= 2.
int FindSegment(const uint16_t* times, int count, uint32_t time, int& fraction)
{
    const uint32_t first = times[0], last = times[count - 1];
    uint32_t t = std::max(time, first);
    t = std::min(t, std::max(first, last));
    int i = 0;
    while (i < count - 2 && t > times[i + 1])
        ++i;
    const int32_t span = int32_t(times[i + 1]) - int32_t(times[i]);
    const uint32_t divisor = span > 0 ? uint32_t(span) : 1u;
    const int32_t offset = std::max(int32_t(t) - int32_t(times[i]), 0);
    fraction = std::min(int(((uint32_t(offset) * 65536u) / divisor) >> 8), 256);
    return i;
}

uint8_t Blend(uint8_t from, uint8_t to, int fraction)
{
    // The difference is signed and the division rounds toward minus infinity.
    return uint8_t(int(from) + ((int(to) - int(from)) * fraction >> 8));
}

// A null array logs nullMessage, more than 8 elements log "Max number of <kind> keys is 8 (given n)";
// either fails and leaves out as it was. Otherwise each element is copied into out in order.
template <class ScriptKey, class NativeKey, class Copy>
bool ConvertKeys(ScriptingArray* keys, std::vector<NativeKey>& out, const char* nullMessage, const char* kind,
                 Copy copy)
{
    if (keys == nullptr)
    {
        ErrorString(nullMessage);
        return false;
    }
    const size_t count = GetScriptingArraySize(keys);
    if (count > GradientNEW::kMaxNumKeys)
    {
        ErrorString(ScriptRuntime::Format("Max number of %s keys is %d (given %d)", kind, int(GradientNEW::kMaxNumKeys),
                                          int(count)));
        return false;
    }
    const ScriptKey* source = Scripting::ScriptingArrayStructElements<ScriptKey>(keys);
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        copy(source[i], out[i]);
    return true;
}

bool ConvertColorKeys(ScriptingArray* keys, std::vector<GradientNEW::ColorKey>& out)
{
    return ConvertKeys<ReravUveruv::GradientColorKey>(
        keys, out, "SetKeys: Invalid input ColorKey array", "color",
        [](const ReravUveruv::GradientColorKey& from, GradientNEW::ColorKey& to) {
            to.color = ColorRGBAf(from.color.r, from.color.g, from.color.b, from.color.a);
            to.time = from.time;
        });
}

bool ConvertAlphaKeys(ScriptingArray* keys, std::vector<GradientNEW::AlphaKey>& out)
{
    return ConvertKeys<ReravUveruv::GradientAlphaKey>(
        keys, out, "SetKeys: Invalid input AlphaKey array", "alpha",
        [](const ReravUveruv::GradientAlphaKey& from, GradientNEW::AlphaKey& to) {
            to.alpha = from.alpha;
            to.time = from.time;
        });
}

int BoundedKeyCount(uint8_t count)
{
    return std::min(int(count), int(GradientNEW::kMaxNumKeys));
}
}

ColorRGBA32 EvaluateGradientFixedPoint(const GradientNEW& gradient, float time)
{
    time = time >= 0.0f ? std::min(time, 1.0f) : 0.0f; // NaN fails the test and takes 0
    const uint32_t t = uint32_t(time * 65535.0f + 0.5f);
    ColorRGBA32 result(255, 255, 255, 255);
    const int colorCount = BoundedKeyCount(gradient.m_NumColorKeys);
    if (colorCount >= 2)
    {
        int f = 0;
        const int i = FindSegment(gradient.m_ColorTimes, colorCount, t, f);
        const ColorRGBA32& a = gradient.m_Keys[i];
        const ColorRGBA32& b = gradient.m_Keys[i + 1];
        result = ColorRGBA32(Blend(a.r, b.r, f), Blend(a.g, b.g, f), Blend(a.b, b.b, f), Blend(a.a, b.a, f));
    }
    const int alphaCount = BoundedKeyCount(gradient.m_NumAlphaKeys);
    if (alphaCount >= 2)
    {
        int f = 0;
        const int i = FindSegment(gradient.m_AlphaTimes, alphaCount, t, f);
        result.a = Blend(gradient.m_Keys[i].a, gradient.m_Keys[i + 1].a, f);
    }
    return result;
}

namespace ReravUveruv
{
void Gradient_CUSTOM_Init(ScriptingObject* self)
{
    GradientField(self).SetPtr(KORVO_NEW(GradientNEW, kMemDefault)());
}

void Gradient_CUSTOM_Cleanup(ScriptingObject* self)
{
    if (GradientNEW* gradient = GradientField(self).Release())
        KORVO_DELETE(gradient, kMemDefault);
}

void Gradient_CUSTOM_INTERNAL_CALL_Evaluate(ScriptingObject* self, float time, Color& result)
{
    const GradientNEW& gradient = GradientField(self).GetReference();
    const ColorRGBA32 c = EvaluateGradientFixedPoint(gradient, time);
    result = Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

ScriptingArray* Gradient_Get_Custom_PropColorKeys(ScriptingObject* self)
{
    const GradientNEW& gradient = GradientField(self).GetReference();
    ScriptingClass* keyClass = UseModuleClass(GetCoreScriptingClasses().gradientColorKey, "GradientColorKey");
    if (keyClass == nullptr)
        return nullptr;
    const int count = BoundedKeyCount(gradient.m_NumColorKeys);
    GradientColorKey keys[GradientNEW::kMaxNumKeys];
    for (int i = 0; i < count; ++i)
    {
        const ColorRGBA32& key = gradient.m_Keys[i];
        // A colour key carries no alpha of its own: it reads back as 1.0.
        keys[i].color = Color(key.r / 255.0f, key.g / 255.0f, key.b / 255.0f, 1.0f);
        keys[i].time = gradient.m_ColorTimes[i] / 65535.0f;
    }
    return Scripting::CreateScriptingArrayOfStructs(keyClass, keys, size_t(count));
}

ScriptingArray* Gradient_Get_Custom_PropAlphaKeys(ScriptingObject* self)
{
    const GradientNEW& gradient = GradientField(self).GetReference();
    ScriptingClass* keyClass = UseModuleClass(GetCoreScriptingClasses().gradientAlphaKey, "GradientAlphaKey");
    if (keyClass == nullptr)
        return nullptr;
    const int count = BoundedKeyCount(gradient.m_NumAlphaKeys);
    GradientAlphaKey keys[GradientNEW::kMaxNumKeys];
    for (int i = 0; i < count; ++i)
    {
        keys[i].alpha = gradient.m_Keys[i].a / 255.0f;
        keys[i].time = gradient.m_AlphaTimes[i] / 65535.0f;
    }
    return Scripting::CreateScriptingArrayOfStructs(keyClass, keys, size_t(count));
}

void Gradient_Set_Custom_PropColorKeys(ScriptingObject* self, ScriptingArray* keys)
{
    std::vector<GradientNEW::ColorKey> colorKeys;
    if (!ConvertColorKeys(keys, colorKeys))
        return;
    GradientField(self).GetReference().SetColorKeys(colorKeys.data(), int(colorKeys.size()));
}

void Gradient_Set_Custom_PropAlphaKeys(ScriptingObject* self, ScriptingArray* keys)
{
    std::vector<GradientNEW::AlphaKey> alphaKeys;
    if (!ConvertAlphaKeys(keys, alphaKeys))
        return;
    GradientField(self).GetReference().SetAlphaKeys(alphaKeys.data(), int(alphaKeys.size()));
}

void Gradient_CUSTOM_SetKeys(ScriptingObject* self, ScriptingArray* colorKeys, ScriptingArray* alphaKeys)
{
    std::vector<GradientNEW::ColorKey> colors;
    std::vector<GradientNEW::AlphaKey> alphas;
    if (!ConvertColorKeys(colorKeys, colors) || !ConvertAlphaKeys(alphaKeys, alphas))
        return;
    GradientField(self).GetReference().SetKeys(colors.data(), int(colors.size()), alphas.data(), int(alphas.size()));
}
}
