#pragma once
// The audio classes' script fronts as far as the game reaches them before the audio module lands:
// the listener's master volume is kept here and read back, so callers can be checked; nothing
// plays.

namespace ReravUveruv
{
class AudioListener
{
public:
    static void set_volume(float value) { Volume() = value; }
    static float get_volume() { return Volume(); }

private:
    static float& Volume()
    {
        static float s_Volume = 1.0f;
        return s_Volume;
    }
};
}
