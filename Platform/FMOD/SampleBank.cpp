#include "Platform/FMOD/SampleBank.h"

#include <cmath>
#include <cstring>
#include <string>

namespace FMODKit
{
namespace
{
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
int32_t Quantise(float v, double scale)
{
    double s = std::round(double(v) * scale);
    return int32_t(s > scale - 1 ? scale - 1 : s < -scale ? -scale : s);
}
void EncodePCM(std::vector<uint8_t>& out, const PCMData& sound)
{
    for (float v : sound.samples)
    {
        switch (sound.format)
        {
        case FMOD_SOUND_FORMAT_PCM8: out.push_back(uint8_t(Quantise(v, 128.0) + 128)); break;
        case FMOD_SOUND_FORMAT_PCM16: PutU16(out, uint16_t(Quantise(v, 32768.0))); break;
        case FMOD_SOUND_FORMAT_PCM24:
        {
            const uint32_t s = uint32_t(Quantise(v, 8388608.0));
            out.push_back(uint8_t(s));
            out.push_back(uint8_t(s >> 8));
            out.push_back(uint8_t(s >> 16));
            break;
        }
        case FMOD_SOUND_FORMAT_PCM32: PutU32(out, uint32_t(Quantise(v, 2147483648.0))); break;
        default:
        {
            uint32_t bits;
            memcpy(&bits, &v, 4);
            PutU32(out, bits);
        }
        }
    }
}
}

int BytesPerSample(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8: return 1;
    case FMOD_SOUND_FORMAT_PCM16: return 2;
    case FMOD_SOUND_FORMAT_PCM24: return 3;
    case FMOD_SOUND_FORMAT_PCM32:
    case FMOD_SOUND_FORMAT_PCMFLOAT: return 4;
    default: return 0;
    }
}

bool DecodePCM(const uint8_t* data, size_t size, FMOD_SOUND_FORMAT format, int channels, uint32_t frames, float* out)
{
    const int bytes = BytesPerSample(format);
    if (bytes == 0 || channels <= 0)
        return false;
    const uint64_t count = uint64_t(frames) * uint64_t(channels);
    if (count * uint64_t(bytes) > size)
        return false;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint8_t* p = data + i * bytes;
        switch (format)
        {
        case FMOD_SOUND_FORMAT_PCM8: out[i] = (float(p[0]) - 128.0f) / 128.0f; break;
        case FMOD_SOUND_FORMAT_PCM16: out[i] = float(int16_t(ReadU16(p))) / 32768.0f; break;
        case FMOD_SOUND_FORMAT_PCM24:
        {
            int32_t s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            out[i] = float(s) / 8388608.0f;
            break;
        }
        case FMOD_SOUND_FORMAT_PCM32: out[i] = float(double(int32_t(ReadU32(p))) / 2147483648.0); break;
        default:
        {
            uint32_t bits = ReadU32(p);
            float v;
            memcpy(&v, &bits, 4);
            out[i] = std::isfinite(v) ? v : 0.0f;
        }
        }
    }
    return true;
}

FMOD_RESULT ReadSampleBank(const uint8_t* data, size_t size, std::vector<PCMData>* subSounds)
{
    subSounds->clear();
    if (size < 4 || ReadU32(data) != kSampleBankMagic)
        return FMOD_ERR_FORMAT;
    if (size < kSampleBankHeaderSize || ReadU32(data + 4) != 1)
        return FMOD_ERR_FILE_BAD;
    const uint32_t count = ReadU32(data + 8);
    if (count > (size - kSampleBankHeaderSize) / kSampleBankEntrySize)
        return FMOD_ERR_FILE_BAD;
    subSounds->resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = data + kSampleBankHeaderSize + size_t(i) * kSampleBankEntrySize;
        PCMData& sound = (*subSounds)[i];
        const uint32_t format = ReadU32(entry);
        sound.rate = int(ReadU32(entry + 4));
        const uint32_t channels = ReadU32(entry + 8), frames = ReadU32(entry + 12), offset = ReadU32(entry + 16);
        const bool knownFormat = format >= FMOD_SOUND_FORMAT_PCM8 && format <= FMOD_SOUND_FORMAT_PCMFLOAT;
        sound.format = knownFormat ? FMOD_SOUND_FORMAT(format) : FMOD_SOUND_FORMAT_NONE;
        const int bytes = BytesPerSample(sound.format);
        if (bytes == 0 || channels == 0 || channels > kMaxSoundChannels || sound.rate <= 0 || sound.rate > 384000 ||
            offset > size || uint64_t(frames) * channels * uint64_t(bytes) > size - offset)
        {
            subSounds->clear();
            return FMOD_ERR_FILE_BAD;
        }
        sound.channels = int(channels);
        sound.samples.resize(size_t(frames) * channels);
        DecodePCM(data + offset, size - offset, sound.format, sound.channels, frames, sound.samples.data());
    }
    return FMOD_OK;
}

FMOD_RESULT ReadWAV(const uint8_t* data, size_t size, PCMData* out)
{
    if (size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0)
        return FMOD_ERR_FORMAT;
    size_t at = 12;
    bool haveFormat = false;
    uint16_t tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    while (at + 8 <= size)
    {
        const uint32_t chunk = ReadU32(data + at + 4);
        const uint8_t* body = data + at + 8;
        if (chunk > size - at - 8)
            return FMOD_ERR_FILE_BAD;
        if (memcmp(data + at, "fmt ", 4) == 0)
        {
            if (chunk < 16)
                return FMOD_ERR_FILE_BAD;
            tag = ReadU16(body);
            channels = ReadU16(body + 2);
            rate = ReadU32(body + 4);
            bits = ReadU16(body + 14);
            if (tag == 0xFFFE && chunk >= 26)
                tag = ReadU16(body + 24); // extensible: the sub-format's first word
            haveFormat = true;
        }
        else if (memcmp(data + at, "data", 4) == 0)
        {
            if (!haveFormat)
                return FMOD_ERR_FILE_BAD;
            FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
            if (tag == 1)
                format = bits == 8 ? FMOD_SOUND_FORMAT_PCM8 : bits == 16 ? FMOD_SOUND_FORMAT_PCM16
                       : bits == 24 ? FMOD_SOUND_FORMAT_PCM24 : bits == 32 ? FMOD_SOUND_FORMAT_PCM32
                                    : FMOD_SOUND_FORMAT_NONE;
            else if (tag == 3 && bits == 32)
                format = FMOD_SOUND_FORMAT_PCMFLOAT;
            if (format == FMOD_SOUND_FORMAT_NONE || channels == 0 || channels > kMaxSoundChannels || rate == 0 ||
                rate > 384000)
                return FMOD_ERR_FILE_BAD;
            const uint32_t frames = chunk / (uint32_t(channels) * BytesPerSample(format));
            out->format = format;
            out->rate = int(rate);
            out->channels = channels;
            out->samples.resize(size_t(frames) * channels);
            DecodePCM(body, chunk, format, channels, frames, out->samples.data());
            return FMOD_OK;
        }
        at += 8 + size_t(chunk) + (chunk & 1);
    }
    return FMOD_ERR_FILE_BAD;
}

std::vector<uint8_t> WriteSampleBank(const std::vector<PCMData>& subSounds)
{
    std::vector<uint8_t> out;
    PutU32(out, kSampleBankMagic);
    PutU32(out, 1);
    PutU32(out, uint32_t(subSounds.size()));
    size_t offset = kSampleBankHeaderSize + subSounds.size() * kSampleBankEntrySize;
    for (const PCMData& sound : subSounds)
    {
        PutU32(out, uint32_t(sound.format));
        PutU32(out, uint32_t(sound.rate));
        PutU32(out, uint32_t(sound.channels));
        PutU32(out, sound.Frames());
        PutU32(out, uint32_t(offset));
        offset += sound.samples.size() * size_t(BytesPerSample(sound.format));
    }
    for (const PCMData& sound : subSounds)
        EncodePCM(out, sound);
    return out;
}

std::vector<uint8_t> WriteWAV(const PCMData& sound)
{
    const int bytes = BytesPerSample(sound.format);
    const uint32_t dataSize = uint32_t(sound.samples.size() * size_t(bytes));
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    PutU32(out, 36 + dataSize);
    for (char c : std::string("WAVEfmt "))
        out.push_back(uint8_t(c));
    PutU32(out, 16);
    PutU16(out, sound.format == FMOD_SOUND_FORMAT_PCMFLOAT ? 3 : 1);
    PutU16(out, uint16_t(sound.channels));
    PutU32(out, uint32_t(sound.rate));
    PutU32(out, uint32_t(sound.rate * sound.channels * bytes));
    PutU16(out, uint16_t(sound.channels * bytes));
    PutU16(out, uint16_t(bytes * 8));
    for (char c : std::string("data"))
        out.push_back(uint8_t(c));
    PutU32(out, dataSize);
    EncodePCM(out, sound);
    return out;
}
}
