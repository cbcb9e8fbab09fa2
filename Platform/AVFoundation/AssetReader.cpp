#include "Platform/AVFoundation/AssetReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <cmath>
#include <vector>

namespace
{
std::atomic<int> s_LiveReaders{0};

// Frames and samples of a movie are held to sizes a texture and a queue can take.
const int kMaxFrameSide = 8192;

std::string AVErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Opens the file and reads its stream headers; null with the reason.
AVFormatContext* OpenMovieFile(const std::string& path, std::string& error)
{
    AVFormatContext* format = nullptr;
    int result = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (result < 0)
    {
        error = "The file does not open as a movie: " + AVErrorText(result);
        return nullptr;
    }
    result = avformat_find_stream_info(format, nullptr);
    if (result < 0)
    {
        error = "The movie's tracks do not read: " + AVErrorText(result);
        avformat_close_input(&format);
        return nullptr;
    }
    return format;
}

double DurationSeconds(const AVFormatContext* format)
{
    return format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0.0;
}

AVCodecContext* OpenDecoder(const AVStream* stream, std::string& error)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
    {
        error = "No decoder for the track";
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
    {
        error = "Out of memory";
        return nullptr;
    }
    int result = avcodec_parameters_to_context(context, stream->codecpar);
    if (result >= 0)
        result = avcodec_open2(context, codec, nullptr);
    if (result < 0)
    {
        error = "The track's decoder does not open: " + AVErrorText(result);
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}
} // namespace

bool AVProbeMovieFile(const std::string& path, AVMovieFileInfo& info, std::string& error)
{
    AVFormatContext* format = OpenMovieFile(path, error);
    if (!format)
        return false;
    AVMovieFileInfo probed;
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    probed.hasVideo = video >= 0;
    probed.hasAudio = audio >= 0;
    if (probed.hasVideo)
    {
        probed.width = format->streams[video]->codecpar->width;
        probed.height = format->streams[video]->codecpar->height;
    }
    probed.duration = DurationSeconds(format);
    avformat_close_input(&format);
    if (!probed.hasVideo && !probed.hasAudio)
    {
        error = "The movie has no track";
        return false;
    }
    if (probed.hasVideo && (probed.width < 1 || probed.height < 1 || probed.width > kMaxFrameSide ||
                            probed.height > kMaxFrameSide))
    {
        error = "The movie's frame size is out of range";
        return false;
    }
    info = probed;
    return true;
}

struct AVAssetReader::Codec
{
    AVFormatContext* format = nullptr;
    int videoStream = -1, audioStream = -1;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::vector<int16_t> samples;

    ~Codec()
    {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }
};

AVAssetReader* AVAssetReader::assetReaderWithPath(const std::string& path, std::string* error)
{
    AVAssetReader* reader = new AVAssetReader();
    if (!reader->Open(path, error))
    {
        reader->Release();
        return nullptr;
    }
    return reader;
}

AVAssetReader::AVAssetReader() { ++s_LiveReaders; }

AVAssetReader::~AVAssetReader()
{
    delete m_Codec;
    --s_LiveReaders;
}

int AVAssetReader::LiveCount() { return s_LiveReaders; }

bool AVAssetReader::Open(const std::string& path, std::string* error)
{
    std::string reason;
    AVFormatContext* format = OpenMovieFile(path, reason);
    if (!format)
    {
        if (error)
            *error = reason;
        return false;
    }
    m_Codec = new Codec();
    m_Codec->format = format;
    m_Codec->videoStream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    m_Codec->audioStream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    return true;
}

void AVAssetReader::setTimeRange(double start, double duration)
{
    m_End = std::isfinite(start + duration) && duration > 0 ? start + duration : -1;
}

bool AVAssetReader::canAddVideoOutput() const
{
    return m_Codec && m_Codec->videoStream >= 0 && !m_HasOutput && m_Status == AVAssetReaderStatusUnknown;
}

void AVAssetReader::addVideoOutput()
{
    if (canAddVideoOutput())
        m_HasOutput = true;
}

void AVAssetReader::Fail(const std::string& error)
{
    m_Status = AVAssetReaderStatusFailed;
    m_Error = error;
}

bool AVAssetReader::startReading()
{
    if (m_Status != AVAssetReaderStatusUnknown)
        return m_Status == AVAssetReaderStatusReading;
    if (!m_HasOutput)
    {
        Fail("The reader has no output");
        return false;
    }
    std::string error;
    const AVStream* stream = m_Codec->format->streams[m_Codec->videoStream];
    m_Codec->video = OpenDecoder(stream, error);
    if (!m_Codec->video)
    {
        Fail(error);
        return false;
    }
    const int width = m_Codec->video->width, height = m_Codec->video->height;
    if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide)
    {
        Fail("The movie's frame size is out of range");
        return false;
    }
    // A sound track that does not decode leaves the pictures playing without sound.
    if (m_Codec->audioStream >= 0)
    {
        m_Codec->audio = OpenDecoder(m_Codec->format->streams[m_Codec->audioStream], error);
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if (m_Codec->audio &&
            (swr_alloc_set_opts2(&m_Codec->resampler, &mono, AV_SAMPLE_FMT_S16, kAVReaderAudioRate,
                                 &m_Codec->audio->ch_layout, m_Codec->audio->sample_fmt, m_Codec->audio->sample_rate, 0,
                                 nullptr) < 0 ||
             swr_init(m_Codec->resampler) < 0))
        {
            swr_free(&m_Codec->resampler);
            avcodec_free_context(&m_Codec->audio);
        }
    }
    m_Codec->packet = av_packet_alloc();
    m_Codec->frame = av_frame_alloc();
    if (!m_Codec->packet || !m_Codec->frame)
    {
        Fail("Out of memory");
        return false;
    }
    m_Status = AVAssetReaderStatusReading;
    return true;
}

void AVAssetReader::cancelReading()
{
    if (m_Status == AVAssetReaderStatusReading || m_Status == AVAssetReaderStatusUnknown)
        m_Status = AVAssetReaderStatusCancelled;
}

void AVAssetReader::DecodeAudioPacket(bool flush)
{
    Codec& codec = *m_Codec;
    if (!codec.audio || avcodec_send_packet(codec.audio, flush ? nullptr : codec.packet) < 0)
        return;
    while (avcodec_receive_frame(codec.audio, codec.frame) >= 0)
    {
        const int room = swr_get_out_samples(codec.resampler, codec.frame->nb_samples);
        if (room > 0)
        {
            codec.samples.resize(size_t(room));
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(codec.samples.data())};
            const int made = swr_convert(codec.resampler, out, room, const_cast<const uint8_t**>(codec.frame->extended_data),
                                         codec.frame->nb_samples);
            if (made > 0 && m_AudioSink)
                m_AudioSink(codec.samples.data(), size_t(made));
        }
        av_frame_unref(codec.frame);
    }
}

CMSampleBuffer* AVAssetReader::TakeFrame()
{
    Codec& codec = *m_Codec;
    if (avcodec_receive_frame(codec.video, codec.frame) < 0)
        return nullptr;
    const AVStream* stream = codec.format->streams[codec.videoStream];
    const int64_t pts = codec.frame->best_effort_timestamp != AV_NOPTS_VALUE ? codec.frame->best_effort_timestamp : 0;
    const double seconds = double(pts - (stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0)) *
                           av_q2d(stream->time_base);
    const int width = codec.frame->width, height = codec.frame->height;
    CMSampleBuffer* sample = nullptr;
    if (width == codec.video->width && height == codec.video->height)
    {
        codec.scaler = sws_getCachedContext(codec.scaler, width, height, AVPixelFormat(codec.frame->format), width, height,
                                            AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        CVPixelBuffer* pixels = codec.scaler ? CVPixelBuffer::Create(unsigned(width), unsigned(height), CVPixelBufferAttributes())
                                             : nullptr;
        if (pixels)
        {
            pixels->LockBaseAddress(false);
            uint8_t* rows[4] = {pixels->baseAddress(), nullptr, nullptr, nullptr};
            const int strides[4] = {int(pixels->bytesPerRow()), 0, 0, 0};
            sws_scale(codec.scaler, codec.frame->data, codec.frame->linesize, 0, height, rows, strides);
            pixels->UnlockBaseAddress(false);
            sample = new CMSampleBuffer(pixels, CMTimeMakeWithSeconds(seconds, 600));
            pixels->Release();
        }
    }
    av_frame_unref(codec.frame);
    if (!sample)
        Fail("A frame of the movie could not be converted");
    else if (m_End >= 0 && CMTimeGetSeconds(sample->presentationTime()) > m_End)
    {
        sample->Release();
        sample = nullptr;
        m_Status = AVAssetReaderStatusCompleted;
    }
    return sample;
}

CMSampleBuffer* AVAssetReader::copyNextSampleBuffer()
{
    if (m_Status != AVAssetReaderStatusReading)
        return nullptr;
    Codec& codec = *m_Codec;
    for (;;)
    {
        if (CMSampleBuffer* sample = TakeFrame())
            return sample;
        if (m_Status != AVAssetReaderStatusReading)
            return nullptr;
        if (m_VideoFlushed)
        {
            m_Status = AVAssetReaderStatusCompleted;
            return nullptr;
        }
        const int read = av_read_frame(codec.format, codec.packet);
        if (read < 0)
        {
            // The end of the file: what the decoders still hold.
            avcodec_send_packet(codec.video, nullptr);
            DecodeAudioPacket(true);
            m_VideoFlushed = true;
            continue;
        }
        if (codec.packet->stream_index == codec.videoStream)
        {
            const int sent = avcodec_send_packet(codec.video, codec.packet);
            if (sent < 0 && sent != AVERROR(EAGAIN))
            {
                av_packet_unref(codec.packet);
                Fail("The movie's frames do not decode: " + AVErrorText(sent));
                return nullptr;
            }
        }
        else if (codec.packet->stream_index == codec.audioStream)
            DecodeAudioPacket(false);
        av_packet_unref(codec.packet);
    }
}
