#pragma once
// SpookyHash V2: Bob Jenkins' public-domain 128-bit non-cryptographic hash, as published. Content
// hashes of GI data and reflection probes use it. Little-endian reads; any alignment.

#include <cstddef>
#include <cstdint>

class SpookyHash
{
public:
    // hash1 and hash2 are the seeds on entry and the two halves of the result on return.
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
    // The form for messages under kBufferSize bytes.
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);

    enum
    {
        kNumVars = 12,
        kBlockSize = kNumVars * 8, // 96
        kBufferSize = 2 * kBlockSize, // 192
    };
    static const uint64_t kConst = 0xdeadbeefdeadbeefull;

    // The long form's final mix: adds the last (padded) block, then three partial ends.
    static void End(const uint64_t* data, uint64_t* h);

private:
    static void Mix(const uint64_t* data, uint64_t* s);
    static void EndPartial(uint64_t* h);
    static void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3);
    static void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3);
};
