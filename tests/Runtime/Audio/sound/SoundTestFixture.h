#pragma once
// The sound tests' fixture: an audio manager started on the kit's silent output, manual mixing.

#include "tests/Runtime/Audio/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

class SoundTest : public ::testing::Test, public AudioManagerFixture
{
protected:
    void SetUp() override
    {
        Start();
        ASSERT_NE(nullptr, GetSoundManager());
    }
    SoundManager& Sounds() { return *GetSoundManager(); }
    std::vector<float> RenderLeft(unsigned frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        Kit()->render(frames, out.data());
        std::vector<float> left(frames);
        for (unsigned i = 0; i < frames; ++i)
            left[i] = out[size_t(i) * 2];
        return left;
    }
};
