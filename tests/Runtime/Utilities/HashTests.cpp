#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/KorvoGUID.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"
#include "tests/Runtime/Threads/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

TEST(CRC32, CheckValueAndIncrementalFeeding)
{
    const char* check = "123456789";
    EXPECT_EQ(0xCBF43926u, CRCDone(CRCFeed(CRCBegin(), check, 9)));
    uint32_t crc = CRCBegin();
    crc = CRCFeed(crc, check, 4);
    crc = CRCFeed(crc, check + 4, 5);
    EXPECT_EQ(0xCBF43926u, CRCDone(crc));
    EXPECT_EQ(0u, CRCDone(CRCFeed(CRCBegin(), nullptr, 0)));
    EXPECT_EQ(0x414FA339u, CRCDone(CRCFeed(CRCBegin(), "The quick brown fox jumps over the lazy dog", 43)));
}

namespace
{
// Plain 32-bit FNV-1a (bytes as unsigned) followed by the same final mix.
uint32_t UnsignedFNVWithMix(const char* text)
{
    uint32_t h = 0x811C9DC5u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        h = (h ^ *c) * 16777619u;
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
uint32_t Mix(uint32_t h)
{
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
}

TEST(FNVHash, AsciiIsFnv1aPlusMixAndHighBytesSignExtend)
{
    EXPECT_EQ(Mix(0x811C9DC5u), FNVHash(""));
    EXPECT_EQ(Mix(0xE40C292Cu), FNVHash("a")); // published FNV-1a of "a"
    EXPECT_EQ(Mix(0xBF9CF968u), FNVHash("foobar"));
    EXPECT_EQ(UnsignedFNVWithMix("Horizontal"), FNVHash("Horizontal"));
    EXPECT_NE(UnsignedFNVWithMix("caf\xc3\xa9"), FNVHash("caf\xc3\xa9"));
}

TEST(SpookyHash, PublishedVectors)
{
    // Messages of bytes i + 128; the low 32 bits of the first word with seeds 0, across the short
    // form, its 16- and 32-byte steps, and the long form from 192 bytes on.
    unsigned char buffer[1000];
    for (int i = 0; i < 1000; ++i)
        buffer[i] = (unsigned char)(i + 128);
    struct Case
    {
        size_t length;
        uint32_t low;
    } cases[] = {
        {0, 0x6bf50919}, {1, 0x70de1d26}, {2, 0xa2b37298}, {3, 0x35bc5fbf}, {4, 0x8223b279},
        {5, 0x5bcb315e}, {6, 0x53fe88a1}, {7, 0xf9f1a233}, {8, 0xee193982}, {15, 0x83ec01f9},
        {31, 0x027bca7c}, {191, 0xe13d9e19}, {192, 0x77e012bd}, {193, 0x2d05114c}, {300, 0x37e2b1da},
        {511, 0xcc1c8250}, {1000, 0x78852c1b},
    };
    for (const Case& c : cases)
    {
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(buffer, c.length, &h1, &h2);
        EXPECT_EQ(c.low, (uint32_t)h1) << c.length;
    }

    // The full 128 bits with seeds 1 and 2, as bytes in memory order.
    struct Full
    {
        size_t length;
        const char* hex;
    } full[] = {
        {0, "7ae0bc10d97ec0ee1d08abff3c38e8fc"},   {15, "646539575f11052c586623b0df4c0f18"},
        {191, "8a905b35a1ae8bc39179a8965e457b06"}, {192, "94637403e3b606ad9621c19a9911f715"},
        {300, "e2e617ed60e36b4c6cf09145d72e0227"}, {1000, "8dd03fa940c869e80dbb95d649eb776b"},
    };
    for (const Full& c : full)
    {
        Hash128 hash(1, 2);
        SpookyHash::Hash128(buffer, c.length, &hash.hashData.u64[0], &hash.hashData.u64[1]);
        EXPECT_EQ(c.hex, Hash128ToString(hash)) << c.length;
    }

    // Any alignment of the message gives the same hash.
    std::vector<unsigned char> shifted(buffer, buffer + 300);
    shifted.insert(shifted.begin(), 0);
    uint64_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    SpookyHash::Hash128(buffer, 300, &a1, &a2);
    SpookyHash::Hash128(shifted.data() + 1, 300, &b1, &b2);
    EXPECT_EQ(a1, b1);
    EXPECT_EQ(a2, b2);
}

TEST(Hash128, TextOrderingAndValidity)
{
    Hash128 hash;
    EXPECT_FALSE(hash.IsValid());
    hash.hashData.bytes[0] = 0xAB;
    hash.hashData.bytes[15] = 0x01;
    const std::string text = Hash128ToString(hash);
    EXPECT_EQ("ab000000000000000000000000000001", text);
    EXPECT_TRUE(hash.IsValid());
    hash.Reset();
    EXPECT_FALSE(hash.IsValid());

    // The script API's four words, each little-endian.
    EXPECT_EQ("78563412000000000000000001000000", Hash128ToString(0x12345678u, 0, 0, 1));

    // First 64-bit word, then the second, unsigned.
    std::set<Hash128> sorted = {Hash128(2, 0), Hash128(1, 5), Hash128(1, ~0ull), Hash128(~0ull, 0)};
    std::vector<Hash128> order(sorted.begin(), sorted.end());
    EXPECT_EQ(Hash128(1, 5), order[0]);
    EXPECT_EQ(Hash128(1, ~0ull), order[1]);
    EXPECT_EQ(Hash128(2, 0), order[2]);
    EXPECT_EQ(Hash128(~0ull, 0), order[3]);
}

TEST(KorvoGUID, NibbleOrderAndRandomInit)
{
    EXPECT_EQ("10000000000000000000000000000000", GUIDToString(KorvoGUID(1, 0, 0, 0)));
    EXPECT_EQ("87654321000000000000000010000000", GUIDToString(KorvoGUID(0x12345678, 0, 0, 0x01)));
    char text[33];
    GUIDToString(KorvoGUID(0, 0, 0, 0xF0000000u), text);
    EXPECT_STREQ("0000000000000000000000000000000f", text);

    KorvoGUID none;
    EXPECT_FALSE(none.IsValid());
    KorvoGUID a, b;
    a.Init();
    b.Init();
    EXPECT_TRUE(a.IsValid());
    EXPECT_NE(a, b);
    // A version-4 UUID's marks, in the bytes as generated.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(a.data);
    EXPECT_EQ(0x40, bytes[6] & 0xF0);
    EXPECT_EQ(0x80, bytes[8] & 0xC0);
}

TEST(UniqueIDGenerator, GenerationsReuseAndWrap)
{
    UniqueIDGenerator ids(kMemDefault);
    const UniqueSmallID first = ids.CreateID();
    EXPECT_EQ(1u | (1u << 24), first);
    EXPECT_TRUE(ids.Exists(first));
    EXPECT_TRUE(ids.DestroyID(first));
    const UniqueSmallID second = ids.CreateID();
    EXPECT_EQ(1u | (2u << 24), second);
    EXPECT_FALSE(ids.Exists(first)); // stale
    EXPECT_TRUE(ids.Exists(second));

    // Dense from 1; the most recently freed index comes back first.
    const UniqueSmallID two = ids.CreateID();
    const UniqueSmallID three = ids.CreateID();
    EXPECT_EQ(2u, two & 0xFFFFFF);
    EXPECT_EQ(3u, three & 0xFFFFFF);
    ids.DestroyID(two);
    ids.DestroyID(three);
    EXPECT_EQ(3u, ids.CreatePureIndex());
    EXPECT_EQ(2u, ids.CreateID() & 0xFFFFFF);

    // 256 create-destroy cycles of one slot bring its generation back.
    UniqueIDGenerator cycle(kMemDefault);
    const UniqueSmallID start = cycle.CreateID();
    cycle.DestroyID(start);
    for (int i = 0; i < 255; ++i)
        cycle.DestroyID(cycle.CreateID());
    EXPECT_EQ(start, cycle.CreateID());

    EXPECT_FALSE(ids.Exists(0));
    EXPECT_FALSE(ids.Exists(0x00FFFFFF));
    EXPECT_FALSE(ids.Exists(1000));
}

TEST(UniqueIDGenerator, RefusesIdsNotInUseAndStaysIntact)
{
    UniqueIDGenerator ids(kMemDefault);
    const UniqueSmallID a = ids.CreateID();
    const UniqueSmallID b = ids.CreateID();
    ids.DestroyID(b);

    LogCapture log;
    const UniqueSmallID bad[] = {
        0,                        // the reserved slot
        0x00FFFFFF,               // beyond the slots
        5000,                     // beyond the slots
        b,                        // already destroyed
        (a & 0xFFFFFF) | (9u << 24), // a stale or foreign generation
    };
    for (UniqueSmallID id : bad)
        EXPECT_FALSE(ids.DestroyID(id)) << id;
    EXPECT_FALSE(ids.DestroyPureIndex(0));
    EXPECT_FALSE(ids.DestroyPureIndex(77));
    EXPECT_FALSE(ids.DestroyPureIndex(b & 0xFFFFFF));
    EXPECT_EQ(8u, log.Messages().size());

    // Nothing changed: a is alive and b's slot is reused exactly once.
    EXPECT_TRUE(ids.Exists(a));
    const UniqueSmallID again = ids.CreateID();
    EXPECT_EQ(b & 0xFFFFFF, again & 0xFFFFFF);
    EXPECT_EQ(3u, ids.CreateID() & 0xFFFFFF);

    ids.DestroyAllIndices();
    EXPECT_FALSE(ids.Exists(a));
    EXPECT_FALSE(ids.Exists(again));
    EXPECT_TRUE(ids.DestroyPureIndex(ids.CreatePureIndex()));

    ids.Cleanup();
    EXPECT_FALSE(ids.Exists(a));
    EXPECT_EQ(0u, ids.CreateID());
}
