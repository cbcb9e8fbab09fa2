#pragma once
// HSBColor: hue (a fraction of the circle), saturation, brightness and alpha, to and from the
// script Color. Colorx: shortcuts on Color through it, each keeping the colour's alpha.

#include "Runtime/ScriptApi/Math/Color.h"

#include <string>

namespace Game
{
struct HSBColor
{
    float h = 0, s = 0, b = 0, a = 0;

    HSBColor() = default;
    HSBColor(float hue, float saturation, float brightness, float alpha) : h(hue), s(saturation), b(brightness), a(alpha) {}
    HSBColor(float hue, float saturation, float brightness) : HSBColor(hue, saturation, brightness, 1) {}
    explicit HSBColor(ReravUveruv::Color c);
    static HSBColor FromColor(ReravUveruv::Color c) { return HSBColor(c); }

    // h, s and b of the colour; a black colour changes nothing, and alpha is never touched.
    void Set(ReravUveruv::Color c);
    static ReravUveruv::Color ToColor(HSBColor hsb);
    ReravUveruv::Color ToColor() const { return ToColor(*this); }
    // Hue the short way round; a black or grey end takes the other's hue.
    static HSBColor Lerp(HSBColor from, HSBColor to, float t);
    std::string ToString() const;
    // Logs the HSB forms of a few colours.
    static void Test();
};

struct Colorx
{
    using Color = ReravUveruv::Color;
    static Color Slerp(Color from, Color to, float t);
    static Color Hue(Color c, int degrees);
    static Color Hue(Color c, float h);
    static Color Saturation(Color c, float s);
    static Color Brightness(Color c, float b);
    // Whole percent: 0..100.
    static Color Saturation(Color c, int percent);
    static Color Brightness(Color c, int percent);
};
}
