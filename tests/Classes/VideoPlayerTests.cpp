// The shell's movie player over described movies: readiness once item and asset are ready, play
// before ready, replacing and reloading items, seeks, the error path with its categories, the
// aspect test, and a player released while its load is in flight. The texture path and the asset
// reader over the movie file written at build time (tests/Shared/TestMovie.h), and over movie
// files that do not decode.

#include "Classes/VideoPlayer.h"

#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/AVFoundation/Capture.h"
#include "Platform/Metal/Metal.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestMovie.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

namespace
{
class RecordingDelegate : public VideoPlayerDelegate
{
public:
    void onPlayerReady() override { calls.push_back("ready"); }
    void onPlayerDidFinishPlayingVideo() override { calls.push_back("finished"); }
    void onPlayerError(const VideoPlayerError* error) override
    {
        calls.push_back(error ? "error: " + error->description : std::string("error: nil"));
    }
    std::vector<std::string> calls;
};

class VideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAVCaptureForTests();
        ResetAVPlayerForTests();
        AVFoundationSetMediaClock([this] { return now; });
        player = new VideoPlayer();
        player->delegate = &delegate;
    }
    void TearDown() override
    {
        if (player)
            player->Release();
        ResetAVCaptureForTests();
        ResetAVPlayerForTests();
        EXPECT_EQ(AVPlayer::LiveCount(), 0);
        EXPECT_EQ(AVPlayerItem::LiveCount(), 0);
        EXPECT_EQ(AVURLAsset::LiveCount(), 0);
    }
    static AVMovieDescription Movie(float width = 1920, float height = 1080, double duration = 5)
    {
        AVMovieDescription movie;
        movie.width = width;
        movie.height = height;
        movie.duration = duration;
        return movie;
    }
    static void Turns(int count = 4)
    {
        for (int i = 0; i < count; ++i)
            AVFoundationRunMainQueue();
    }

    double now = 0;
    RecordingDelegate delegate;
    VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, ReadyOnceBothItemAndAssetAreReady)
{
    RegisterAVMovieForTests("https://example.test/a.mp4", Movie(1280, 720, 7.5));
    ASSERT_TRUE(player->loadVideo("https://example.test/a.mp4"));
    EXPECT_FALSE(player->readyToPlay());
    EXPECT_FALSE(player->playVideoPlayer()) << "not ready yet";
    Turns();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"ready"}));
    EXPECT_TRUE(player->readyToPlay());
    EXPECT_EQ(player->videoWidth(), 1280);
    EXPECT_EQ(player->videoHeight(), 720);
    EXPECT_FLOAT_EQ(player->durationSeconds(), 7.5f);
    EXPECT_FALSE(player->isPlaying());

    EXPECT_TRUE(player->playVideoPlayer());
    EXPECT_TRUE(player->isPlaying());
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    player->resume();
    player->seekTo(2.7f);
    EXPECT_EQ(player->player()->currentSeconds(), 3) << "a whole second at timescale 1";
    EXPECT_EQ(player->player()->currentTime().value, 1800);

    now = 100; // the rest of the movie at once
    Turns();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"ready", "finished"}));

    // Into a view: the view's layer shows the player.
    VideoPlayerView* view = new VideoPlayerView();
    EXPECT_TRUE(player->playToView(view));
    EXPECT_EQ(view->player(), player->player());
    view->Release();
}

TEST_F(VideoPlayerTest, AMovieWithoutVideoIsReadyWithoutASize)
{
    AVMovieDescription audio = Movie();
    audio.hasVideo = false;
    RegisterAVMovieForTests("https://example.test/audio.m4a", audio);
    ASSERT_TRUE(player->loadVideo("https://example.test/audio.m4a"));
    Turns();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"ready"}));
    EXPECT_EQ(player->videoWidth(), 0);
    EXPECT_EQ(player->videoHeight(), 0);
}

TEST_F(VideoPlayerTest, ASecondMovieReplacesTheItemTheSameOneRewinds)
{
    RegisterAVMovieForTests("https://example.test/a.mp4", Movie());
    RegisterAVMovieForTests("https://example.test/b.mp4", Movie(640, 480));
    ASSERT_TRUE(player->loadVideo("https://example.test/a.mp4"));
    Turns();
    AVPlayer* avPlayer = player->player();
    AVPlayerItem* first = avPlayer->currentItem();
    ASSERT_TRUE(player->playVideoPlayer());
    now = 2;
    Turns();
    EXPECT_GT(avPlayer->currentSeconds(), 0);

    ASSERT_TRUE(player->loadVideo("https://example.test/b.mp4"));
    Turns();
    EXPECT_EQ(player->player(), avPlayer) << "one player";
    EXPECT_NE(avPlayer->currentItem(), first);
    EXPECT_EQ(player->videoWidth(), 640);
    EXPECT_EQ(avPlayer->currentSeconds(), 0);

    // The same movie again, two seconds in: it starts over on the same player, and its end comes a
    // whole duration after the reload.
    ASSERT_TRUE(player->playVideoPlayer());
    now = 4;
    Turns();
    ASSERT_DOUBLE_EQ(avPlayer->currentSeconds(), 2);
    AVPlayerItem* second = avPlayer->currentItem();
    delegate.calls.clear();
    ASSERT_TRUE(player->loadVideo("https://example.test/b.mp4"));
    Turns();
    EXPECT_EQ(player->player(), avPlayer);
    EXPECT_NE(avPlayer->currentItem(), second) << "a new item of the same movie";
    EXPECT_DOUBLE_EQ(avPlayer->currentSeconds(), 0) << "rewound";
    EXPECT_TRUE(player->readyToPlay());
    EXPECT_EQ(player->videoWidth(), 640);
    ASSERT_TRUE(player->playVideoPlayer());
    now = 8.5;
    Turns();
    EXPECT_DOUBLE_EQ(avPlayer->currentSeconds(), 4.5);
    EXPECT_TRUE(std::find(delegate.calls.begin(), delegate.calls.end(), "finished") == delegate.calls.end())
        << "not at the end of the earlier position";
    now = 9.5;
    Turns();
    EXPECT_EQ(std::count(delegate.calls.begin(), delegate.calls.end(), "finished"), 1);
}

TEST_F(VideoPlayerTest, ErrorsArePrintedWithTheirCategoryAndReachTheDelegate)
{
    ConsoleCapture console;
    EXPECT_FALSE(player->loadVideo("")) << "no asset: nothing reported";
    EXPECT_FALSE(player->loadVideo("file:///with space.mp4"));
    EXPECT_TRUE(delegate.calls.empty());

    // A missing sidecar, an unplayable movie, a movie that fails on load and one that fails in play.
    AVMovieDescription unplayable = Movie();
    unplayable.playable = false;
    RegisterAVMovieForTests("https://example.test/unplayable.mp4", unplayable);
    AVMovieDescription failsLoad = Movie();
    failsLoad.loadFailure = "The file is damaged";
    RegisterAVMovieForTests("https://example.test/damaged.mp4", failsLoad);
    AVMovieDescription failsPlay = Movie();
    failsPlay.playFailureAt = 1;
    failsPlay.playFailure = "The stream broke";
    RegisterAVMovieForTests("https://example.test/breaks.mp4", failsPlay);

    ASSERT_TRUE(player->loadVideo("file:///nowhere/missing.mp4"));
    Turns();
    ASSERT_TRUE(player->loadVideo("https://example.test/unplayable.mp4"));
    Turns();
    ASSERT_TRUE(player->loadVideo("https://example.test/damaged.mp4"));
    Turns();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"error: The movie has no description: /nowhere/missing.mp4.movie",
                                                        "error: nil", "error: The file is damaged"}));
    EXPECT_TRUE(console.Contains("[prepareAsset]Error: Item cannot be played\n"));
    EXPECT_TRUE(console.Contains("[prepareAsset]Error: The file is damaged\n"));

    delegate.calls.clear();
    ASSERT_TRUE(player->loadVideo("https://example.test/breaks.mp4"));
    Turns();
    ASSERT_TRUE(player->playVideoPlayer());
    now = 5;
    Turns();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"ready", "error: The stream broke"}));

    // The texture path: a remote movie has no frames.
    console.Clear();
    EXPECT_FALSE(player->playToTexture());
    EXPECT_TRUE(console.Contains("[prepareReader]Error: non-file url. no video to texture.\n"));
    EXPECT_EQ(player->curFrameTexture(), 0);
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("https://example.test/a.mp4"));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///a.mp4"));
}

TEST_F(VideoPlayerTest, SidecarDescriptionsNextToTheFile)
{
    const std::string folder = korvotest::MakeTempDir("movies");
    const struct
    {
        const char* name;
        const char* sidecar;
        bool ready;
    } movies[] = {
        {"good.mp4", "video: yes\nsize: 320x240\nduration: 1\n", true},
        {"zero.mp4", "video: no\nduration: 0\n", false},
        {"negative.mp4", "size: -320x240\nduration: 1\n", false},
        {"garbage.mp4", "\x01\x02\xff\n::\n", false},
    };
    for (const auto& movie : movies)
    {
        SCOPED_TRACE(movie.name);
        std::ofstream(folder + "/" + movie.name + ".movie") << movie.sidecar;
        delegate.calls.clear();
        ConsoleCapture console;
        ASSERT_TRUE(player->loadVideo("file://" + folder + "/" + movie.name));
        Turns();
        ASSERT_EQ(delegate.calls.size(), 1u) << "an answer, never a hang";
        EXPECT_EQ(delegate.calls[0] == "ready", movie.ready) << delegate.calls[0];
        player->unloadPlayer();
    }
}

TEST_F(VideoPlayerTest, APlayerReleasedDuringItsLoadIgnoresTheResult)
{
    RegisterAVMovieForTests("https://example.test/a.mp4", Movie());
    ASSERT_TRUE(player->loadVideo("https://example.test/a.mp4"));
    player->Release();
    player = nullptr;
    Turns();
    EXPECT_TRUE(delegate.calls.empty());
}

// [SECTION] Movie files

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

double RMS(const std::vector<int16_t>& samples)
{
    double sum = 0;
    for (int16_t s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size())) / 32768.0;
}

TEST(AVAssetReaderTest, DecodesEveryFrameInOrderWithItsColourAndTheSound)
{
    AVMovieFileInfo info;
    std::string error;
    ASSERT_TRUE(AVProbeMovieFile(TestMoviePath(), info, error)) << error;
    EXPECT_TRUE(info.hasVideo);
    EXPECT_TRUE(info.hasAudio);
    EXPECT_EQ(info.width, kTestMovieWidth);
    EXPECT_EQ(info.height, kTestMovieHeight);
    EXPECT_NEAR(info.duration, double(kTestMovieFrames) / kTestMovieFPS, 0.05);

    AVAssetReader* reader = AVAssetReader::assetReaderWithPath(TestMoviePath(), &error);
    ASSERT_NE(reader, nullptr) << error;
    std::vector<int16_t> sound;
    reader->setAudioSink([&](const int16_t* samples, size_t count) { sound.insert(sound.end(), samples, samples + count); });
    EXPECT_FALSE(reader->startReading()) << "no output yet";
    reader->Release();

    reader = AVAssetReader::assetReaderWithPath(TestMoviePath(), &error);
    reader->setAudioSink([&](const int16_t* samples, size_t count) { sound.insert(sound.end(), samples, samples + count); });
    ASSERT_TRUE(reader->canAddVideoOutput());
    reader->addVideoOutput();
    ASSERT_TRUE(reader->startReading()) << reader->error();
    for (int i = 0; i < kTestMovieFrames; ++i)
    {
        SCOPED_TRACE(i);
        CMSampleBuffer* frame = reader->copyNextSampleBuffer();
        ASSERT_NE(frame, nullptr);
        EXPECT_NEAR(CMTimeGetSeconds(frame->presentationTime()), double(i) / kTestMovieFPS, 0.002);
        CVPixelBuffer* pixels = frame->imageBuffer();
        ASSERT_EQ(pixels->width(), unsigned(kTestMovieWidth));
        ASSERT_EQ(pixels->height(), unsigned(kTestMovieHeight));
        // BGRA, opaque, the frame's colour at a corner and in the middle.
        for (size_t offset : {size_t(0), pixels->bytesPerRow() * (kTestMovieHeight / 2) + size_t(kTestMovieWidth / 2) * 4})
        {
            const uint8_t* p = pixels->bytes() + offset;
            EXPECT_NEAR(p[2], kTestMovieColours[i][0], 10);
            EXPECT_NEAR(p[1], kTestMovieColours[i][1], 10);
            EXPECT_NEAR(p[0], kTestMovieColours[i][2], 10);
            EXPECT_EQ(p[3], 255);
        }
        frame->Release();
    }
    EXPECT_EQ(reader->copyNextSampleBuffer(), nullptr);
    EXPECT_EQ(reader->status(), AVAssetReaderStatusCompleted);
    // The whole tone, mono at 22,050 Hz, at its level.
    EXPECT_NEAR(double(sound.size()), 22050.0 * kTestMovieFrames / kTestMovieFPS, 22050 * 0.05);
    EXPECT_NEAR(RMS(sound), kTestMovieToneLevel / std::sqrt(2.0), 0.02);
    reader->Release();
    EXPECT_EQ(AVAssetReader::LiveCount(), 0);
}

TEST(AVAssetReaderTest, FilesThatAreNotWholeMoviesFailOrEndEarlyWithoutHarm)
{
    const std::string folder = korvotest::MakeTempDir("movie-files");
    const std::vector<uint8_t> movie = ReadFileBytes(TestMoviePath());
    ASSERT_GT(movie.size(), 1000u);
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> headerOnly(movie.begin(), movie.begin() + 200);
    std::vector<uint8_t> half(movie.begin(), movie.begin() + ptrdiff_t(movie.size() / 2));
    std::vector<uint8_t> scrambled = movie;
    for (size_t i = scrambled.size() / 3; i < scrambled.size(); i += 7)
        scrambled[i] ^= 0x5A;
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } files[] = {{"empty", {}}, {"garbage", garbage}, {"header only", headerOnly}, {"half", half}, {"scrambled", scrambled}};
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.name);
        const std::string path = folder + "/" + file.name + ".mkv";
        WriteFileBytes(path, file.bytes);
        std::string error;
        AVAssetReader* reader = AVAssetReader::assetReaderWithPath(path, &error);
        if (!reader)
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        int frames = 0;
        if (reader->canAddVideoOutput())
        {
            reader->addVideoOutput();
            if (reader->startReading())
                while (CMSampleBuffer* frame = reader->copyNextSampleBuffer())
                {
                    ++frames;
                    frame->Release();
                    ASSERT_LE(frames, kTestMovieFrames);
                }
        }
        EXPECT_NE(reader->status(), AVAssetReaderStatusReading);
        reader->Release();
    }
    EXPECT_EQ(AVAssetReader::LiveCount(), 0);
}

class VideoPlayerTextureTest : public VideoPlayerTest
{
protected:
    void SetUp() override
    {
        VideoPlayerTest::SetUp();
        // Metal: cache textures are objects of the system device, each with its own handle.
        _renderingAPI = apiMetal;
        MTLSetDeviceAvailable(true);
    }
    void TearDown() override
    {
        VideoPlayerTest::TearDown();
        MTLSetDeviceAvailable(false);
        _renderingAPI = 0;
        EXPECT_EQ(AVAssetReader::LiveCount(), 0);
    }
    // The texture at the player's time `seconds`.
    intptr_t TextureAt(double seconds)
    {
        now = seconds;
        Turns(1);
        return player->curFrameTexture();
    }
};

TEST_F(VideoPlayerTextureTest, AMovieFilePlaysIntoATextureFrameByFrame)
{
    std::vector<int16_t> sound;
    player->setAudioSink([&](const int16_t* samples, size_t count) { sound.insert(sound.end(), samples, samples + count); });
    ASSERT_TRUE(player->loadVideo("file://" + TestMoviePath()));
    Turns();
    ASSERT_EQ(delegate.calls, (std::vector<std::string>{"ready"}));
    EXPECT_EQ(player->videoWidth(), kTestMovieWidth);
    EXPECT_NEAR(player->durationSeconds(), 0.6, 0.05);
    EXPECT_EQ(player->curFrameTexture(), 0) << "no reader before playing";

    ASSERT_TRUE(player->playToTexture());
    EXPECT_EQ(TextureAt(0), 0) << "the time has not moved";
    // Each frame's time shows the next frame: the first whose time lies after the player's. A
    // frame's texture is new: the cache keeps the one before it alive past its next flush (a
    // handle given back two frames ago may come round again).
    intptr_t previous = 0;
    for (int i = 0; i + 1 < kTestMovieFrames; ++i)
    {
        SCOPED_TRACE(i);
        const intptr_t texture = TextureAt(0.02 + double(i) / kTestMovieFPS);
        EXPECT_NE(texture, 0);
        EXPECT_NE(texture, previous) << "a new texture for each frame";
        previous = texture;
        EXPECT_EQ(TextureAt(0.05 + double(i) / kTestMovieFPS), texture) << "the same frame until its time";
    }
    EXPECT_EQ(player->videoWidth(), kTestMovieWidth);
    EXPECT_EQ(player->videoHeight(), kTestMovieHeight);
    EXPECT_GT(sound.size(), size_t(22050 * 0.3)) << "the sound decoded on the way";
    EXPECT_NEAR(RMS(sound), kTestMovieToneLevel / std::sqrt(2.0), 0.03);
    // Past the last frame the reader runs out: nothing to show.
    EXPECT_EQ(TextureAt(0.58), 0);
    EXPECT_EQ(player->curFrameTexture(), 0);
    player->unloadPlayer();
}

TEST_F(VideoPlayerTextureTest, AMovieFileThatDoesNotDecodeFailsPlayToTextureWithTheReadersError)
{
    const std::string folder = korvotest::MakeTempDir("bad-movies");
    std::vector<uint8_t> garbage(4096, 0x42);
    // Described by a sidecar, so the movie is ready; its bytes are not a movie.
    WriteFileBytes(folder + "/described.mkv", garbage);
    std::ofstream(folder + "/described.mkv.movie") << "size: 64x48\nduration: 1\n";
    // No sidecar: the load itself fails with the file's reason.
    WriteFileBytes(folder + "/bare.mkv", garbage);

    ConsoleCapture console;
    ASSERT_TRUE(player->loadVideo("file://" + folder + "/bare.mkv"));
    Turns();
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0].rfind("error: The file does not open as a movie: ", 0), 0u) << delegate.calls[0];
    EXPECT_FALSE(player->playToTexture());

    delegate.calls.clear();
    ASSERT_TRUE(player->loadVideo("file://" + folder + "/described.mkv"));
    Turns();
    ASSERT_EQ(delegate.calls, (std::vector<std::string>{"ready"}));
    console.Clear();
    EXPECT_FALSE(player->playToTexture());
    EXPECT_TRUE(console.Contains("[prepareReader]Error: Cannot Open\n")) << console.Text();
    EXPECT_TRUE(console.Contains("[prepareReader]Error: canAddOutput returned false\n"));
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"ready", "error: Cannot Open", "error: nil"}));
    EXPECT_EQ(player->curFrameTexture(), 0);
    EXPECT_FALSE(player->isPlaying()) << "a failed play does not start the player";
    player->unloadPlayer();
}

TEST(VideoPlayerAspect, FillOnlyWhenFillAndFitDifferByLessThanAPixel)
{
    EXPECT_TRUE(VideoPlayer::CheckScalingModeAspectFill(1920, 1080, 667, 375));
    EXPECT_TRUE(VideoPlayer::CheckScalingModeAspectFill(1920, 1080, 1920, 1080));
    EXPECT_FALSE(VideoPlayer::CheckScalingModeAspectFill(1920, 1080, 568, 320));
    EXPECT_FALSE(VideoPlayer::CheckScalingModeAspectFill(640, 480, 1136, 640));
    EXPECT_FALSE(VideoPlayer::CheckScalingModeAspectFill(1920, 1080, 0, 0)) << "no screen";
    EXPECT_FALSE(VideoPlayer::CheckScalingModeAspectFill(0, 0, 667, 375)) << "no video";
}
}
