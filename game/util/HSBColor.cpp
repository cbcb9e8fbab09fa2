#include "game/util/HSBColor.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Mathf.h"

#include <algorithm>
#include <sstream>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Mathf;

HSBColor::HSBColor(Color c) : a(c.a) { Set(c); }

void HSBColor::Set(Color c)
{
    const float r = c.r, g = c.g, bl = c.b;
    const float max = std::max(r, std::max(g, bl));
    if (max <= 0)
        return;
    const float min = std::min(r, std::min(g, bl));
    const float diff = max - min;
    float hue = 0;
    if (max > min)
    {
        if (g == max)
            hue = (bl - r) / diff * 60.0f + 120.0f;
        else if (bl == max)
            hue = (r - g) / diff * 60.0f + 240.0f;
        else
            hue = (g - bl) / diff * 60.0f + (bl > g ? 360.0f : 0.0f);
        if (hue < 0)
            hue += 360.0f;
    }
    h = hue * 0.0027777778f;
    s = diff / max;
    b = max;
}

Color HSBColor::ToColor(HSBColor hsb)
{
    float r = hsb.b, g = hsb.b, bl = hsb.b;
    if (hsb.s != 0)
    {
        const float max = hsb.b, dif = hsb.b * hsb.s, min = hsb.b - dif, hue = hsb.h * 360.0f;
        if (hue < 60)
            r = max, g = hue * dif / 60 + min, bl = min;
        else if (hue < 120)
            r = -(hue - 120) * dif / 60 + min, g = max, bl = min;
        else if (hue < 180)
            r = min, g = max, bl = (hue - 120) * dif / 60 + min;
        else if (hue < 240)
            r = min, g = -(hue - 240) * dif / 60 + min, bl = max;
        else if (hue < 300)
            r = (hue - 240) * dif / 60 + min, g = min, bl = max;
        else if (hue <= 360)
            r = max, g = min, bl = -(hue - 360) * dif / 60 + min;
        else
            r = g = bl = 0;
    }
    return Color(Mathf::Clamp01(r), Mathf::Clamp01(g), Mathf::Clamp01(bl), hsb.a);
}

HSBColor HSBColor::Lerp(HSBColor from, HSBColor to, float t)
{
    float h, s;
    if (from.b == 0)
        h = to.h, s = to.s;
    else if (to.b == 0)
        h = from.h, s = from.s;
    else
    {
        s = Mathf::Lerp(from.s, to.s, t);
        if (from.s == 0)
            h = to.h;
        else if (to.s == 0)
            h = from.h;
        else
        {
            float angle = Mathf::LerpAngle(from.h * 360.0f, to.h * 360.0f, t);
            while (angle < 0)
                angle += 360.0f;
            while (angle > 360.0f)
                angle -= 360.0f;
            h = angle / 360.0f;
        }
    }
    return HSBColor(h, s, Mathf::Lerp(from.b, to.b, t), Mathf::Lerp(from.a, to.a, t));
}

std::string HSBColor::ToString() const
{
    std::ostringstream text;
    text << "H:" << h << " S:" << s << " B:" << b;
    return text.str();
}

void HSBColor::Test()
{
    auto log = [](const std::string& line) { ReravUveruv::Debug::Log(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(line).Get())); };
    for (const Color c : {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(0.5f, 0.5f, 0.5f), Color(1, 1, 1)})
        log(HSBColor(c).ToString());
    log(HSBColor(Color(0.9f, 0.7f, 0.1f)).ToString());
    const Color round = HSBColor(Color(0.2f, 0.4f, 0.6f)).ToColor();
    std::ostringstream text;
    text << round.r << " " << round.g << " " << round.b;
    log(text.str());
}

Color Colorx::Slerp(Color from, Color to, float t) { return HSBColor::ToColor(HSBColor::Lerp(HSBColor(from), HSBColor(to), t)); }
Color Colorx::Hue(Color c, int degrees) { return Hue(c, float(degrees) / 360.0f); }
Color Colorx::Hue(Color c, float h)
{
    HSBColor hsb(c);
    hsb.h = h;
    return hsb.ToColor();
}
Color Colorx::Saturation(Color c, float s)
{
    HSBColor hsb(c);
    hsb.s = s;
    return hsb.ToColor();
}
Color Colorx::Brightness(Color c, float b)
{
    HSBColor hsb(c);
    hsb.b = b;
    return hsb.ToColor();
}
Color Colorx::Saturation(Color c, int percent) { return Saturation(c, float(percent) / 100.0f); }
Color Colorx::Brightness(Color c, int percent) { return Brightness(c, float(percent) / 100.0f); }
}
