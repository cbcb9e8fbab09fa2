#include "Runtime/arkimo/generic/ValueArray.h"
#include "Runtime/arkimo/math/Xform.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>

using namespace arkimo;
using math::float4;

namespace
{
// A constant of the given kinds, each numbered within its block as the setup function does.
class ValueFixture : public ::testing::Test
{
protected:
    ValueArrayConstant* Make(std::initializer_list<uint32_t> kinds)
    {
        ValueArrayConstant* c = CreateValueArrayConstant(kValueFloat, uint32_t(kinds.size()), alloc);
        uint32_t next[11] = {};
        uint32_t i = 0;
        for (uint32_t kind : kinds)
        {
            const uint32_t block = kind == kValueTrigger ? kValueBool : kind;
            c->m_ValueArray[i].m_Type = kind;
            c->m_ValueArray[i].m_ID = 100 + i;
            c->m_ValueArray[i].m_Index = block < 11 ? next[block]++ : 0;
            i++;
        }
        return c;
    }
    memory::ChainedAllocator alloc;
};

void ExpectLanes(const float4& v, float x, float y, float z, float w, float eps = 1e-6f)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
    EXPECT_NEAR(v.w, w, eps);
}
}

TEST_F(ValueFixture, EmptyConstantGivesEmptyNullBlocksAndDestroyAcceptsNull)
{
    ValueArrayConstant* c = CreateValueArrayConstant(kValueFloat, 0, alloc);
    EXPECT_TRUE(c->m_ValueArray.IsNull());
    ValueArray* v = CreateValueArray(c, alloc);
    ValueArrayMask* m = CreateValueArrayMask(c, alloc);
    ValueArrayWeight* w = CreateValueArrayWeight(c, alloc);
    EXPECT_EQ(v->m_BoolCount + v->m_IntCount + v->m_FloatCount + v->m_PositionCount + v->m_QuaternionCount +
                  v->m_ScaleCount,
              0u);
    EXPECT_TRUE(v->m_BoolValues.IsNull() && v->m_IntValues.IsNull() && v->m_FloatValues.IsNull() &&
                v->m_PositionValues.IsNull() && v->m_QuaternionValues.IsNull() && v->m_ScaleValues.IsNull());
    EXPECT_TRUE(m->m_IntValues.IsNull() && m->m_ScaleValues.IsNull());
    EXPECT_TRUE(w->m_FloatValues.IsNull() && w->m_QuaternionValues.IsNull());
    DestroyValueArray(nullptr, alloc);
    DestroyValueArrayMask(nullptr, alloc);
    DestroyValueArrayWeight(nullptr, alloc);
    DestroyValueArrayConstant(nullptr, alloc);
}

TEST_F(ValueFixture, BlocksDefaultsAndKindsWithoutASlot)
{
    // Bools and triggers share the bool block; kinds 2, 5 and 10 occupy nothing.
    ValueArrayConstant* c = Make({kValueBool, kValueTrigger, 2, 5, kValueNone, kValueInt, kValueFloat,
                                  kValuePosition, kValueQuaternion, kValueScale});
    ValueArray* v = CreateValueArray(c, alloc);
    // The kinds' stored values, and the blocks in their stored order.
    const uint32_t kinds[] = {kValueFloat, kValueInt, kValueBool, kValuePosition, kValueQuaternion,
                              kValueScale, kValueTrigger, kValueNone};
    const uint32_t stored[] = {1, 3, 4, 6, 7, 8, 9, 10};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(kinds[i], stored[i]);
    EXPECT_LT(offsetof(ValueArray, m_BoolValues), offsetof(ValueArray, m_IntCount));
    EXPECT_LT(offsetof(ValueArray, m_IntValues), offsetof(ValueArray, m_FloatCount));
    EXPECT_LT(offsetof(ValueArray, m_FloatValues), offsetof(ValueArray, m_PositionCount));
    EXPECT_LT(offsetof(ValueArray, m_PositionValues), offsetof(ValueArray, m_QuaternionCount));
    EXPECT_LT(offsetof(ValueArray, m_QuaternionValues), offsetof(ValueArray, m_ScaleCount));
    EXPECT_EQ(v->m_BoolCount, 2u);
    EXPECT_EQ(v->m_IntCount, 1u);
    EXPECT_EQ(v->m_FloatCount, 1u);
    EXPECT_EQ(v->m_PositionCount, 1u);
    EXPECT_EQ(v->m_QuaternionCount, 1u);
    EXPECT_EQ(v->m_ScaleCount, 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v->m_QuaternionValues.Get()) % 16, 0u);
    ExpectLanes(v->m_PositionValues[0], 0, 0, 0, 0);
    ExpectLanes(v->m_QuaternionValues[0], 0, 0, 0, 1);
    ExpectLanes(v->m_ScaleValues[0], 1, 1, 1, 1);

    // Masks and weights have no bool block, so a masked copy leaves every bool alone.
    ValueArrayMask* m = CreateValueArrayMask(c, alloc);
    ValueArrayWeight* w = CreateValueArrayWeight(c, alloc);
    EXPECT_EQ(m->m_BoolCount, 0u);
    EXPECT_EQ(w->m_BoolCount, 0u);
    EXPECT_EQ(m->m_IntCount, 1u);
    ValueArray* src = CreateValueArray(c, alloc);
    src->m_BoolValues[0] = 1;
    src->m_IntValues[0] = 9;
    SetValueMask(m, true);
    ValueArrayCopy(src, v, m);
    EXPECT_EQ(v->m_BoolValues[0], 0);
    EXPECT_EQ(v->m_IntValues[0], 9);

    // The mapped copy moves the kinds it knows and skips 2 and 5.
    const int32_t identity[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ValueArray* dst = CreateValueArray(c, alloc);
    ValueArrayCopy(c, src, c, dst, identity);
    EXPECT_EQ(dst->m_BoolValues[0], 1);
    EXPECT_EQ(dst->m_IntValues[0], 9);
    const int32_t none[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    ValueArray* untouched = CreateValueArray(c, alloc);
    ValueArrayReverseCopy(c, src, c, untouched, none);
    EXPECT_EQ(untouched->m_IntValues[0], 0);
}

TEST_F(ValueFixture, MappedCopySkipsKindMismatches)
{
    ValueArrayConstant* a = Make({kValueFloat, kValueInt});
    ValueArrayConstant* b = Make({kValueInt, kValueFloat});
    ValueArray* va = CreateValueArray(a, alloc);
    ValueArray* vb = CreateValueArray(b, alloc);
    va->m_FloatValues[0] = 2.5f;
    va->m_IntValues[0] = 4;
    const int32_t straight[2] = {0, 1}; // int <- float, float <- int: both mismatch
    ValueArrayCopy(a, va, b, vb, straight);
    EXPECT_EQ(vb->m_IntValues[0], 0);
    EXPECT_EQ(vb->m_FloatValues[0], 0.0f);
    const int32_t crossed[2] = {1, 0};
    ValueArrayCopy(a, va, b, vb, crossed);
    EXPECT_EQ(vb->m_IntValues[0], 4);
    EXPECT_EQ(vb->m_FloatValues[0], 2.5f);
}

TEST_F(ValueFixture, BlendWeighsInputsAndCompletesWithDefaults)
{
    ValueArrayConstant* c = Make({kValueInt, kValueFloat, kValuePosition, kValueQuaternion});
    ValueArray* out = CreateValueArray(c, alloc);
    ValueArrayWeight* weights = CreateValueArrayWeight(c, alloc);
    ValueArrayMask* outMask = CreateValueArrayMask(c, alloc);
    ValueArrayMask* all = CreateValueArrayMask(c, alloc);
    SetValueMask(all, true);
    ValueArray* a = CreateValueArray(c, alloc);
    ValueArray* b = CreateValueArray(c, alloc);
    a->m_IntValues[0] = 1;
    b->m_IntValues[0] = 2;
    a->m_FloatValues[0] = 1.0f;
    b->m_FloatValues[0] = 3.0f;
    a->m_PositionValues[0] = float4(2, 0, 0, 0);
    const float4 q = math::quatNormalize(float4(0.3f, 0.1f, 0.0f, 0.9f));
    a->m_QuaternionValues[0] = q;
    b->m_QuaternionValues[0] = -q; // the other hemisphere

    // Equal weights keep the first int.
    ValueArrayBlendBegin(outMask);
    ValueArrayBlendNode(out, weights, outMask, a, all, 0.25f);
    ValueArrayBlendNode(out, weights, outMask, b, all, 0.25f);
    EXPECT_EQ(out->m_IntValues[0], 1);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 1.0f);
    ValueArray* defaults = CreateValueArray(c, alloc);
    defaults->m_FloatValues[0] = 10.0f;
    ValueArrayBlendEnd(out, outMask, weights, defaults);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 1.0f + 0.5f * 10.0f);
    ExpectLanes(out->m_PositionValues[0], 0.5f, 0, 0, 0);
    // q and −q aligned, then completed with half of the identity.
    const float4 expected = math::quatNormalize(0.5f * q + 0.5f * math::quatIdentity());
    ExpectLanes(out->m_QuaternionValues[0], expected.x, expected.y, expected.z, expected.w, 1e-5f);

    // A single input of weight 0 still sets the int; a weight of exactly 1 takes nothing from defaults.
    ValueArrayBlendBegin(outMask);
    ValueArrayBlendNode(out, weights, outMask, b, all, 0.0f);
    EXPECT_EQ(out->m_IntValues[0], 2);
    ValueArrayBlendBegin(outMask);
    ValueArrayBlendNode(out, weights, outMask, b, all, 1.0f);
    ValueArrayBlendEnd(out, outMask, weights, defaults);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 3.0f);
    // Without defaults only the touched quaternions are normalised.
    ValueArrayBlendBegin(outMask);
    ValueArrayBlendNode(out, weights, outMask, a, all, 2.0f);
    ValueArrayBlendEnd(out, outMask, weights, nullptr);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 2.0f);
    ExpectLanes(out->m_QuaternionValues[0], q.x, q.y, q.z, q.w, 1e-5f);
}

TEST_F(ValueFixture, LayeringSubtractionAndLoopCorrection)
{
    ValueArrayConstant* c = Make({kValueInt, kValueFloat, kValuePosition, kValueQuaternion, kValueScale});
    ValueArray* base = CreateValueArray(c, alloc);
    ValueArray* in = CreateValueArray(c, alloc);
    ValueArray* out = CreateValueArray(c, alloc);
    ValueArrayMask* inMask = CreateValueArrayMask(c, alloc);
    ValueArrayMask* outMask = CreateValueArrayMask(c, alloc);
    SetValueMask(inMask, true);
    base->m_IntValues[0] = 1;
    in->m_IntValues[0] = 2;
    base->m_FloatValues[0] = 1.0f;
    in->m_FloatValues[0] = 3.0f;
    in->m_PositionValues[0] = float4(1, 2, 3, 0);
    // A quaternion whose squared length is not exactly 1: weight 1 copies it without renormalising.
    const float4 q(0.5f, 0.5f, 0.5f, 0.50001f);
    in->m_QuaternionValues[0] = q;

    SetValueMask(outMask, true);
    ValueArrayAdd(base, in, inMask, 1.0f, false, out, outMask);
    EXPECT_EQ(out->m_IntValues[0], 2);
    EXPECT_EQ(out->m_FloatValues[0], 3.0f);
    EXPECT_EQ(out->m_QuaternionValues[0].w, q.w);
    EXPECT_EQ(outMask->m_FloatValues[0], 0);

    // Half weight: ints keep the source, floats mix; the source is the output's own value now.
    ValueArrayAdd(base, base, inMask, 0.5f, false, out, outMask);
    EXPECT_EQ(out->m_IntValues[0], 2);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 2.0f);

    // Additive: sums, and the scale is added, not multiplied.
    SetValueMask(outMask, true);
    in->m_ScaleValues[0] = float4(1.0f);
    ValueArrayAdd(base, in, inMask, 0.5f, true, out, outMask);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 1.0f + 1.5f);
    ExpectLanes(out->m_ScaleValues[0], 1.5f, 1.5f, 1.5f, 1.5f);
    EXPECT_EQ(out->m_IntValues[0], 1);

    // Deltas against a reference, then the loop correction.
    ValueArray* values = CreateValueArray(c, alloc);
    values->m_FloatValues[0] = 5.0f;
    ValueArraySub(base, values, inMask);
    EXPECT_FLOAT_EQ(values->m_FloatValues[0], 4.0f);
    ValueArray* start = CreateValueArray(c, alloc);
    ValueArray* stop = CreateValueArray(c, alloc);
    start->m_FloatValues[0] = 1.0f;
    stop->m_FloatValues[0] = 3.0f;
    start->m_PositionValues[0] = float4(1, 1, 1, 0);
    ValueArrayLoop(start, stop, values, 0.0f, inMask);
    EXPECT_FLOAT_EQ(values->m_FloatValues[0], 4.0f);
    ExpectLanes(values->m_PositionValues[0], 0, 0, 0, 0);
    ValueArrayLoop(start, stop, values, 1.0f, inMask);
    EXPECT_FLOAT_EQ(values->m_FloatValues[0], 2.0f);
    ExpectLanes(values->m_PositionValues[0], 1, 1, 1, 0);
}

TEST_F(ValueFixture, FindValueIndexTakesTheFirstMatch)
{
    ValueArrayConstant* c = Make({kValueFloat, kValueFloat, kValueFloat});
    c->m_ValueArray[1].m_ID = 7;
    c->m_ValueArray[2].m_ID = 7;
    EXPECT_EQ(FindValueIndex(c, 7), 1u);
    EXPECT_EQ(FindValueIndex(c, 8), 0xFFFFFFFFu);
    EXPECT_EQ(int32_t(FindValueIndex(nullptr, 7)), -1);
    ValueArrayConstant* empty = CreateValueArrayConstant(kValueFloat, 0, alloc);
    EXPECT_EQ(FindValueIndex(empty, 0), 0xFFFFFFFFu);

    ValueArrayConstant* copy = CreateValueArrayConstantCopy(c, 2, alloc);
    EXPECT_EQ(copy->m_Count, 2u);
    EXPECT_EQ(FindValueIndex(copy, 7), 1u);
}

TEST_F(ValueFixture, ValidationRejectsAnIndexOutsideItsBlock)
{
    ConsoleCapture console;
    ValueArrayConstant* c = Make({kValueFloat, kValueQuaternion, 5});
    EXPECT_TRUE(ValidateValueArrayConstant(*c, memory::BlobExtent()));
    c->m_ValueArray[2].m_Index = 99; // kind 5 has no block: its index is not read
    EXPECT_TRUE(ValidateValueArrayConstant(*c, memory::BlobExtent()));
    c->m_ValueArray[1].m_Index = 1;
    EXPECT_FALSE(ValidateValueArrayConstant(*c, memory::BlobExtent()));
    EXPECT_TRUE(console.Contains("outside its block"));
    // A list that runs past the constant's data.
    c->m_ValueArray[1].m_Index = 0;
    EXPECT_FALSE(ValidateValueArrayConstant(*c, memory::BlobExtent(c->m_ValueArray.Get(), 2 * sizeof(ValueConstant))));
}

TEST_F(ValueFixture, BlobWriteLaysOutTheSixBlocksAsTheyLieInMemory)
{
    ValueArrayConstant* c = Make({kValueBool, kValueInt, kValueFloat, kValuePosition, kValueQuaternion, kValueScale,
                                  kValueTrigger});
    ValueArray* v = CreateValueArray(c, alloc);
    v->m_BoolValues[1] = 1;
    v->m_IntValues[0] = -7;
    v->m_FloatValues[0] = 2.5f;
    v->m_PositionValues[0] = float4(1, 2, 3, 4);
    v->m_ScaleValues[0] = float4(5, 6, 7, 8);

    BlobWrite::container blob;
    BlobWrite write(blob, 0, kBuildNoTargetPlatform);
    write.Transfer(*v, "Base");
    ASSERT_FALSE(write.HasError());
    const ValueArray& copy = *reinterpret_cast<const ValueArray*>(blob.data());
    EXPECT_EQ(copy.m_BoolCount, 2u);
    EXPECT_EQ(copy.m_BoolValues[1], 1);
    EXPECT_EQ(copy.m_IntValues[0], -7);
    EXPECT_EQ(copy.m_FloatValues[0], 2.5f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.m_PositionValues.Get()) % 16, 0u);
    ExpectLanes(copy.m_PositionValues[0], 1, 2, 3, 4);
    ExpectLanes(copy.m_QuaternionValues[0], 0, 0, 0, 1);
    ExpectLanes(copy.m_ScaleValues[0], 5, 6, 7, 8);
    EXPECT_GE(reinterpret_cast<const uint8_t*>(copy.m_ScaleValues.Get()), blob.data());
    EXPECT_LE(reinterpret_cast<const uint8_t*>(copy.m_ScaleValues.Get() + 1), blob.data() + blob.size());
}

// A heap may place separate blocks further apart than a 32-bit relative pointer reaches: a constant,
// an array, a mask and a weight set are each one block, linked whatever the allocator, and freed
// whole (the test's allocator counts what is left).
TEST(ValueArrayBlocks, EachSetIsOneBlockFromAHeapAllocator)
{
    struct Counting final : memory::Allocator
    {
        memory::ArkimoAllocator heap{kMemAnimation};
        int live = 0;
        void* Allocate(size_t size, size_t align) override { return live++, heap.Allocate(size, align); }
        void Deallocate(void* p) override
        {
            live -= p != nullptr;
            heap.Deallocate(p);
        }
    } alloc;
    const uint32_t kinds[] = {kValueBool, kValueInt, kValueFloat, kValuePosition, kValueQuaternion, kValueScale};
    ValueArrayConstant* c = CreateValueArrayConstant(kValueFloat, 6, alloc);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(alloc.live, 1);
    for (uint32_t i = 0; i < 6; i++)
    {
        c->m_ValueArray[i].m_Type = kinds[i];
        c->m_ValueArray[i].m_Index = 0;
    }
    ValueArrayConstant* copy = CreateValueArrayConstantCopy(c, 4, alloc);
    ValueArray* values = CreateValueArray(c, alloc);
    ValueArrayMask* mask = CreateValueArrayMask(c, alloc);
    ValueArrayWeight* weights = CreateValueArrayWeight(c, alloc);
    ASSERT_NE(values, nullptr);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(alloc.live, 5);
    EXPECT_EQ(copy->m_Count, 4u);
    EXPECT_EQ(copy->m_ValueArray[3].m_Type, uint32_t(kValuePosition));
    EXPECT_NE(values->m_BoolValues.Get(), nullptr);
    ExpectLanes(values->m_ScaleValues[0], 1, 1, 1, 1);
    ExpectLanes(values->m_QuaternionValues[0], 0, 0, 0, 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values->m_PositionValues.Get()) % 16, 0u);
    EXPECT_EQ(mask->m_ScaleCount, 1u);
    EXPECT_EQ(mask->m_ScaleValues[0], 0);
    EXPECT_EQ(weights->m_FloatValues[0], 0.0f);
    DestroyValueArrayWeight(weights, alloc);
    DestroyValueArrayMask(mask, alloc);
    DestroyValueArray(values, alloc);
    DestroyValueArrayConstant(copy, alloc);
    DestroyValueArrayConstant(c, alloc);
    EXPECT_EQ(alloc.live, 0);

    // A list set up in place is its own block, freed with the constant; one out of the relative
    // pointer's reach is not kept (the count says so).
    ValueArrayConstant* inPlace = alloc.Construct<ValueArrayConstant>();
    SetupValueArrayConstant(inPlace, kValueFloat, 3, alloc);
    EXPECT_EQ(alloc.live, inPlace->m_Count == 3 ? 2 : 1);
    EXPECT_EQ(inPlace->m_Count == 3, !inPlace->m_ValueArray.IsNull());
    DestroyValueArrayConstant(inPlace, alloc);
    EXPECT_EQ(alloc.live, 0);
}
