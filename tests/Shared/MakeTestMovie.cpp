// Writes the tests' movie with libavformat and libavcodec's own encoders: a Matroska file of
// kTestMovieFrames MPEG-4 frames of 64 x 48 at 10 frames a second, frame i a solid colour of
// kTestMovieColours, and a 440 Hz stereo sine at 44,100 Hz (16-bit PCM) as long as the pictures.
//   MakeTestMovie <output.mkv>

#include "tests/Shared/TestMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstdio>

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
    if (argc != 2)
        return Fail("usage: MakeTestMovie <output.mkv>");
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "matroska", argv[1]) < 0)
        return Fail("no Matroska muxer");

    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVCodecContext* video = OpenEncoder(format, AV_CODEC_ID_MPEG4, videoStream, [](AVCodecContext* c) {
        c->width = kTestMovieWidth;
        c->height = kTestMovieHeight;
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
    picture->width = kTestMovieWidth;
    picture->height = kTestMovieHeight;
    av_frame_get_buffer(picture, 0);
    for (int i = 0; i < kTestMovieFrames; ++i)
    {
        av_frame_make_writable(picture);
        const double r = kTestMovieColours[i][0], g = kTestMovieColours[i][1], b = kTestMovieColours[i][2];
        // BT.601 limited range, as the decoder's conversion reads it back.
        const int y = int(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0));
        const int u = int(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0));
        const int v = int(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0));
        for (int row = 0; row < kTestMovieHeight; ++row)
            for (int x = 0; x < kTestMovieWidth; ++x)
                picture->data[0][row * picture->linesize[0] + x] = uint8_t(y);
        for (int row = 0; row < kTestMovieHeight / 2; ++row)
            for (int x = 0; x < kTestMovieWidth / 2; ++x)
            {
                picture->data[1][row * picture->linesize[1] + x] = uint8_t(u);
                picture->data[2][row * picture->linesize[2] + x] = uint8_t(v);
            }
        picture->pts = i;
        if (!Encode(format, video, videoStream, picture))
            return Fail("a frame does not encode");
    }

    const int totalSamples = 44100 * kTestMovieFrames / kTestMovieFPS, chunk = 1024;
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
