// Clips fed by script PCM callbacks: the user sound's mode, the reader filling exactly the frames the
// mixer asks for on the mixer's thread, a short or throwing reader leaving silence (never the
// previous block), and the set-position callback.

#include "tests/Runtime/Audio/AudioScriptFixture.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Runtime/Audio/AudioScriptBufferManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
using ScriptClipType = ReravUveruv::AudioClip;
using FloatArray = ScriptRuntime::Ref<ScriptRuntime::Array<float>>;

class AudioClipScriptSamplesTest : public AudioScriptTest
{
protected:
    // A mono 48 kHz clip of `frames` script samples, opened now.
    AudioClip* MakeScriptClip(bool stream = true, int frames = 48000)
    {
        AudioClip* clip = ProduceObject<AudioClip>();
        m_Clips.push_back(clip);
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->EnableLegacyMode();
        AudioClip::LegacyData* legacy = clip->GetLegacyData();
        legacy->scriptSamples = frames;
        legacy->sampleFormat = FMOD_SOUND_FORMAT_PCMFLOAT;
        legacy->scriptStream = stream;
        return clip;
    }
    static FMOD::Sound* KitSound(AudioClip* clip)
    {
        SoundHandle::Instance* instance = clip->GetSoundHandle().GetInstance();
        return instance ? instance->m_Sound : nullptr;
    }
    // Plays the clip on a 2D source and renders one block.
    std::vector<float> PlayAndRender(AudioClip* clip)
    {
        AudioSource* source = MakeSource(Vector3f(0, 0, 0), clip);
        source->Play();
        return Frame(1024);
    }
};

TEST_F(AudioClipScriptSamplesTest, TheReaderFillsTheRequestedFrames)
{
    AudioClip* clip = MakeScriptClip();
    std::vector<size_t> asked;
    ScriptClip(clip).m_PCMReaderCallback = ScriptClipType::PCMReaderCallback::From([&](FloatArray data) {
        asked.push_back(data->GetLength());
        for (float& sample : *data)
            sample = 0.5f;
    });
    ASSERT_TRUE(clip->LoadSound());
    FMOD_MODE mode = 0;
    ASSERT_NE(nullptr, KitSound(clip));
    KitSound(clip)->getMode(&mode);
    EXPECT_EQ(AudioClip::kScriptStreamMode, mode & 0xFFF);

    const std::vector<float> rendered = PlayAndRender(clip);
    ASSERT_FALSE(asked.empty());
    EXPECT_NEAR(0.5f, rendered[512], 1e-4f);
    EXPECT_NEAR(0.5f, rendered.back(), 1e-4f);

    // The callback itself: bytes / 4 floats, copied whole.
    asked.clear();
    std::vector<float> block(300, -1.0f);
    EXPECT_EQ(FMOD_OK, AudioClip::ScriptPCMReadCallback(KitSound(clip), block.data(), unsigned(block.size() * 4)));
    EXPECT_EQ(std::vector<size_t>{300}, asked);
    EXPECT_EQ(std::vector<float>(300, 0.5f), block);
}

TEST_F(AudioClipScriptSamplesTest, TheReaderRunsOnTheMixersThreadAttachedForTheCall)
{
    AudioClip* clip = MakeScriptClip();
    std::vector<bool> attached;
    std::thread::id reader;
    ScriptClip(clip).m_PCMReaderCallback = ScriptClipType::PCMReaderCallback::From([&](FloatArray data) {
        attached.push_back(scripting_thread_current() != nullptr);
        reader = std::this_thread::get_id();
        for (float& sample : *data)
            sample = 0.5f;
    });
    ASSERT_TRUE(clip->LoadSound());
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), clip);
    source->Play();
    audio->Update();
    Sounds().Update();
    attached.clear();
    std::vector<float> rendered;
    bool attachedAfter = true;
    std::thread mixer([&] {
        rendered = RenderLeft(2048);
        attachedAfter = scripting_thread_current() != nullptr;
    });
    const std::thread::id mixerId = mixer.get_id();
    mixer.join();
    ASSERT_FALSE(attached.empty());
    EXPECT_EQ(std::vector<bool>(attached.size(), true), attached) << "attached while the script reads";
    EXPECT_FALSE(attachedAfter) << "and detached after";
    EXPECT_EQ(mixerId, reader);
    EXPECT_NEAR(0.5f, rendered[1500], 1e-4f);
}

TEST_F(AudioClipScriptSamplesTest, AShortOrThrowingReaderLeavesSilenceNotTheLastBlock)
{
    AudioClip* clip = MakeScriptClip();
    ASSERT_TRUE(clip->LoadSound());
    ScriptClipType& script = ScriptClip(clip);
    FMOD::Sound* sound = KitSound(clip);
    const unsigned bytes = AudioScriptBufferManager::kPCMReadLength * 4;

    script.m_PCMReaderCallback = ScriptClipType::PCMReaderCallback::From([](FloatArray data) {
        for (float& sample : *data)
            sample = 0.75f;
    });
    std::vector<float> block(AudioScriptBufferManager::kPCMReadLength, -1.0f);
    AudioClip::ScriptPCMReadCallback(sound, block.data(), bytes);
    EXPECT_EQ(0.75f, block[4000]);

    // Half a block: the rest is silent though the shared array held 0.75 everywhere.
    script.m_PCMReaderCallback = ScriptClipType::PCMReaderCallback::From([](FloatArray data) {
        for (size_t i = 0; i < data->GetLength() / 2; ++i)
            (*data)[i] = 0.25f;
    });
    AudioClip::ScriptPCMReadCallback(sound, block.data(), bytes);
    EXPECT_EQ(0.25f, block[0]);
    EXPECT_EQ(0.0f, block[4000]);

    script.m_PCMReaderCallback = ScriptClipType::PCMReaderCallback::From([](FloatArray data) {
        (*data)[0] = 1.0f;
        throw std::runtime_error("reader failed");
    });
    {
        ConsoleCapture console;
        EXPECT_EQ(FMOD_OK, AudioClip::ScriptPCMReadCallback(sound, block.data(), bytes));
        EXPECT_TRUE(console.Contains("reader failed"));
    }
    EXPECT_EQ(std::vector<float>(block.size(), 0.0f), block);

    // No reader: silence.
    script.m_PCMReaderCallback = ScriptClipType::PCMReaderCallback();
    block.assign(block.size(), -1.0f);
    AudioClip::ScriptPCMReadCallback(sound, block.data(), bytes);
    EXPECT_EQ(std::vector<float>(block.size(), 0.0f), block);
}

TEST_F(AudioClipScriptSamplesTest, SetPositionReachesTheScriptAndSoundsWithoutAClipFail)
{
    AudioClip* clip = MakeScriptClip(false, 4800);
    std::vector<int> positions;
    ScriptClip(clip).m_PCMSetPositionCallback =
        ScriptClipType::PCMSetPositionCallback::From([&](int32_t position) { positions.push_back(position); });
    ASSERT_TRUE(clip->LoadSound());
    FMOD_MODE mode = 0;
    KitSound(clip)->getMode(&mode);
    EXPECT_EQ(AudioClip::kScriptSampleMode, mode & 0xFFF);
    EXPECT_EQ(FMOD_OK, AudioClip::ScriptPCMSetPositionCallback(KitSound(clip), 0, 123, FMOD_TIMEUNIT_PCM));
    EXPECT_EQ(std::vector<int>{123}, positions);

    float sample = 0.0f;
    EXPECT_EQ(FMOD_ERR_FILE_EOF, AudioClip::ScriptPCMReadCallback(nullptr, &sample, 4));
    EXPECT_EQ(FMOD_RESULT(20), AudioClip::ScriptPCMSetPositionCallback(nullptr, 0, 0, FMOD_TIMEUNIT_PCM));
}
} // namespace
