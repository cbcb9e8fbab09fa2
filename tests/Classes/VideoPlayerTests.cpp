// The shell's movie player over described movies: readiness once item and asset are ready, play
// before ready, replacing and reloading items, seeks, the error path with its categories, the
// aspect test, and a player released while its load is in flight.

#include "Classes/VideoPlayer.h"

#include "Platform/AVFoundation/Capture.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // The texture path: a remote movie has no frames, a local one no decoder.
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
