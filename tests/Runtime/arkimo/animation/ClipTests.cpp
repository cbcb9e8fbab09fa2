#include "Runtime/arkimo/animation/Clip.h"
#include "Runtime/arkimo/animation/StreamedClipWriter.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace arkimo;
using namespace arkimo::animation;

namespace
{
// Curve 0: x from time 0, 10 from time 1, 20 + 2x from time 2; curve 1: 5 from time 0.
std::vector<uint32_t> ThreeFrameStream()
{
    StreamedClipWriter w;
    w.Frame(0.0f, 2);
    w.Key(0, 0, 0, 1, 0);
    w.Key(1, 0, 0, 0, 5);
    w.Frame(1.0f, 1);
    w.Key(0, 0, 0, 0, 10);
    w.Frame(2.0f, 1);
    w.Key(0, 0, 0, 2, 20);
    w.Finish();
    return w.Words();
}

class ClipFixture : public ::testing::Test
{
protected:
    Clip* Build(ClipDescription d)
    {
        d.streamedWords = stream.data();
        d.streamedWordCount = d.streamedWordCount == 0 ? uint32_t(stream.size()) : d.streamedWordCount;
        return BuildClip(d, alloc);
    }
    std::vector<uint32_t> stream = ThreeFrameStream();
    memory::ChainedAllocator alloc;
};

float Sample(const Clip& clip, ClipMemory& memory, ClipOutput& out, float t, int curve)
{
    EvaluateClip(clip, ClipInput{t}, memory, out);
    return out.m_Values[curve];
}

// The stream word of curve index curve's d coefficient in its first key at or after word from.
void SetKeyValue(Clip& clip, size_t word, float d)
{
    std::memcpy(clip.m_StreamedClip.data.Get() + word, &d, 4);
}
}

TEST_F(ClipFixture, StreamedSeekReadsOnlyTheFramesItCrosses)
{
    ClipDescription d;
    d.streamedCurveCount = 2;
    Clip* clip = Build(d);
    ASSERT_NE(clip, nullptr);
    ClipMemory* memory = CreateClipMemory(clip, int32_t(GetCurveCount(*clip)), alloc);
    ClipOutput* out = CreateClipOutput(clip, alloc);

    EXPECT_EQ(Sample(*clip, *memory, *out, 0.5f, 0), 0.5f);
    EXPECT_EQ(Sample(*clip, *memory, *out, 1.0f, 0), 10.0f); // a frame at exactly the time is consumed
    EXPECT_EQ(out->m_Values[1], 5.0f);
    const int32_t offset = memory->m_StreamedClipCache.m_NextFrameOffset;
    EXPECT_EQ(offset, 4 * (2 + 10 + 2 + 5));

    // Frames already read are not read again: change the first frame's curve-1 key.
    SetKeyValue(*clip, 2 + 5 + 4, 50.0f);
    EXPECT_EQ(Sample(*clip, *memory, *out, 1.0f, 1), 5.0f);
    EXPECT_EQ(memory->m_StreamedClipCache.m_NextFrameOffset, offset);
    EXPECT_EQ(Sample(*clip, *memory, *out, 2.0f, 1), 5.0f);
    EXPECT_EQ(out->m_Values[0], 20.0f);
    EXPECT_EQ(Sample(*clip, *memory, *out, 2.5f, 0), 21.0f);
    // Backwards, however little: the stream is read again from its first frame.
    EXPECT_EQ(Sample(*clip, *memory, *out, 0.5f, 1), 50.0f);
    EXPECT_EQ(out->m_Values[0], 0.5f);
    // Beyond every frame, +infinity included: the closing frame stays unread.
    Sample(*clip, *memory, *out, std::numeric_limits<float>::infinity(), 0);
    EXPECT_EQ(memory->m_StreamedClipCache.m_NextFrameOffset, int32_t(4 * (stream.size() - 2)));
    EXPECT_EQ(Sample(*clip, *memory, *out, 3.0f, 0), 22.0f);

    DestroyClipOutput(out, alloc);
    DestroyClipMemory(memory, alloc);
    DestroyClipOutput(nullptr, alloc);
    DestroyClipMemory(nullptr, alloc);
}

TEST_F(ClipFixture, StreamedCurvesEvaluateInNestedOrderFourAtATimeAndAlone)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> dist(-3.0f, 3.0f);
    StreamedClipWriter w;
    std::vector<float> coefficients;
    w.Frame(0.25f, 7);
    for (uint32_t k = 0; k < 7; k++)
    {
        float a = dist(rng), b = dist(rng), c = dist(rng), e = dist(rng);
        coefficients.insert(coefficients.end(), {a, b, c, e});
        w.Key(k, a, b, c, e);
    }
    w.Finish();
    stream = w.Words();
    ClipDescription d;
    d.streamedCurveCount = 7;
    Clip* clip = Build(d);
    ASSERT_NE(clip, nullptr);
    ClipMemory* memory = CreateClipMemory(clip, 7, alloc);
    ClipOutput* out = CreateClipOutput(clip, alloc);
    for (float t : {0.25f, 0.7f, 1.3f, 2.9f})
    {
        EvaluateClip(*clip, ClipInput{t}, *memory, *out);
        const float x = t - 0.25f;
        for (int k = 0; k < 7; k++)
        {
            const float* c = &coefficients[4 * k];
            const float expected = ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
            EXPECT_EQ(out->m_Values[k], expected) << k;
            EXPECT_EQ(EvaluateClipAtIndex(*clip, ClipInput{t}, *memory, k), expected) << k;
        }
    }
}

TEST_F(ClipFixture, DenseRowsConstantsAndTheCurveNumbering)
{
    // No streamed curves: a null cache. Dense: 2 curves, 3 rows at 2 rows a second from time 1.
    const float rows[] = {0, 100, 1, 110, 3, 130};
    const float constants[] = {7, 8, 9};
    ClipDescription d;
    d.denseSamples = rows;
    d.denseSampleCount = 6;
    d.denseFrameCount = 3;
    d.denseCurveCount = 2;
    d.denseSampleRate = 2.0f;
    d.denseBeginTime = 1.0f;
    d.constants = constants;
    d.constantCount = 3;
    Clip* clip = BuildClip(d, alloc);
    ASSERT_NE(clip, nullptr);
    ClipMemory* memory = CreateClipMemory(clip, 5, alloc);
    EXPECT_EQ(memory->m_StreamedClipCache.m_SegmentCache, nullptr);
    EXPECT_EQ(memory->m_ConstantSampleCount, 3);
    ClipOutput* out = CreateClipOutput(clip, alloc);

    struct Case
    {
        float time, curve0, curve1;
    } cases[] = {
        {1.0f, 0, 100},            // exactly the begin time: row 0
        {1.25f, 0.5f, 105},        // half way to row 1
        {2.0f, 3, 130},            // the last row
        {9.0f, 3, 130},            // past the end
        {0.75f, -0.5f, 95},        // half a row before: row0 − (row1 − row0) × 0.5
        {-5.0f, 0, 100},           // long before: row 0
    };
    for (const Case& c : cases)
    {
        EvaluateClip(*clip, ClipInput{c.time}, *memory, *out);
        EXPECT_FLOAT_EQ(out->m_Values[0], c.curve0) << c.time;
        EXPECT_FLOAT_EQ(out->m_Values[1], c.curve1) << c.time;
        EXPECT_EQ(out->m_Values[2], 7.0f);
        EXPECT_EQ(out->m_Values[4], 9.0f);
    }
    // Index S gives dense curve 0, S + D constant 0.
    EXPECT_FLOAT_EQ(EvaluateClipAtIndex(*clip, ClipInput{1.25f}, *memory, 0), 0.5f);
    EXPECT_EQ(EvaluateClipAtIndex(*clip, ClipInput{1.25f}, *memory, 2), 7.0f);

    // Fewer constant samples write only the first values; none writes none.
    for (int count : {3, 2})
    {
        ClipMemory* fewer = CreateClipMemory(clip, 2 + count, alloc);
        std::fill(out->m_Values, out->m_Values + 5, -1.0f);
        EvaluateClip(*clip, ClipInput{1.0f}, *fewer, *out);
        EXPECT_EQ(out->m_Values[2], count > 0 ? 7.0f : -1.0f);
        EXPECT_EQ(out->m_Values[4], count > 2 ? 9.0f : -1.0f);
    }
    ClipMemory* none = CreateClipMemory(clip, 2, alloc);
    EXPECT_EQ(none->m_ConstantSampleCount, 0);
    // A count beyond the clip's curves, or below S + D, is clamped to what the clip holds.
    EXPECT_EQ(CreateClipMemory(clip, 50, alloc)->m_ConstantSampleCount, 3);
    EXPECT_EQ(CreateClipMemory(clip, 1, alloc)->m_ConstantSampleCount, 0);

    // One row gives that row at every time; not-a-number selects a row too.
    ClipDescription one = d;
    one.denseSampleCount = 2;
    one.denseFrameCount = 1;
    Clip* single = BuildClip(one, alloc);
    ASSERT_NE(single, nullptr);
    for (float t : {-3.0f, 0.75f, 1.0f, 1.2f, 40.0f})
        EXPECT_FLOAT_EQ(SampleClipAtIndex(single->m_DenseClip, 1, t), 100.0f) << t;
    EXPECT_TRUE(std::isnan(SampleClipAtIndex(single->m_DenseClip, 1, std::nanf(""))));
}

TEST_F(ClipFixture, RelocatedByMemcpyTheClipAndItsBindingSampleAsBefore)
{
    const ValueConstant bindings[2] = {{11, 0, kValueFloat, 0}, {12, 0, kValueFloat, 1}};
    const float rows[] = {0, 1, 2, 3};
    ClipDescription d;
    d.streamedCurveCount = 2;
    d.denseSamples = rows;
    d.denseSampleCount = 4;
    d.denseFrameCount = 2;
    d.denseCurveCount = 2;
    d.denseSampleRate = 1.0f;
    d.bindings = bindings;
    d.bindingCount = 2;
    size_t size = 0;
    d.streamedWords = stream.data();
    d.streamedWordCount = uint32_t(stream.size());
    Clip* clip = BuildClip(d, alloc, &size);
    ASSERT_NE(clip, nullptr);

    std::vector<uint8_t> moved(size + 16);
    uint8_t* at = moved.data() + (16 - reinterpret_cast<uintptr_t>(moved.data()) % 16) % 16;
    std::memcpy(at, static_cast<void*>(clip), size);
    std::memset(static_cast<void*>(clip), 0xCD, size);
    const Clip& copy = *reinterpret_cast<const Clip*>(at);
    ASSERT_TRUE(ValidateClip(copy, memory::BlobExtent(at, size)));
    EXPECT_EQ(copy.m_Binding->m_ValueArray[1].m_ID, 12u);
    EXPECT_EQ(FindValueIndex(copy.m_Binding.Get(), 12), 1u);

    ClipMemory* memory = CreateClipMemory(&copy, 4, alloc);
    ClipOutput* out = CreateClipOutput(&copy, alloc);
    EvaluateClip(copy, ClipInput{0.5f}, *memory, *out);
    EXPECT_EQ(out->m_Values[0], 0.5f);
    EXPECT_EQ(out->m_Values[1], 5.0f);
    EXPECT_FLOAT_EQ(out->m_Values[2], 1.0f);
    EXPECT_FLOAT_EQ(out->m_Values[3], 2.0f);
}

TEST_F(ClipFixture, MalformedConstantsAreRejectedWithAnError)
{
    ConsoleCapture console;
    const float rows[] = {0, 1, 2, 3};
    StreamedClipWriter noFinal;
    noFinal.Frame(0.0f, 1);
    noFinal.Key(0, 0, 0, 0, 1);
    StreamedClipWriter pastData;
    pastData.Frame(0.0f, 3);
    pastData.Key(0, 0, 0, 0, 1);
    pastData.Finish();
    StreamedClipWriter badCurve;
    badCurve.Frame(0.0f, 1);
    badCurve.Key(2, 0, 0, 0, 1);
    badCurve.Finish();
    StreamedClipWriter backwards;
    backwards.Frame(1.0f, 0);
    backwards.Frame(0.5f, 0);
    backwards.Finish();
    StreamedClipWriter trailing;
    trailing.Finish();
    trailing.Frame(5.0f, 0);

    struct Case
    {
        const char* what;
        const std::vector<uint32_t>* words;
        int32_t frames;
        uint32_t samples;
        const char* message;
    } cases[] = {
        {"no final frame", &noFinal.Words(), 0, 0, "final frame"},
        {"keys past the data", &pastData.Words(), 0, 0, "key count runs past"},
        {"key curve index of S", &badCurve.Words(), 0, 0, "beyond the streamed curves"},
        {"frames out of order", &backwards.Words(), 0, 0, "time order"},
        {"a frame after the final one", &trailing.Words(), 0, 0, "final frame"},
        {"dense curves without rows", nullptr, 0, 0, "no rows"},
        {"dense samples not frames x curves", nullptr, 2, 3, "frames times curves"},
    };
    for (const Case& c : cases)
    {
        console.Clear();
        ClipDescription d;
        d.streamedCurveCount = 2;
        d.streamedWords = c.words != nullptr ? c.words->data() : stream.data();
        d.streamedWordCount = uint32_t(c.words != nullptr ? c.words->size() : stream.size());
        d.denseSamples = rows;
        d.denseCurveCount = c.words != nullptr ? 0 : 2;
        d.denseFrameCount = c.frames;
        d.denseSampleCount = c.samples;
        d.denseSampleRate = 1.0f;
        EXPECT_EQ(BuildClip(d, alloc), nullptr) << c.what;
        EXPECT_TRUE(console.Contains(c.message)) << c.what << ": " << console.Text();
    }
    // A stream cut inside a frame header.
    ClipDescription cut;
    cut.streamedCurveCount = 2;
    cut.streamedWords = stream.data();
    cut.streamedWordCount = uint32_t(stream.size()) - 1;
    EXPECT_EQ(BuildClip(cut, alloc), nullptr);
    // More curves than an output can number.
    ClipDescription many;
    many.streamedCurveCount = 0x7FFFFFFF;
    many.constants = rows;
    many.constantCount = 1;
    console.Clear();
    EXPECT_EQ(BuildClip(many, alloc), nullptr);
    EXPECT_TRUE(console.Contains("more curves"));
    // A binding whose index lies outside its block.
    const ValueConstant binding = {1, 0, kValueFloat, 3};
    ClipDescription bound;
    bound.bindings = &binding;
    bound.bindingCount = 1;
    EXPECT_EQ(BuildClip(bound, alloc), nullptr);
}

TEST(ArkimoScalDamp, DampsTowardsTheTarget)
{
    struct Case
    {
        float damp, dt, expected;
    } cases[] = {{0.0f, 0.1f, 10.0f}, {-1.0f, 0.1f, 10.0f}, {1.0f, 1.0f, 5.0f}, {1.0f, -1.0f, 5.0f}, {3.0f, 1.0f, 2.5f}};
    for (const Case& c : cases)
    {
        dynamics::ScalDamp damp;
        damp.m_DampTime = c.damp;
        damp.Evaluate(10.0f, c.dt);
        EXPECT_FLOAT_EQ(damp.m_Value, c.expected) << c.damp << " " << c.dt;
    }
}
