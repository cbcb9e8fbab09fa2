// A movie played into an engine texture with its sound fed to a clip, over the movie file written
// at build time: each new frame bound to the texture's device texture, the clip's queue filled, the
// texture's own pixels back at the end; a movie that does not decode leaves the texture as it was;
// a texture or clip destroyed while the movie plays.

#include "Classes/MoviePlayback.h"

#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/AVFoundation/Capture.h"
#include "Platform/Metal/Metal.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/TestMovie.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
void RegisterMovieClasses()
{
    RegisterClass_Texture2D();
    RegisterClass_SampleClip();
    RegisterClass_AudioClip();
}

class MoviePlaybackTest : public GfxDeviceTestFixture
{
protected:
    MoviePlaybackTest()
    {
        texturetest::StartTextureObjectsOnce(&RegisterMovieClasses);
        SetGfxDevice(&device);
        device.SetLogging(false);
        ResetAVPlayerForTests();
        AVFoundationSetMediaClock([this] { return now; });
        // Metal: cache textures are objects of the system device, each with its own handle.
        _renderingAPI = apiMetal;
        MTLSetDeviceAvailable(true);
        texture = ProduceObject<Texture2D>();
        texture->InitTexture(4, 4, kTexFormatARGB32, 0);
        texture->UpdateImageDataDontTouchMipmap();
        clip = ProduceObject<AudioClip>();
    }
    ~MoviePlaybackTest() override
    {
        delete movie;
        if (texture)
            DestroySingleObject(texture);
        if (clip)
            DestroySingleObject(clip);
        ResetAVPlayerForTests();
        MTLSetDeviceAvailable(false);
        _renderingAPI = 0;
        SetGfxDevice(nullptr);
        EXPECT_EQ(AVAssetReader::LiveCount(), 0);
    }
    // Loads the movie and waits until it is ready.
    void Load(const std::string& path)
    {
        movie = new MoviePlayback();
        movie->SetTargetTexture(texture);
        movie->SetAudioClip(clip);
        ASSERT_TRUE(movie->LoadMovie("file://" + path));
        for (int i = 0; i < 4; ++i)
            AVFoundationRunMainQueue();
    }
    // One frame of the player at the media time `seconds`.
    void FrameAt(double seconds)
    {
        now = seconds;
        AVFoundationRunMainQueue();
        movie->Update();
    }
    intptr_t Shown() const { return TextureIdMap::Get().Find(texture->GetTextureID()); }
    // Everything the clip's queue holds, as samples.
    std::vector<int16_t> DrainQueue()
    {
        std::vector<int16_t> samples;
        int16_t block[256];
        void* buffer = block;
        while (clip->GetQueuedAudioData(&buffer, sizeof(block)))
            samples.insert(samples.end(), block, block + 256);
        return samples;
    }

    RecordingGfxDevice device;
    double now = 0;
    Texture2D* texture = nullptr;
    AudioClip* clip = nullptr;
    MoviePlayback* movie = nullptr;
};

TEST_F(MoviePlaybackTest, FramesAdvanceWithTimeIntoTheTextureAndTheClipsQueueFills)
{
    const intptr_t own = Shown();
    Load(TestMoviePath());
    ASSERT_TRUE(movie->IsReady());
    EXPECT_EQ(clip->GetMovie(), movie);
    ASSERT_TRUE(movie->PlayToTexture());
    FrameAt(0);
    EXPECT_EQ(Shown(), own) << "no frame before the time moves";

    std::set<intptr_t> frames;
    for (int i = 0; i + 1 < kTestMovieFrames; ++i)
    {
        SCOPED_TRACE(i);
        FrameAt(0.02 + double(i) / kTestMovieFPS);
        EXPECT_NE(movie->GetBoundTexture(), 0);
        EXPECT_EQ(Shown(), movie->GetBoundTexture()) << "the texture shows the frame";
        EXPECT_TRUE(frames.insert(movie->GetBoundTexture()).second) << "a new frame";
        const intptr_t current = movie->GetBoundTexture();
        FrameAt(0.06 + double(i) / kTestMovieFPS);
        EXPECT_EQ(movie->GetBoundTexture(), current) << "the same frame until its time";
        EXPECT_EQ(Shown(), current);
    }
    EXPECT_EQ(movie->GetFramesShown(), kTestMovieFrames - 1);
    const std::vector<int16_t> sound = DrainQueue();
    ASSERT_GT(sound.size(), size_t(22050 * 0.3));
    double sum = 0;
    for (int16_t s : sound)
        sum += double(s) * s;
    EXPECT_NEAR(std::sqrt(sum / double(sound.size())) / 32768.0, kTestMovieToneLevel / std::sqrt(2.0), 0.03);

    // Past the end: the movie's texture leaves the device texture, which takes its own pixels again.
    device.SetLogging(true);
    FrameAt(0.7);
    EXPECT_EQ(movie->GetBoundTexture(), 0);
    EXPECT_EQ(Shown(), own);
    std::vector<std::string> ops;
    const GfxCallLog log = device.Log().Filter({"UnregisterNativeTexture", "UploadTexture2D"});
    for (const GfxCall& call : log.Calls())
        ops.push_back(call.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"UnregisterNativeTexture", "UploadTexture2D"}));
}

TEST_F(MoviePlaybackTest, AMovieThatDoesNotDecodeFailsAndLeavesTheTextureAsItWas)
{
    const std::string folder = korvotest::MakeTempDir("movie-playback");
    std::ofstream(folder + "/broken.mkv") << std::string(2048, '\x42');
    std::ofstream(folder + "/broken.mkv.movie") << "size: 64x48\nduration: 1\n";
    const intptr_t own = Shown();
    ConsoleCapture console;
    Load(folder + "/broken.mkv");
    ASSERT_TRUE(movie->IsReady());
    EXPECT_FALSE(movie->PlayToTexture());
    EXPECT_EQ(movie->GetLastError(), "Cannot Open");
    EXPECT_TRUE(console.Contains("[prepareReader]Error: Cannot Open\n"));
    FrameAt(0.1);
    FrameAt(0.2);
    EXPECT_EQ(movie->GetBoundTexture(), 0);
    EXPECT_EQ(Shown(), own);
    EXPECT_EQ(movie->GetFramesShown(), 0);
    EXPECT_TRUE(DrainQueue().empty());
}

TEST_F(MoviePlaybackTest, ATextureOrClipDestroyedWhileTheMoviePlaysIsLeftAlone)
{
    Load(TestMoviePath());
    ASSERT_TRUE(movie->PlayToTexture());
    FrameAt(0.02);
    ASSERT_NE(movie->GetBoundTexture(), 0);
    DestroySingleObject(clip);
    clip = nullptr;
    DestroySingleObject(texture);
    texture = nullptr;
    for (int i = 1; i < 8; ++i)
        FrameAt(0.02 + double(i) / kTestMovieFPS);
    EXPECT_EQ(movie->GetBoundTexture(), 0);
    EXPECT_EQ(movie->GetFramesShown(), 1);
}
}
