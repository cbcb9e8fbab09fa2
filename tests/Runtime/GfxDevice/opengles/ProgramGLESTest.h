#pragma once
// The fixture of the GLSL program and draw-path tests: programs made from GLSL texts, prepared
// parameter buffers written by hand, device vertex and index buffers with their declaration, and
// a draw of those through DrawBuffers into a render target with depth and stencil.

#include "tests/Runtime/GfxDevice/opengles/ColorProgramText.h"
#include "PixelGLESTest.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GpuProgramsGLES.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace glestest
{
inline dynamic_array<unsigned char> Bytes(const std::string& text)
{
    dynamic_array<unsigned char> bytes(kMemTempAlloc);
    bytes.assign(reinterpret_cast<const unsigned char*>(text.data()),
                 reinterpret_cast<const unsigned char*>(text.data()) + text.size());
    return bytes;
}

// A program with what its creation made: the reflection and the channel assignment.
struct TestProgram
{
    GlslGpuProgramGLES* program = nullptr;
    std::unique_ptr<GpuProgramParameters> params;
    ChannelAssigns channels;

    const GpuProgramParameters::ValueParameter* Value(const char* name) const
    {
        const int index = Vistrel::GetFastPropertyIndexByName(name);
        for (const GpuProgramParameters::ValueParameter& p : params->GetValueParams())
            if (p.name.index == index)
                return &p;
        return nullptr;
    }
    // The position of a value parameter in the prepared buffer's value section; -1 when absent.
    int Position(const char* name) const
    {
        const GpuProgramParameters::ValueParameter* p = Value(name);
        return p ? int(p - params->GetValueParams().data()) : -1;
    }
    std::vector<std::string> ValueNames() const
    {
        std::vector<std::string> names;
        for (const GpuProgramParameters::ValueParameter& p : params->GetValueParams())
            names.push_back(p.name.GetName());
        return names;
    }
};

// A prepared buffer: values by position, then an empty texture section and buffer section.
class Prepared
{
public:
    Prepared& Vector(int position, float x, float y = 0, float z = 0, float w = 0)
    {
        Word(position);
        for (float v : {x, y, z, w})
            Float(v);
        return *this;
    }
    Prepared& Bits(int position, uint32_t bits)
    {
        Word(position);
        for (int i = 0; i < 4; ++i)
            Word((int32_t)bits);
        return *this;
    }
    std::vector<unsigned char> Done() const
    {
        Prepared copy = *this;
        copy.Word(-1);
        copy.Word(0);
        copy.Word(-1);
        return copy.m_Bytes;
    }

private:
    void Word(int32_t v)
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
        m_Bytes.insert(m_Bytes.end(), p, p + 4);
    }
    void Float(float v)
    {
        int32_t w;
        std::memcpy(&w, &v, 4);
        Word(w);
    }
    std::vector<unsigned char> m_Bytes;
};

// One vertex: a position and a colour.
struct ColoredVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

class ProgramGLESTest : public PixelGLESTest
{
protected:
    void SetUp() override
    {
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        InitializeBuiltinShaderParamNames();
        PixelGLESTest::SetUp();
    }
    void TearDown() override
    {
        if (device)
        {
            for (GfxBuffer* buffer : m_Buffers)
                device->DeleteBuffer(buffer);
            for (TestProgram& p : m_Programs)
                device->DestroyGpuProgram(p.program);
        }
        m_Programs.clear();
        PixelGLESTest::TearDown();
    }

    TestProgram& Make(const std::string& text, ShaderGpuProgramType type = 5, const std::string* name = nullptr)
    {
        CreateGpuProgramOutput output;
        output.shaderName = name;
        m_Programs.emplace_back();
        TestProgram& p = m_Programs.back();
        p.program = new GlslGpuProgramGLES(type, Bytes(text), output);
        p.params.reset(output.params ? output.params : new GpuProgramParameters());
        output.params = nullptr;
        if (output.channelAssigns)
            p.channels = *output.channelAssigns;
        return p;
    }

    // Binds the program as a pass set-up does, with the prepared values.
    void Use(TestProgram& p, const std::vector<unsigned char>& values)
    {
        GpuProgram* programs[kShaderTypeCount] = {nullptr, p.program};
        const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, p.params.get()};
        const unsigned char* buffers[kShaderTypeCount] = {nullptr, values.empty() ? nullptr : values.data()};
        device->SetShadersThreadable(programs, params, buffers);
    }
    void UseColor(TestProgram& p, float r, float g, float b, float a)
    {
        Use(p, Prepared().Vector(p.Position("_Color"), r, g, b, a).Done());
    }

    GfxBuffer* VertexBuffer(const void* data, size_t size, GfxBufferMode mode = kGfxBufferModeImmutable)
    {
        GfxBuffer* buffer = device->CreateVertexBuffer();
        m_Buffers.push_back(buffer);
        device->UpdateBuffer(buffer, mode, kGfxBufferLabelDefault, size, data, 0);
        return buffer;
    }
    GfxBuffer* IndexBuffer(const std::vector<uint16_t>& indices)
    {
        GfxBuffer* buffer = device->CreateIndexBuffer();
        m_Buffers.push_back(buffer);
        device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, indices.size() * 2,
                             indices.data(), 0);
        return buffer;
    }
    // Position (float x 3) at 0 and colour (bytes x 4) at 12 in stream 0.
    VertexDeclaration* ColoredDeclaration()
    {
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
        return device->GetVertexDeclaration(layout);
    }
    static ChannelAssigns PositionAndColor()
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        return channels;
    }
    void IdentityTransforms()
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        device->SetWorldMatrix(identity);
    }
    // Two triangles over [x0, x1] x [y0, y1] in clip space at depth z, one colour, wound clockwise
    // (front facing).
    void DrawRect(float x0, float y0, float x1, float y1, float z, uint8_t r = 255, uint8_t g = 255,
                  uint8_t b = 255, uint8_t a = 255)
    {
        const ColoredVertex v[4] = {
            {x0, y0, z, r, g, b, a}, {x1, y0, z, r, g, b, a}, {x1, y1, z, r, g, b, a}, {x0, y1, z, r, g, b, a}};
        DrawTriangles(v, 4, {0, 3, 2, 0, 2, 1});
    }
    void DrawTriangles(const ColoredVertex* vertices, int count, const std::vector<uint16_t>& indices)
    {
        VertexStreamSource stream{VertexBuffer(vertices, sizeof(ColoredVertex) * count), sizeof(ColoredVertex)};
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.indexCount = (uint32_t)indices.size();
        range.vertexCount = (uint32_t)count;
        device->DrawBuffers(IndexBuffer(indices), &stream, 1, &range, 1, ColoredDeclaration(), PositionAndColor());
    }
    // RGBA bytes of one pixel of the current target.
    std::vector<int> At(int x, int y)
    {
        const std::vector<uint8_t> p = Read(x, y, 1, 1);
        return {p[0], p[1], p[2], p[3]};
    }

    std::vector<GfxBuffer*> m_Buffers;
    std::deque<TestProgram> m_Programs;
};

// Within the golden tolerance of one step per channel.
inline ::testing::AssertionResult Near(const std::vector<int>& actual, const std::vector<int>& expected,
                                       int tolerance = 1)
{
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
        {
            std::string a, e;
            for (size_t k = 0; k < 4; ++k)
            {
                a += std::to_string(actual[k]) + (k < 3 ? "," : "");
                e += std::to_string(expected[k]) + (k < 3 ? "," : "");
            }
            return ::testing::AssertionFailure() << "pixel (" << a << ") expected (" << e << ")";
        }
    return ::testing::AssertionSuccess();
}
}
