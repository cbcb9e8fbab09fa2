// Decoding a 640 x 360 movie of 30 frames into a texture through the video player's texture path
// (the asset reader's decode and BGRA conversion, the frame's texture, the player's timing) against
// libavcodec decoding the same frames alone, without conversion. Both open the file each round.

#include "Classes/Korvo/KorvoRendering.h"
#include "Classes/VideoPlayer.h"
#include "Platform/AVFoundation/Capture.h"
#include "Platform/Metal/Metal.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace
{
const int kFrames = 30;
const char* const kMovie = KORVO_BENCH_MOVIE_PATH;

void BM_MovieFramesIntoTexture(benchmark::State& state)
{
    _renderingAPI = apiMetal;
    MTLSetDeviceAvailable(true);
    double now = 0;
    AVFoundationSetMediaClock([&now] { return now; });
    VideoPlayer* player = new VideoPlayer();
    player->loadVideo(std::string("file://") + kMovie);
    for (int i = 0; i < 4; ++i)
        AVFoundationRunMainQueue();
    int shown = 0;
    for (auto _ : state)
    {
        player->rewind();
        now = 0;
        if (!player->playToTexture())
        {
            state.SkipWithError("the movie does not play");
            break;
        }
        for (int frame = 0; frame < kFrames; ++frame)
        {
            now = 0.01 + frame * 0.1;
            AVFoundationRunMainQueue();
            shown += player->curFrameTexture() != 0;
        }
    }
    if (shown != int(state.iterations()) * (kFrames - 1))
        state.SkipWithError("frames were missed");
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
    player->Release();
    AVFoundationSetMediaClock(nullptr);
    MTLSetDeviceAvailable(false);
    _renderingAPI = 0;
}
BENCHMARK(BM_MovieFramesIntoTexture)->Unit(benchmark::kMillisecond);

void BM_LibavcodecDecodeAlone(benchmark::State& state)
{
    int decoded = 0;
    for (auto _ : state)
    {
        AVFormatContext* format = nullptr;
        avformat_open_input(&format, kMovie, nullptr, nullptr);
        avformat_find_stream_info(format, nullptr);
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
        avcodec_open2(context, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (av_read_frame(format, packet) >= 0)
        {
            if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0)
                while (avcodec_receive_frame(context, frame) >= 0)
                    ++decoded;
            av_packet_unref(packet);
        }
        avcodec_send_packet(context, nullptr);
        while (avcodec_receive_frame(context, frame) >= 0)
            ++decoded;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avformat_close_input(&format);
    }
    if (decoded != int(state.iterations()) * kFrames)
        state.SkipWithError("frames were missed");
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_LibavcodecDecodeAlone)->Unit(benchmark::kMillisecond);
} // namespace
