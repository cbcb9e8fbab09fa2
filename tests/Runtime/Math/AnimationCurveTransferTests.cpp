#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
AnimationCurve ThreeKeys()
{
    AnimationCurve curve;
    for (int i = 0; i < 3; ++i)
    {
        AnimationCurve::Keyframe key(float(i), float(i * i));
        key.inSlope = 0.5f * float(i);
        key.outSlope = -0.25f * float(i);
        curve.AddKey(key);
    }
    curve.SetPreInfinity(2);  // repeat
    curve.SetPostInfinity(4); // ping-pong
    curve.SetRotationOrder(1);
    return curve;
}

dynamic_array<uint8_t> Write(AnimationCurve& curve)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    curve.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

void ExpectSameCurve(const AnimationCurve& a, const AnimationCurve& b)
{
    ASSERT_EQ(a.GetKeyCount(), b.GetKeyCount());
    for (int i = 0; i < a.GetKeyCount(); ++i)
        EXPECT_EQ(0, std::memcmp(&a.GetKey(i), &b.GetKey(i), sizeof(AnimationCurve::Keyframe))) << i;
    EXPECT_EQ(a.GetPreInfinity(), b.GetPreInfinity());
    EXPECT_EQ(a.GetPostInfinity(), b.GetPostInfinity());
    EXPECT_EQ(a.GetRotationOrder(), b.GetRotationOrder());
}
} // namespace

TEST(AnimationCurveTransfer, StoredLayoutRoundTripAndCacheInvalidation)
{
    AnimationCurve curve = ThreeKeys();
    const dynamic_array<uint8_t> bytes = Write(curve);
    // Count, three 16-byte keys, three ints.
    ASSERT_EQ(4u + 3u * 16u + 12u, bytes.size());
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(3, count);

    // The reader's target was sampled first: its cache must not survive the read.
    AnimationCurve back;
    back.AddKey(AnimationCurve::Keyframe(0.0f, 100.0f));
    back.AddKey(AnimationCurve::Keyframe(10.0f, 100.0f));
    EXPECT_EQ(100.0f, back.Evaluate(5.0f));
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    back.Transfer(reader);
    EXPECT_FALSE(reader.HasError());
    ExpectSameCurve(curve, back);
    EXPECT_EQ(curve.Evaluate(1.5f), back.Evaluate(1.5f));

    AnimationCurve fresh;
    EXPECT_EQ(4, fresh.GetRotationOrder());
}

TEST(AnimationCurveTransfer, TypeTreeNamesAndTolerantRead)
{
    AnimationCurve curve = ThreeKeys();
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &curve, int(sizeof curve));
    proxy.Transfer(curve, "Base");
    std::string shape;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        shape += std::string(it.GetNode().m_Level, ' ') + it.Type().c_str() + " " + it.Name() + "\n";
    }
    EXPECT_EQ(shape, "AnimationCurve Base\n"
                     " vector m_Curve\n"
                     "  Array Array\n"
                     "   int size\n"
                     "   Keyframe data\n"
                     "    float time\n"
                     "    float value\n"
                     "    float inSlope\n"
                     "    float outSlope\n"
                     " int m_PreInfinity\n"
                     " int m_PostInfinity\n"
                     " int m_RotationOrder\n");
    EXPECT_EQ(2, tree.GetNode(0).m_Version);

    const dynamic_array<uint8_t> bytes = Write(curve);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    AnimationCurve back;
    reader.Transfer(back, "Base");
    ExpectSameCurve(curve, back);
}
