#include "Runtime/ScriptApi/Audio.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace ReravUveruv
{
void AudioSource::Play()
{
    m_Calls.push_back("play");
    m_Playing = true;
}

void AudioSource::Stop()
{
    m_Calls.push_back("stop");
    m_Playing = false;
}

void RegisterAudioClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AudioSource>(kEngineNameSpace, "AudioSource")
        .Method<&AudioSource::Play>("Play")
        .Method<&AudioSource::Stop>("Stop")
        .Method<&AudioSource::get_isPlaying>("get_isPlaying")
        .Property("isPlaying", "get_isPlaying");
}
} // namespace ReravUveruv
