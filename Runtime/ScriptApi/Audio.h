#pragma once
// The audio classes' script fronts as far as the game reaches them before the audio module lands:
// the listener's master volume is kept here and read back, so callers can be checked; an audio
// source is a script component that plays nothing: Play and Stop set whether it counts as playing
// and are recorded in call order ("play", "stop").

#include "Runtime/ScriptApi/EngineClasses.h"

#include <string>
#include <vector>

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

class AudioSource : public ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AudioSource, ViroZizuvadez)
public:
    void Play();
    void Stop();
    bool get_isPlaying() const { return m_Playing; }
    const std::vector<std::string>& GetRecordedCalls() const { return m_Calls; }

private:
    bool m_Playing = false;
    std::vector<std::string> m_Calls;
};
void RegisterAudioClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv
