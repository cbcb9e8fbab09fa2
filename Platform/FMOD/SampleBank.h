#pragma once
// The kit's sample-bank container: "KSB1", a version word (1), the sub-sound count, then per
// sub-sound five little-endian words: format (FMOD_SOUND_FORMAT 1..5), rate (Hz), channels
// (1..8), frames and the byte offset of its interleaved samples from the start of the bank.
// Readers and decoders take outside bytes and never read past what they were given.

#include "Platform/FMOD/fmod.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FMODKit
{
struct PCMData
{
    int rate = 0;
    int channels = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    std::vector<float> samples; // interleaved, frames x channels
    uint32_t Frames() const { return channels > 0 ? uint32_t(samples.size() / size_t(channels)) : 0; }
};

constexpr uint32_t kSampleBankMagic = 0x3142534B; // "KSB1"
constexpr size_t kSampleBankHeaderSize = 12;
constexpr size_t kSampleBankEntrySize = 20;
constexpr int kMaxSoundChannels = 8;

int BytesPerSample(FMOD_SOUND_FORMAT format); // 0 for an unknown format
// Converts `frames` x `channels` samples of `format` to floats in -1..1; false when `size` is short.
bool DecodePCM(const uint8_t* data, size_t size, FMOD_SOUND_FORMAT format, int channels, uint32_t frames,
               float* out);

// FMOD_OK with every sub-sound, else FMOD_ERR_FORMAT (not a bank) or FMOD_ERR_FILE_BAD.
FMOD_RESULT ReadSampleBank(const uint8_t* data, size_t size, std::vector<PCMData>* subSounds);
// RIFF/WAVE with PCM 8/16/24/32 or float data: FMOD_ERR_FORMAT when not a WAV, FMOD_ERR_FILE_BAD
// when a chunk runs past the data or the format is not one the kit plays.
FMOD_RESULT ReadWAV(const uint8_t* data, size_t size, PCMData* out);

// A bank of the given sub-sounds, each stored in its own format (PCM16 is rounded, PCM8 offset).
std::vector<uint8_t> WriteSampleBank(const std::vector<PCMData>& subSounds);
// A WAV file of one sound in its format (PCM8, PCM16, PCM24, PCM32 or float).
std::vector<uint8_t> WriteWAV(const PCMData& sound);
}
