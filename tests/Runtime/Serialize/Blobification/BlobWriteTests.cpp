#include "BlobTestStructures.h"

#include "tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace blobtest;

namespace
{
uint32_t BlobU32(const Blob& blob, size_t offset)
{
    uint32_t v;
    memcpy(&v, blob.data() + offset, 4);
    return v;
}
int64_t BlobI64(const Blob& blob, size_t offset)
{
    int64_t v;
    memcpy(&v, blob.data() + offset, 8);
    return v;
}
int32_t BlobI32(const Blob& blob, size_t offset)
{
    return int32_t(BlobU32(blob, offset));
}
std::vector<unsigned char> BlobBytes(const Blob& blob)
{
    return std::vector<unsigned char>(blob.begin(), blob.end());
}
// The blob copied to a fresh block, seen as its root structure.
template <class T>
const T& BlobRoot(const Blob& copy)
{
    return *reinterpret_cast<const T*>(copy.data());
}

const BuildTargetPlatform kBlob64Target = BuildTargetPlatform(19);
}

TEST(BlobWriteTest, TargetsWith64BitPointers)
{
    for (int target : {-2, -1, 0, 9, 18, 20, 23, 26, 13})
        EXPECT_FALSE(IsBuildTarget64BitBlob(BuildTargetPlatform(target))) << target;
    for (int target : {19, 24, 25})
        EXPECT_TRUE(IsBuildTarget64BitBlob(BuildTargetPlatform(target))) << target;
}

TEST(BlobWriteTest, RootWithArrayOfThreeFloatsReadsBackFromACopy)
{
    auto arena = std::make_unique<SourceArena>();
    FloatList* root = arena->New<FloatList>();
    arena->SetArray(root->values, root->count, {1.5f, -2.0f, 3.25f});

    Blob blob = WriteBlob(*root);
    ASSERT_EQ(blob.size(), 20u);
    EXPECT_EQ(uintptr_t(blob.data()) % 16, 0u);
    EXPECT_EQ(BlobU32(blob, 0), 3u);
    EXPECT_EQ(BlobI32(blob, 4), 4); // pointer at 4, block at 8: 4-aligned, 12 bytes, ends the buffer
    float floats[3];
    memcpy(floats, blob.data() + 8, 12);
    EXPECT_EQ(floats[0], 1.5f);
    EXPECT_EQ(floats[2], 3.25f);

    Blob copy(blob);
    blob.clear();
    const FloatList& read = BlobRoot<FloatList>(copy);
    ASSERT_EQ(read.count, 3u);
    EXPECT_EQ(read.values.Get(), reinterpret_cast<const float*>(copy.data() + 8));
    EXPECT_EQ(read.values[0], 1.5f);
    EXPECT_EQ(read.values[1], -2.0f);
    EXPECT_EQ(read.values[2], 3.25f);
}

TEST(BlobWriteTest, NullPointerIsZeroAndAppendsNothing)
{
    FloatList empty;
    for (BuildTargetPlatform target : {kBuildNoTargetPlatform, kBlob64Target})
    {
        Blob blob = WriteBlob(empty, target);
        EXPECT_EQ(blob.size(), target == kBlob64Target ? 12u : 8u);
        EXPECT_EQ(BlobBytes(blob), std::vector<unsigned char>(blob.size(), 0));
    }

    // The copy data of a null pointer is 0xFFFFF three times; of a pointer with data, its location,
    // where its block begins and the buffer's size before it.
    Blob blob;
    BlobWrite write(blob, 0, kBuildNoTargetPlatform);
    uint32_t source[2] = {};
    ASSERT_TRUE(write.Push(8, source, 16));
    auto expectCopyData = [](const BlobWrite::ReduceCopyData& d, uint64_t location, uint64_t data, uint64_t before) {
        EXPECT_EQ(d.ptrLocation, location);
        EXPECT_EQ(d.dataOffset, data);
        EXPECT_EQ(d.sizeBefore, before);
    };
    BlobWrite::ReduceCopyData none;
    write.TransferPtrImpl(false, &none, 4);
    expectCopyData(none, 0xFFFFF, 0xFFFFF, 0xFFFFF);
    EXPECT_EQ(BlobU32(blob, 0), 0u);
    BlobWrite::ReduceCopyData some;
    write.TransferPtrImpl(true, &some, 16);
    expectCopyData(some, 4, 16, 8);
    EXPECT_EQ(BlobU32(blob, 4), 12u);
}

// BlobSize measures a structure's own block: what BlobWrite writes with every pointer null, and for
// target -2 the host's size of the structure.
template <class T>
class BlobSizeTypedTest : public testing::Test {};
typedef testing::Types<FloatList, VecHolder, VecRow, ByteMix, ChainOuter, PtrToVec, ListAndLink, SwapMix, Vec4,
                       PackedVecHolder>
    BlobSizeStructures;
TYPED_TEST_SUITE(BlobSizeTypedTest, BlobSizeStructures);

TYPED_TEST(BlobSizeTypedTest, MatchesTheBytesWritten)
{
    TypeParam value;
    for (BuildTargetPlatform target : {kBuildNoTargetPlatform, kBlob64Target})
    {
        BlobSize size(false, IsBuildTarget64BitBlob(target));
        size.Transfer(value, "Base");
        Blob blob = WriteBlob(value, target);
        EXPECT_EQ(size.GetSize(), blob.size()) << target;
        if (target == kBuildNoTargetPlatform)
        {
            EXPECT_EQ(size.GetSize(), sizeof(TypeParam));
        }
    }
}

TEST(BlobWriteTest, SixtyFourBitTargetsWidenOnlyThePointers)
{
    struct Case
    {
        const char* name;
        uint64_t size32, size64;
        uint64_t measured32, measured64;
    };
    FloatList list;
    ChainOuter chain;
    ListAndLink link;
    VecRow row;
    auto measure = [](auto& value, bool is64) {
        BlobSize size(false, is64);
        size.Transfer(value, "Base");
        return size.GetSize();
    };
    const Case cases[] = {
        {"FloatList", 8, 12, measure(list, false), measure(list, true)},
        {"ChainOuter", 12, 16, measure(chain, false), measure(chain, true)},
        {"ListAndLink", 12, 20, measure(link, false), measure(link, true)},
        {"VecRow", 64, 64, measure(row, false), measure(row, true)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.measured32, c.size32) << c.name;
        EXPECT_EQ(c.measured64, c.size64) << c.name;
    }
}

TEST(BlobWriteTest, VectorStructuresAlignTo16BeforeAndAfterLikeTheHost)
{
    auto arena = std::make_unique<SourceArena>();
    VecRow* row = arena->New<VecRow>();
    row->holder.id = 7;
    row->holder.v = Vec4{1, 2, 3, 4};
    row->holder.flag = 0x5A;
    row->tail = 0xDEADBEEF;
    Blob rowBlob = WriteBlob(*row);
    ASSERT_EQ(rowBlob.size(), sizeof(VecRow));
    EXPECT_EQ(BlobU32(rowBlob, offsetof(VecRow, tail)), 0xDEADBEEFu);
    Blob rowCopy(rowBlob);
    const VecRow& r = BlobRoot<VecRow>(rowCopy);
    EXPECT_EQ(r.holder.id, 7u);
    EXPECT_EQ(r.holder.v.z, 3.0f);
    EXPECT_EQ(r.holder.v.w, 4.0f);
    EXPECT_EQ(r.holder.flag, 0x5A);
    EXPECT_EQ(r.tail, 0xDEADBEEFu);

    ByteMix* mix = arena->New<ByteMix>();
    *mix = ByteMix{0x11, ByteInner{0x22, 0x33445566}, 0x7788, true};
    Blob mixBlob = WriteBlob(*mix);
    ASSERT_EQ(mixBlob.size(), sizeof(ByteMix));
    const ByteMix& m = BlobRoot<ByteMix>(mixBlob);
    EXPECT_EQ(m.tag, 0x11);
    EXPECT_EQ(m.inner.b, 0x22);
    EXPECT_EQ(m.inner.w, 0x33445566u);
    EXPECT_EQ(m.half, 0x7788);
    EXPECT_TRUE(m.on);
}

TEST(BlobWriteTest, PointedToVectorStructureBeginsOn16)
{
    auto arena = std::make_unique<SourceArena>();
    PtrToVec* root = arena->New<PtrToVec>();
    VecHolder* holder = arena->New<VecHolder>();
    *holder = VecHolder{9, Vec4{5, 6, 7, 8}, 1};
    root->id = 3;
    root->holder.Reset(holder);
    for (BuildTargetPlatform target : {kBuildNoTargetPlatform, kBlob64Target})
    {
        Blob blob = WriteBlob(*root, target);
        ASSERT_EQ(blob.size(), 16u + sizeof(VecHolder)) << target;
        EXPECT_EQ(target == kBlob64Target ? BlobI64(blob, 4) : BlobI32(blob, 4), 12);
        float z;
        memcpy(&z, blob.data() + 16 + offsetof(VecHolder, v) + 8, 4);
        EXPECT_EQ(z, 7.0f);
    }
    Blob copy = WriteBlob(*root);
    const PtrToVec& read = BlobRoot<PtrToVec>(copy);
    EXPECT_EQ(read.holder->id, 9u);
    EXPECT_EQ(read.holder->v.x, 5.0f);
    EXPECT_EQ(read.holder->flag, 1);
}

TEST(BlobWriteTest, NestedPointerChainLaysOutBlocksDepthFirst)
{
    auto arena = std::make_unique<SourceArena>();
    ChainOuter* outer = arena->New<ChainOuter>();
    ChainMiddle* middle = arena->New<ChainMiddle>();
    outer->id = 0xA1B2C3D4;
    outer->flag = 1;
    outer->middle.Reset(middle);
    arena->SetArray<uint16_t>(middle->values, middle->count, {0x1111, 0x2222, 0x3333});

    // 32-bit: root {id, middle -> 12, flag} [0,12); middle {count, values -> 20} [12,20);
    // three values [20,26).
    const std::vector<unsigned char> expected32 = {
        0xD4, 0xC3, 0xB2, 0xA1, 8, 0, 0, 0, 1, 0, 0, 0,
        3, 0, 0, 0, 4, 0, 0, 0,
        0x11, 0x11, 0x22, 0x22, 0x33, 0x33};
    // 64-bit: root [0,16) with the pointer at 4 (8 bytes, 16 - 4); middle [16,28) with its pointer
    // at 20 (28 - 20); values [28,34).
    const std::vector<unsigned char> expected64 = {
        0xD4, 0xC3, 0xB2, 0xA1, 12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
        3, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0,
        0x11, 0x11, 0x22, 0x22, 0x33, 0x33};
    EXPECT_EQ(BlobBytes(WriteBlob(*outer)), expected32);
    EXPECT_EQ(BlobBytes(WriteBlob(*outer, kBlob64Target)), expected64);

    Blob copy = WriteBlob(*outer);
    const ChainOuter& read = BlobRoot<ChainOuter>(copy);
    EXPECT_EQ(read.middle->count, 3u);
    EXPECT_EQ(read.middle->values[2], 0x3333);
}

TEST(BlobWriteTest, ReduceCopiesFoldsIdenticalArraysOnlyWhenSet)
{
    auto arena = std::make_unique<SourceArena>();
    ListAndLink* root = arena->New<ListAndLink>();
    FloatList* other = arena->New<FloatList>();
    arena->SetArray(root->list.values, root->list.count, {1.0f, 2.0f, 3.0f});
    arena->SetArray(other->values, other->count, {1.0f, 2.0f, 3.0f});
    root->other.Reset(other);

    // 32-bit: root [0,12), list values [12,24), other [24,32) with its pointer at 28, its values
    // [32,44) or folded onto 12.
    Blob kept = WriteBlob(*root);
    Blob folded = WriteBlob(*root, kBuildNoTargetPlatform, 0, true);
    EXPECT_EQ(kept.size(), 44u);
    ASSERT_EQ(folded.size(), 32u);
    EXPECT_EQ(BlobI32(folded, 28), 12 - 28);
    const ListAndLink& k = BlobRoot<ListAndLink>(kept);
    EXPECT_NE(k.list.values.Get(), k.other->values.Get());
    const ListAndLink& f = BlobRoot<ListAndLink>(folded);
    EXPECT_EQ(f.list.values.Get(), f.other->values.Get());
    EXPECT_EQ(f.other->values[2], 3.0f);

    // 64-bit: root [0,20), list values [20,32), other [32,44) with its pointer at 36; the folded
    // pointer is negative in all 64 bits.
    EXPECT_EQ(WriteBlob(*root, kBlob64Target).size(), 56u);
    Blob folded64 = WriteBlob(*root, kBlob64Target, 0, true);
    ASSERT_EQ(folded64.size(), 44u);
    EXPECT_EQ(BlobI64(folded64, 36), int64_t(20 - 36));
}

TEST(BlobWriteTest, ReduceCopiesNeverAimsAtBytesThatChangeOrAreCut)
{
    struct Case
    {
        const char* name;
        std::initializer_list<uint32_t> a, b;
        size_t size;
    };
    // [0] would match the still unwritten second pointer of the root; [0, 0] would match a copy
    // that runs into the very block that is cut.
    const Case cases[] = {
        {"later pointer", {0}, {7}, 24},
        {"copy past the cut", {0}, {0, 0}, 28},
        {"real copy", {5, 6}, {5, 6}, 24},
    };
    for (const Case& c : cases)
    {
        auto arena = std::make_unique<SourceArena>();
        TwoWordLists* root = arena->New<TwoWordLists>();
        arena->SetArray(root->a.values, root->a.count, c.a);
        arena->SetArray(root->b.values, root->b.count, c.b);
        Blob blob = WriteBlob(*root, kBuildNoTargetPlatform, 0, true);
        EXPECT_EQ(blob.size(), c.size) << c.name;
        const TwoWordLists& read = BlobRoot<TwoWordLists>(blob);
        std::vector<uint32_t> a(read.a.values.Get(), read.a.values.Get() + read.a.count);
        std::vector<uint32_t> b(read.b.values.Get(), read.b.values.Get() + read.b.count);
        EXPECT_EQ(a, std::vector<uint32_t>(c.a)) << c.name;
        EXPECT_EQ(b, std::vector<uint32_t>(c.b)) << c.name;
        EXPECT_LE(reinterpret_cast<const unsigned char*>(read.b.values.Get() + read.b.count), blob.data() + blob.size())
            << c.name;
    }
}

TEST(BlobWriteTest, ARecordStoredAsItsBytesWritesTheSameBlobAsItsFields)
{
    VecHolder fields;
    PackedVecHolder packed;
    fields.id = packed.id = 7;
    fields.v = packed.v = PackedVec4{{1.5f, -2.0f, 3.25f, 1e-30f}};
    fields.flag = packed.flag = 0x5A;
    for (BuildTargetPlatform target : {kBuildNoTargetPlatform, kBlob64Target})
        for (TransferInstructionFlags flags : {TransferInstructionFlags(0), TransferInstructionFlags(kSwapByteOrderTransfer)})
            EXPECT_EQ(BlobBytes(WriteBlob(packed, target, flags)), BlobBytes(WriteBlob(fields, target, flags)))
                << target << " " << flags;
}

TEST(BlobWriteTest, SwappedBlobReadsBackOnlyAfterSwapping)
{
    auto arena = std::make_unique<SourceArena>();
    SwapMix* root = arena->New<SwapMix>();
    arena->SetArray(root->list.values, root->list.count, {1.5f, 2.5f, -3.0f});
    root->half = 0x1234;
    root->byte = 0xAB;
    for (BuildTargetPlatform target : {kBuildNoTargetPlatform, kBlob64Target})
    {
        const size_t ptrSize = target == kBlob64Target ? 8 : 4;
        const size_t rootSize = target == kBlob64Target ? 16 : 12;
        Blob plain = WriteBlob(*root, target);
        Blob swapped = WriteBlob(*root, target, kSwapByteOrderTransfer);
        ASSERT_EQ(plain.size(), rootSize + 12);
        ASSERT_EQ(swapped.size(), plain.size());
        EXPECT_NE(BlobBytes(swapped), BlobBytes(plain));
        EXPECT_EQ(ptrSize == 8 ? BlobI64(plain, 4) : BlobI32(plain, 4), int64_t(rootSize - 4));

        // Each value's bytes reversed, a 64-bit pointer as a whole, gives the plain blob.
        struct Field
        {
            size_t offset, size;
        };
        std::vector<Field> fields = {{0, 4}, {4, ptrSize}, {4 + ptrSize, 2}, {6 + ptrSize, 1}};
        for (size_t i = 0; i < 3; i++)
            fields.push_back({rootSize + 4 * i, 4});
        std::vector<unsigned char> unswapped = BlobBytes(swapped);
        for (const Field& field : fields)
            std::reverse(unswapped.begin() + field.offset, unswapped.begin() + field.offset + field.size);
        EXPECT_EQ(unswapped, BlobBytes(plain)) << target;
    }
}

TEST(BlobWriteTest, BlobTooLargeForItsOffsetsIsRefusedAndBufferKept)
{
    serializetest::LogRecorder log;
    auto arena = std::make_unique<SourceArena>();
    FloatList* root = arena->New<FloatList>();
    arena->SetArray(root->values, root->count, {1.0f});
    root->count = 0x40000000; // 4 GiB of floats: only the first is ever looked at

    Blob blob;
    const unsigned char before[3] = {'a', 'b', 'c'};
    blob.assign(before, before + 3);
    BlobWrite write(blob, 0, kBuildNoTargetPlatform);
    write.Transfer(*root, "Base");
    EXPECT_TRUE(write.HasError());
    EXPECT_EQ(BlobBytes(blob), std::vector<unsigned char>(before, before + 3));
    EXPECT_EQ(log.Count("cannot be addressed by its 32-bit offsets"), 1u);

    root->count = 1;
    BlobWrite good(blob, 0, kBuildNoTargetPlatform);
    good.Transfer(*root, "Base");
    EXPECT_FALSE(good.HasError());
    EXPECT_EQ(blob.size(), 16u + 8u + 4u); // after the 3 bytes: root on 16, the float on 4
}

TEST(BlobWriteTest, OffsetPtrRefusesTargetsBeyond32Bits)
{
    OffsetPtr<int> ptr;
    int value = 0;
    EXPECT_TRUE(ptr.Reset(&value));
    EXPECT_EQ(ptr.Get(), &value);
    OffsetPtr<int> copy(ptr);
    EXPECT_EQ(copy.Get(), &value);
    int* far = reinterpret_cast<int*>(reinterpret_cast<uintptr_t>(&ptr) + (uintptr_t(1) << 33));
    EXPECT_FALSE(ptr.Reset(far));
    EXPECT_TRUE(ptr.IsNull());
    EXPECT_TRUE(ptr.Reset(nullptr));
    EXPECT_EQ(ptr.Get(), nullptr);
}

TEST(BlobWriteTest, ArrayOfStructuresStridesByTheirBlobSize)
{
    auto arena = std::make_unique<SourceArena>();
    ValueList<FloatList>* root = arena->New<ValueList<FloatList>>();
    FloatList* lists = arena->New<FloatList>(2);
    root->values.Reset(lists);
    root->count = 2;
    arena->SetArray(lists[0].values, lists[0].count, {1.0f, 2.0f});
    arena->SetArray(lists[1].values, lists[1].count, {3.0f});

    struct Case
    {
        BuildTargetPlatform target;
        size_t size;
        std::vector<std::pair<size_t, int64_t>> pointers; // location, value
    };
    // 32-bit: root [0,8), elements of 8 bytes [8,24), their floats [24,32) and [32,36).
    // 64-bit: root [0,12), elements of 12 bytes on a multiple of 12 [12,36), floats [36,44), [44,48).
    const Case cases[] = {
        {kBuildNoTargetPlatform, 36, {{4, 4}, {12, 12}, {20, 12}}},
        {kBlob64Target, 48, {{4, 8}, {16, 20}, {28, 16}}},
    };
    for (const Case& c : cases)
    {
        Blob blob = WriteBlob(*root, c.target);
        ASSERT_EQ(blob.size(), c.size) << c.target;
        for (auto [location, value] : c.pointers)
            EXPECT_EQ(c.target == kBlob64Target ? BlobI64(blob, location) : BlobI32(blob, location), value)
                << c.target << " at " << location;
    }

    Blob copy = WriteBlob(*root);
    const ValueList<FloatList>& read = BlobRoot<ValueList<FloatList>>(copy);
    ASSERT_EQ(read.count, 2u);
    EXPECT_EQ(read.values[0].count, 2u);
    EXPECT_EQ(read.values[0].values[1], 2.0f);
    EXPECT_EQ(read.values[1].values[0], 3.0f);
}
