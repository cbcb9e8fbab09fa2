// Writes the tests' movie with libavformat and libavcodec's own encoders: a Matroska file of
// kTestMovieFrames MPEG-4 frames of 64 x 48 at 10 frames a second, frame i a solid colour of
// kTestMovieColours, and a 440 Hz stereo sine at 44,100 Hz (16-bit PCM) as long as the pictures.
//   MakeTestMovie <output.mkv> [<width> <height> <frames>]
// With a size and a count, the movie has that many frames of that size, with a grain over the
// colours (the benchmarks' movie).

#include "tests/Shared/TestMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
int Fail(const char* what)
{
    std::fprintf(stderr, "MakeTestMovie: %s\n", what);
    return 1;
}

// Sends a frame (null: the end) and writes what the encoder gives back.
bool Encode(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    while (avcodec_receive_packet(codec, packet) >= 0)
    {
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        ok = av_interleaved_write_frame(format, packet) >= 0 && ok;
    }
    av_packet_free(&packet);
    return ok;
}

AVCodecContext* OpenEncoder(AVFormatContext* format, AVCodecID id, AVStream*& stream,
                            void (*setup)(AVCodecContext*))
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    setup(context);
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    stream = avformat_new_stream(format, nullptr);
    if (avcodec_open2(context, codec, nullptr) < 0 || !stream ||
        avcodec_parameters_from_context(stream->codecpar, context) < 0)
    {
        avcodec_free_context(&context);
        return nullptr;
    }
    stream->time_base = context->time_base;
    return context;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 5)
        return Fail("usage: MakeTestMovie <output.mkv> [<width> <height> <frames>]");
    static int width = kTestMovieWidth, height = kTestMovieHeight, frames = kTestMovieFrames;
    if (argc == 5)
    {
        width = std::atoi(argv[2]);
        height = std::atoi(argv[3]);
        frames = std::atoi(argv[4]);
        if (width < 16 || height < 16 || width > 4096 || height > 4096 || width % 2 || height % 2 || frames < 1 ||
            frames > 10000)
            return Fail("a size of even sides from 16 to 4096 and 1 to 10,000 frames");
    }
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "matroska", argv[1]) < 0)
        return Fail("no Matroska muxer");

    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVCodecContext* video = OpenEncoder(format, AV_CODEC_ID_MPEG4, videoStream, [](AVCodecContext* c) {
        c->width = width;
        c->height = height;
        c->time_base = AVRational{1, kTestMovieFPS};
        c->framerate = AVRational{kTestMovieFPS, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = 1; // every frame a key frame: exact colours at a small quantiser
        c->qmin = c->qmax = 2;
    });
    AVCodecContext* audio = OpenEncoder(format, AV_CODEC_ID_PCM_S16LE, audioStream, [](AVCodecContext* c) {
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        c->sample_rate = 44100;
        c->time_base = AVRational{1, 44100};
        av_channel_layout_default(&c->ch_layout, 2);
    });
    if (!video || !audio)
        return Fail("an encoder does not open");
    if (avio_open(&format->pb, argv[1], AVIO_FLAG_WRITE) < 0 || avformat_write_header(format, nullptr) < 0)
        return Fail("the file does not open for writing");

    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    av_frame_get_buffer(picture, 0);
    for (int i = 0; i < frames; ++i)
    {
        av_frame_make_writable(picture);
        const uint8_t* colour = kTestMovieColours[i % kTestMovieFrames];
        const double r = colour[0], g = colour[1], b = colour[2];
        // BT.601 limited range, as the decoder's conversion reads it back.
        const int y = int(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0));
        const int u = int(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0));
        const int v = int(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0));
        // The benchmarks' movie has a moving grain over its colours, so that frames cost to decode.
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
                picture->data[0][row * picture->linesize[0] + x] =
                    uint8_t(argc == 5 ? std::clamp(y + ((x * 3 + row * 5 + i * 7) & 31) - 16, 16, 235) : y);
        for (int row = 0; row < height / 2; ++row)
            for (int x = 0; x < width / 2; ++x)
            {
                picture->data[1][row * picture->linesize[1] + x] = uint8_t(u);
                picture->data[2][row * picture->linesize[2] + x] = uint8_t(v);
            }
        picture->pts = i;
        if (!Encode(format, video, videoStream, picture))
            return Fail("a frame does not encode");
    }

    const int totalSamples = 44100 * frames / kTestMovieFPS, chunk = 1024;
    AVFrame* sound = av_frame_alloc();
    for (int start = 0; start < totalSamples; start += chunk)
    {
        av_frame_unref(sound);
        sound->format = AV_SAMPLE_FMT_S16;
        sound->sample_rate = 44100;
        av_channel_layout_default(&sound->ch_layout, 2);
        sound->nb_samples = std::min(chunk, totalSamples - start);
        av_frame_get_buffer(sound, 0);
        int16_t* samples = reinterpret_cast<int16_t*>(sound->data[0]);
        for (int s = 0; s < sound->nb_samples; ++s)
        {
            const int16_t value = int16_t(std::lround(kTestMovieToneLevel * 32767.0 *
                                                      std::sin(2.0 * M_PI * kTestMovieToneHz * (start + s) / 44100.0)));
            samples[2 * s] = samples[2 * s + 1] = value;
        }
        sound->pts = start;
        if (!Encode(format, audio, audioStream, sound))
            return Fail("the sound does not encode");
    }
    if (!Encode(format, video, videoStream, nullptr) || !Encode(format, audio, audioStream, nullptr) ||
        av_write_trailer(format) < 0)
        return Fail("the file does not finish");
    av_frame_free(&picture);
    av_frame_free(&sound);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avio_closep(&format->pb);
    avformat_free_context(format);
    return 0;
}
