#pragma once
// Writes the frame stream of a streamed clip: frames in non-decreasing time, each with its keys,
// then the closing frame of time +infinity.
//
//     StreamedClipWriter stream;
//     stream.Frame(0.0f, 2);
//     stream.Key(0, a, b, c, d);
//     stream.Key(1, a, b, c, d);
//     stream.Finish();

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace arkimo
{
namespace animation
{
class StreamedClipWriter
{
public:
    void Frame(float time, uint32_t keyCount)
    {
        Word(time);
        m_Words.push_back(keyCount);
    }
    void Key(uint32_t curve, float a, float b, float c, float d)
    {
        m_Words.push_back(curve);
        Word(a);
        Word(b);
        Word(c);
        Word(d);
    }
    void Finish() { Frame(std::numeric_limits<float>::infinity(), 0); }
    const std::vector<uint32_t>& Words() const { return m_Words; }

private:
    void Word(float f)
    {
        uint32_t w;
        std::memcpy(&w, &f, 4);
        m_Words.push_back(w);
    }
    std::vector<uint32_t> m_Words;
};
}
}
