#include "Runtime/ScriptApi/Math/Color.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

namespace ReravUveruv
{
namespace
{
InternalCall<int (*)(ICallString)> s_NameToLayer(KORVO_ICALL_SIGNATURE(ReravUveruv_LayerMask_NameToLayer));

uint8_t ChannelToByte(float c)
{
    // Clamp01 lets NaN through; it becomes 0 rather than an undefined conversion.
    const float v = Mathf::Clamp01(c) * 255.0f;
    return v >= 0.0f ? uint8_t(v) : uint8_t(0);
}
} // namespace

Color Color::linear() const
{
    return Color(Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a);
}

Color Color::gamma() const
{
    return Color(Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a);
}

float Color::maxColorComponent() const
{
    return Mathf::Max(Mathf::Max(r, g), b);
}

Color Color::Lerp(const Color& a, const Color& b, float t)
{
    t = Mathf::Clamp01(t);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

bool Color::Equals(const std::any& other) const
{
    const Color* c = std::any_cast<Color>(&other);
    return c && ComponentEquals(r, c->r) && ComponentEquals(g, c->g) && ComponentEquals(b, c->b) &&
           ComponentEquals(a, c->a);
}

std::string Color::ToString() const
{
    return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
}

Color32::Color32(const Color& c) : r(ChannelToByte(c.r)), g(ChannelToByte(c.g)), b(ChannelToByte(c.b)), a(ChannelToByte(c.a))
{
}

std::string Color32::ToString() const
{
    return Format("RGBA(%d, %d, %d, %d)", r, g, b, a);
}

std::string ColorUtility::ToHtmlStringRGB(const Color& color)
{
    const Color32 c(color);
    return Format("%02X%02X%02X", c.r, c.g, c.b);
}

int LayerMask::NameToLayer(const std::string& layerName)
{
    const String name(layerName);
    return s_NameToLayer(ICallString(name.Get()));
}
}
