// The media layer's movie descriptions and timeline: what a sidecar may say, and a player that
// reaches the end of its item at the duration on the media clock.

#include "Platform/AVFoundation/Capture.h"
#include "Platform/AVFoundation/Player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
TEST(MovieDescription, ReadsTheKeysAndRefusesWhatIsOutOfRange)
{
    AVMovieDescription d;
    std::string error;
    const std::string good = "# a movie\nplayable: yes\nvideo: yes\nsize: 640x480\nduration: 2.5\nfail-play: 1 broke\n";
    ASSERT_TRUE(ParseAVMovieDescription(good.data(), good.size(), d, error)) << error;
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 480);
    EXPECT_EQ(d.duration, 2.5);
    EXPECT_EQ(d.playFailureAt, 1);
    EXPECT_EQ(d.playFailure, "broke");

    const char* bad[] = {
        "",                                    // no duration
        "duration: 0\nvideo: no\n",            // zero
        "duration: -3\nvideo: no\n",           // negative
        "duration: nan\nvideo: no\n",          // not finite
        "duration: 1\n",                       // video without a size
        "duration: 1\nsize: 0x10\n",           // zero size
        "duration: 1\nsize: 10x-2\n",          // negative size
        "duration: 1\nsize: 10\n",             // malformed
        "duration: 1\nvideo: maybe\n",         // not yes or no
        "duration 1\n",                        // no key
        "duration: 1\nvideo: no\ncolour: 3\n", // unknown key
    };
    for (const char* text : bad)
    {
        error.clear();
        EXPECT_FALSE(ParseAVMovieDescription(text, strlen(text), d, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(MoviePlayer, EndsAtTheDurationOnTheMediaClock)
{
    double now = 0;
    AVFoundationSetMediaClock([&now] { return now; });
    AVMovieDescription movie;
    movie.width = 4;
    movie.height = 3;
    movie.duration = 600; // ten minutes
    RegisterAVMovieForTests("https://example.test/movie.mp4", movie);

    AVURLAsset* asset = AVURLAsset::URLAssetWithURL("https://example.test/movie.mp4");
    ASSERT_NE(asset, nullptr);
    asset->loadValuesAsynchronously({"tracks", "playable"}, nullptr);
    AVPlayerItem* item = AVPlayerItem::playerItemWithAsset(asset);
    AVPlayer* player = AVPlayer::playerWithPlayerItem(item);
    int ended = 0;
    item->addDidPlayToEndObserver([&ended] { ++ended; });
    AVFoundationRunMainQueue();
    ASSERT_EQ(item->status(), AVPlayerItemStatusReadyToPlay);
    player->play();
    now = 599;
    AVFoundationRunMainQueue();
    EXPECT_EQ(ended, 0);
    now = 600.5;
    AVFoundationRunMainQueue(); // reaches the end and posts the notice
    AVFoundationRunMainQueue();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(player->currentSeconds(), 600);
    EXPECT_EQ(player->rate(), 0);
    player->seekToTime(CMTimeMakeWithSeconds(2.7, 1));
    EXPECT_EQ(player->currentSeconds(), 3) << "a whole second at timescale 1";

    EXPECT_EQ(AVURLAsset::URLAssetWithURL(""), nullptr);
    EXPECT_EQ(AVURLAsset::URLAssetWithURL("file:///a movie.mp4"), nullptr) << "a space cannot be in a URL";
    player->Release();
    item->Release();
    asset->Release();
    ResetAVPlayerForTests();
    EXPECT_EQ(AVPlayer::LiveCount(), 0);
    EXPECT_EQ(AVURLAsset::LiveCount(), 0);
}
}
