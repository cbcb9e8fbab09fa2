#pragma once
// Sound files on disk for the sound manager, a file system whose reads wait until released, and a
// clip stand-in.

#include "tests/Shared/AudioManagerTestSupport.h"

#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

inline StreamedResource WriteSoundFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    StreamedResource resource;
    // The process id keeps test programs running side by side off each other's files.
    resource.m_Source = (std::filesystem::temp_directory_path() / ("korvo-" + std::to_string(getpid()) + "-" + name)).string();
    FILE* f = std::fopen(resource.m_Source.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    resource.m_Size = bytes.size();
    return resource;
}

inline std::vector<float> Ramp(int frames)
{
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[size_t(i)] = float(i) / 8192.0f;
    return v;
}

// Reads answer "not ready" until `ready`; counts opens and closes.
struct HeldFiles
{
    static HeldFiles& Get()
    {
        static HeldFiles s_Files;
        return s_Files;
    }
    bool ready = false;
    int opens = 0, closes = 0;

    static FMOD_RESULT Open(const char* name, int unicode, unsigned* size, void** handle, void** data)
    {
        ++Get().opens;
        return FMOD_FILE_Open(name, unicode, size, handle, data);
    }
    static FMOD_RESULT Close(void* handle, void* data)
    {
        ++Get().closes;
        return FMOD_FILE_Close(handle, data);
    }
    static FMOD_RESULT Read(void* handle, void* buffer, unsigned size, unsigned* read, void* data)
    {
        *read = 0;
        return Get().ready ? FMOD_FILE_Read(handle, buffer, size, read, data) : FMOD_ERR_NOTREADY;
    }
    static FMOD_RESULT Seek(void* handle, unsigned pos, void* data) { return FMOD_FILE_Seek(handle, pos, data); }
    static void Install(FMOD::System* system)
    {
        Get() = HeldFiles();
        system->setFileSystem(&Open, &Close, &Read, &Seek, 0);
    }
};

class TestClip : public SoundClipInfo
{
public:
    int format = 0;
    float seconds = 0.0f;
    int frequency = 48000;
    int released = 0;
    int GetCompressionFormat() const override { return format; }
    float GetLengthSeconds() const override { return seconds; }
    int GetFrequency() const override { return frequency; }
    int GetClipInstanceID() const override { return 77; }
    void ReleaseHandleOf(const void*) override { ++released; }
};

