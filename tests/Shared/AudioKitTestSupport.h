#pragma once
// A manual-mixing kit system on the silent output, and sounds made in memory.

#include "Platform/FMOD/SampleBank.h"
#include "Platform/FMOD/fmod.hpp"

#include <cmath>
#include <cstring>
#include <vector>

inline FMODKit::PCMData MakeTone(float hz, float amplitude, int frames, int rate = 48000, float phase = 0.0f)
{
    FMODKit::PCMData tone;
    tone.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    tone.rate = rate;
    tone.channels = 1;
    tone.samples.resize(size_t(frames));
    for (int i = 0; i < frames; ++i)
        tone.samples[size_t(i)] = amplitude * std::sin(phase + 2.0f * 3.14159265358979f * hz * float(i) / float(rate));
    return tone;
}

inline FMODKit::PCMData MakeSamples(const std::vector<float>& samples, int rate = 48000)
{
    FMODKit::PCMData data;
    data.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    data.rate = rate;
    data.channels = 1;
    data.samples = samples;
    return data;
}

struct ManualKit
{
    FMOD::System* system = nullptr;

    explicit ManualKit(int realVoices = 32, int virtualVoices = 512)
    {
        FMOD_SetDefaultManualMixing(true);
        FMOD_System_Create(&system);
        system->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
        system->setSoftwareChannels(realVoices);
        system->init(virtualVoices, 0, nullptr);
    }
    ~ManualKit() { system->release(); }

    // Left channel of a stereo render.
    std::vector<float> RenderLeft(unsigned frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        system->render(frames, out.data());
        std::vector<float> left(frames);
        for (unsigned i = 0; i < frames; ++i)
            left[i] = out[size_t(i) * 2];
        return left;
    }

    FMOD::Sound* FromMemory(const std::vector<uint8_t>& bytes, FMOD_MODE mode = FMOD_LOOP_OFF, FMOD_RESULT* result = nullptr)
    {
        FMOD_CREATESOUNDEXINFO info;
        memset(&info, 0, sizeof(info));
        info.cbsize = sizeof(info);
        info.length = unsigned(bytes.size());
        FMOD::Sound* sound = nullptr;
        const FMOD_RESULT r = system->createSound(reinterpret_cast<const char*>(bytes.data()), mode | FMOD_OPENMEMORY, &info, &sound);
        if (result)
            *result = r;
        return sound;
    }
    FMOD::Sound* Bank(const std::vector<FMODKit::PCMData>& subs, int index, FMOD_MODE mode = FMOD_LOOP_OFF)
    {
        FMOD::Sound* bank = FromMemory(FMODKit::WriteSampleBank(subs), mode);
        FMOD::Sound* sub = nullptr;
        if (bank)
            bank->getSubSound(index, &sub);
        return sub;
    }
};

inline double RMS(const std::vector<float>& v, size_t from = 0, size_t to = ~size_t(0))
{
    to = to > v.size() ? v.size() : to;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(v[i]) * v[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}
