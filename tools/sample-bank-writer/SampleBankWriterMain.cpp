// sample-bank-writer OUT.bank IN.wav [IN.wav ...]: a sample bank of the WAV files, one sub-sound
// each, in their own sample formats.

#include "Platform/FMOD/SampleBank.h"

#include <cstdio>
#include <vector>

static bool ReadFile(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + n);
    std::fclose(file);
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: sample-bank-writer OUT.bank IN.wav [IN.wav ...]\n");
        return 2;
    }
    std::vector<FMODKit::PCMData> sounds;
    for (int i = 2; i < argc; ++i)
    {
        std::vector<uint8_t> bytes;
        FMODKit::PCMData sound;
        if (!ReadFile(argv[i], &bytes) || FMODKit::ReadWAV(bytes.data(), bytes.size(), &sound) != FMOD_OK)
        {
            std::fprintf(stderr, "sample-bank-writer: %s is not a WAV file the kit reads\n", argv[i]);
            return 1;
        }
        sounds.push_back(std::move(sound));
    }
    const std::vector<uint8_t> bank = FMODKit::WriteSampleBank(sounds);
    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(bank.data(), 1, bank.size(), out) != bank.size() || std::fclose(out) != 0)
    {
        std::fprintf(stderr, "sample-bank-writer: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
