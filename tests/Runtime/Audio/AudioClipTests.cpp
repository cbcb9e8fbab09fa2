// Audio clips: the stored field order, a clip over a sample bank rendering its samples, the kit
// mode and handle flags, sound types from extensions, download-fed clips and the download file
// callbacks (also for a download that never reports progress), on-request unloading and the
// movie audio queue.

#include "tests/Runtime/Audio/FakeDownload.h"
#include "tests/Runtime/Audio/sound/SoundTestFixture.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TypeTreeNames.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cstring>

namespace
{
class AudioClipTest : public SoundTest
{
protected:
    void TearDown() override
    {
        for (AudioClip* clip : m_Clips)
            DestroySingleObject(clip);
    }
    AudioClip* NewClip()
    {
        AudioClip* clip = ProduceObject<AudioClip>();
        m_Clips.push_back(clip);
        return clip;
    }
    std::vector<AudioClip*> m_Clips;
};

TEST_F(AudioClipTest, StoredFieldsInOrderAndABankClipRenders)
{
    AudioClip* clip = NewClip();
    TypeTree tree;
    GenerateTypeTree(*clip, &tree);
    const std::vector<std::string> expected = {"m_Name", "m_LoadType", "m_Channels", "m_Frequency",
                                               "m_BitsPerSample", "m_Length", "m_IsTrackerFormat",
                                               "m_SubsoundIndex", "m_PreloadAudioData", "m_LoadInBackground",
                                               "m_Legacy3D", "m_Resource", "m_CompressionFormat"};
    EXPECT_EQ(expected, korvotest::ChildNames(tree.Root()));
    EXPECT_STREQ("StreamedResource", FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Resource").Type().c_str());

    const StreamedResource resource =
        WriteSoundFile("clip-bank.bank", FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(48000, 0.25f))}));
    clip->m_Resource = resource;
    clip->m_Channels = 1;
    clip->m_Frequency = 48000;
    clip->m_Length = 1.0f;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*clip, &bytes));
    AudioClip* loaded = NewClip();
    ASSERT_TRUE(ReadObjectFromVector(loaded, bytes));
    EXPECT_EQ(resource, loaded->m_Resource);
    EXPECT_FLOAT_EQ(1.0f, loaded->GetLengthSec());

    loaded->AwakeFromLoadThreaded();
    loaded->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(SoundHandle::kLoaded, loaded->GetLoadState());
    SoundChannel channel = loaded->AllocateChannel(false, 0);
    ASSERT_TRUE(channel.IsValid());
    const std::vector<float> left = RenderLeft(1024);
    EXPECT_NEAR(0.25, RMS(left, 512), 0.05);
}

TEST_F(AudioClipTest, KitModeAndHandleFlags)
{
    struct Case
    {
        int loadType, channels;
        float length;
        int format;
        bool tracker;
        FMOD_MODE create;
        uint32_t flags;
    } cases[] = {
        {2, 2, 0.3f, 0, false, FMOD_CREATECOMPRESSEDSAMPLE, 0},
        {2, 2, 2.0f, 0, false, FMOD_CREATESTREAM, SoundHandle::kOneSoundPerChannel},
        {1, 6, 2.0f, 2, false, FMOD_CREATESTREAM, SoundHandle::kOneSoundPerChannel},
        {1, 6, 2.0f, 0, false, FMOD_CREATECOMPRESSEDSAMPLE, 0},
        {0, 1, 2.0f, 0, false, FMOD_CREATESAMPLE, 0},
        {1, 2, 2.0f, 0, true, FMOD_CREATECOMPRESSEDSAMPLE, SoundHandle::kOneSoundPerChannel},
    };
    AudioClip* clip = NewClip();
    for (const Case& c : cases)
    {
        clip->m_LoadType = c.loadType;
        clip->m_Channels = c.channels;
        clip->m_Length = c.length;
        clip->m_CompressionFormat = c.format;
        clip->m_IsTrackerFormat = c.tracker;
        const FMOD_MODE mode = clip->CalculateFMODMode();
        EXPECT_EQ(c.create, mode & (FMOD_CREATESTREAM | FMOD_CREATECOMPRESSEDSAMPLE | FMOD_CREATESAMPLE))
            << c.loadType << " " << c.channels;
        EXPECT_EQ(FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE, mode & (FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE));
        EXPECT_EQ(c.tracker, (mode & FMOD_ACCURATETIME) != 0);
        EXPECT_EQ(c.flags, clip->CalculateFlags());
    }
    clip->m_CompressionFormat = 5;
    EXPECT_TRUE(clip->CalculateFMODMode() & FMOD_HARDWARE);

    ConsoleCapture console;
    clip->m_LoadInBackground = true;
    EXPECT_FALSE(clip->CalculateFMODMode() & FMOD_NONBLOCKING); // still a tracker
    EXPECT_TRUE(console.Contains("At present background loading of tracked music files is not supported"));
    clip->m_IsTrackerFormat = false;
    EXPECT_TRUE(clip->CalculateFMODMode() & FMOD_NONBLOCKING);
}

TEST(AudioClipFormats, SoundTypesFromExtensions)
{
    const std::pair<const char*, int> cases[] = {{"mp3", 13}, {"MP2", 13}, {"Mp3", 13}, {"wav", 20}, {"it", 10},
                                                 {"xm", 21},  {"s3m", 17}, {"mod", 12}, {"ogg", 14}, {"aiff", 0},
                                                 {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, AudioClip::GetFormatFromExtension(c.first)) << c.first;
    EXPECT_TRUE(AudioClip::IsFormatSupportedByPlatform("wav"));
    EXPECT_FALSE(AudioClip::IsFormatSupportedByPlatform("ogg"));
    EXPECT_FALSE(AudioClip::IsFormatSupportedByPlatform("aiff"));
}

TEST_F(AudioClipTest, DownloadClipsByTheirUrls)
{
    struct Case
    {
        const char* url;
        bool stream;
        bool ok;
        const char* message;
    } cases[] = {
        {"http://host/a.ogg", false, false, "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/a.ogg", true, false, "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/a.xm", true, false, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime"},
        {"http://host/sound", false, false,
         "Unable to determine the audio type from the URL (http://host/sound) . Please specify the type."},
        {"http://host/a.aiff", false, false, "Unable to determine the audio type from the URL (http://host/a.aiff)"},
        {"http://host/a.wav", true, true, nullptr},
    };
    for (const Case& c : cases)
    {
        FakeDownload* download = new FakeDownload(c.url);
        download->data = FMODKit::WriteWAV(MakeSamples(std::vector<float>(4800, 0.5f)));
        download->progress = 1.0f;
        AudioClip* clip = NewClip();
        ConsoleCapture console;
        EXPECT_EQ(c.ok, clip->InitStream(download, nullptr, c.stream, false, 0)) << c.url;
        if (c.message)
            EXPECT_TRUE(console.Contains(c.message)) << console.Text();
        EXPECT_EQ(c.ok, clip->GetSoundHandle().IsValid()) << c.url;
        EXPECT_EQ(c.ok ? clip : nullptr, download->GetAudioClip());
        EXPECT_EQ(c.ok ? 2 : 1, download->GetRefCount());
        if (c.ok)
        {
            SoundChannel channel = clip->AllocateChannel(false, 0);
            ASSERT_TRUE(channel.IsValid());
            Sounds().Update();
            EXPECT_GT(RMS(RenderLeft(1024)), 0.1);
            clip->MainThreadCleanup();
            EXPECT_EQ(nullptr, download->GetAudioClip());
        }
        EXPECT_EQ(0, download->locks);
        download->Release();
    }
}

TEST_F(AudioClipTest, NonStreamedDownloadWaitsForTheWholeBody)
{
    FakeDownload* download = new FakeDownload("http://host/a.wav");
    download->data = FMODKit::WriteWAV(MakeSamples(std::vector<float>(4800, 0.5f)));
    download->progress = 0.5f;
    AudioClip* clip = NewClip();
    EXPECT_TRUE(clip->InitStream(download, nullptr, false, false, 0));
    EXPECT_FALSE(clip->GetSoundHandle().IsValid());
    download->progress = 1.0f;
    EXPECT_TRUE(clip->LoadSound());
    EXPECT_EQ(0, clip->GetLegacyData()->state);
    clip->MainThreadCleanup();
    download->Release();
}

TEST(AudioClipDownloadFiles, ReadSeekAndOpenCodes)
{
    FakeDownload* download = new FakeDownload("http://host/a.wav");
    const char* name = reinterpret_cast<const char*>(download);
    unsigned size = 0;
    void* handle = nullptr;
    void* state = nullptr;
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, AudioClip::WWWOpen(nullptr, 0, &size, &handle, &state));
    EXPECT_EQ(FMOD_ERR_NOTREADY, AudioClip::WWWOpen(name, 0, &size, &handle, &state));

    download->data.assign(100, 7);
    download->progress = 0.25f;
    ASSERT_EQ(FMOD_OK, AudioClip::WWWOpen(name, 0, &size, &handle, &state));
    EXPECT_EQ(400u, size);
    EXPECT_EQ(download, handle);

    uint8_t buffer[256] = {};
    unsigned read = 0;
    EXPECT_EQ(FMOD_OK, AudioClip::WWWRead(handle, buffer, 60, &read, state));
    EXPECT_EQ(60u, read);
    EXPECT_EQ(FMOD_ERR_FILE_EOF, AudioClip::WWWRead(handle, buffer, 60, &read, state));
    EXPECT_EQ(40u, read);
    EXPECT_EQ(FMOD_ERR_FILE_EOF, AudioClip::WWWRead(handle, buffer, 60, &read, state)); // nothing new
    EXPECT_EQ(0u, read);
    EXPECT_EQ(FMOD_RESULT(20), AudioClip::WWWSeek(handle, 101, state));
    EXPECT_EQ(FMOD_OK, AudioClip::WWWSeek(handle, 100, state));
    download->data.resize(50); // fewer bytes than the position
    EXPECT_EQ(FMOD_ERR_NOTREADY, AudioClip::WWWRead(handle, buffer, 60, &read, state));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, AudioClip::WWWRead(nullptr, buffer, 60, &read, state));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, AudioClip::WWWSeek(nullptr, 0, state));
    EXPECT_EQ(FMOD_OK, AudioClip::WWWClose(handle, state));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, AudioClip::WWWClose(nullptr, nullptr));

    // A download that never reports progress (unknown length): the bytes so far.
    download->progress = 0.0f;
    ASSERT_EQ(FMOD_OK, AudioClip::WWWOpen(name, 0, &size, &handle, &state));
    EXPECT_EQ(50u, size);
    AudioClip::WWWClose(handle, state);
    // A tiny progress: the estimate stops at 32 bits.
    download->progress = 1e-12f;
    ASSERT_EQ(FMOD_OK, AudioClip::WWWOpen(name, 0, &size, &handle, &state));
    EXPECT_EQ(0xFFFFFFFFu, size);
    AudioClip::WWWClose(handle, state);
    EXPECT_EQ(0, download->locks);
    download->Release();
}

TEST_F(AudioClipTest, OnRequestLoadingAndUnloading)
{
    AudioClip* clip = NewClip();
    clip->m_Resource = WriteSoundFile("clip-request.bank", FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(4800, 0.5f))}));
    ConsoleCapture console;
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_FALSE(clip->UnloadAudioData());
    EXPECT_TRUE(console.Contains("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData()."));

    clip->m_PreloadAudioData = false;
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(SoundHandle::kNoInstance, clip->GetLoadState());
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_EQ(SoundHandle::kLoaded, clip->GetLoadState());
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_EQ(SoundHandle::kNoInstance, clip->GetLoadState());
    EXPECT_FALSE(clip->UnloadAudioData());
}

TEST_F(AudioClipTest, MissingOrBadResourceStaysSilent)
{
    AudioClip* missing = NewClip();
    missing->m_Resource.m_Source = "/nonexistent/clip.bank";
    AudioClip* badOffsets = NewClip();
    badOffsets->m_Resource = WriteSoundFile("clip-bad.bank", FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(480, 0.5f))}));
    badOffsets->m_Resource.m_Offset = 0xFFFFFFFF0ull;
    badOffsets->m_Resource.m_Size = 0xFFFFFFFFFFull;
    for (AudioClip* clip : {missing, badOffsets})
    {
        clip->AwakeFromLoadThreaded();
        clip->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_FALSE(clip->AllocateChannel(false, 0).IsValid());
    }
    EXPECT_EQ(0.0, RMS(RenderLeft(256)));
}

TEST_F(AudioClipTest, ChannelOfASoundDisposedWhileOpeningGoesWithIt)
{
    AudioClip* clip = NewClip();
    clip->m_Resource = WriteSoundFile("clip-background.bank", FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(480, 0.5f))}));
    clip->m_LoadInBackground = true;
    clip->AwakeFromLoadThreaded();
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(SoundHandle::kOpening, clip->GetLoadState());
    SoundChannel channel = clip->AllocateChannel(false, 0);
    ASSERT_TRUE(channel.IsValid());
    Sounds().DisposeSound(clip->GetSoundHandle().GetInstance());
    Sounds().FlushDisposedSounds();
    EXPECT_FALSE(channel.IsValid());
}

// Fills the movie queue as a movie decoder would.
void ProduceMovieAudio(AudioClip& clip, int16_t level, unsigned frames)
{
    std::vector<int16_t> pcm(frames, level);
    clip.QueueAudioData(pcm.data(), uint32_t(pcm.size() * sizeof(int16_t)));
}

TEST_F(AudioClipTest, MovieClipRendersWhatWasQueued)
{
    MoviePlayback* movie = reinterpret_cast<MoviePlayback*>(uintptr_t(0x10)); // kept, never touched
    AudioClip* clip = NewClip();
    ProduceMovieAudio(*clip, 0, 0); // no legacy data yet: ignored
    EXPECT_TRUE(clip->InitStream(nullptr, movie, false, false, 0));
    EXPECT_EQ(movie, clip->GetMovie());
    EXPECT_FLOAT_EQ(0.0f, clip->GetLengthSec());
    ASSERT_TRUE(clip->GetSoundHandle().IsValid());

    ProduceMovieAudio(*clip, 16384, 22050);
    SoundChannel channel = clip->AllocateChannel(false, 0);
    ASSERT_TRUE(channel.IsValid());
    Sounds().Update();
    const std::vector<float> left = RenderLeft(4800);
    EXPECT_NEAR(0.5, RMS(left, 2400), 0.05);

    uint8_t bytes[8];
    void* buffer = bytes;
    {
        std::vector<uint8_t> drain(1 << 20);
        void* all = drain.data();
        while (clip->GetQueuedAudioData(&all, 2))
        {
        }
    }
    EXPECT_FALSE(clip->GetQueuedAudioData(&buffer, sizeof(bytes)));
    EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, AudioClip::moviepcmread(nullptr, bytes, sizeof(bytes)));
}
}
