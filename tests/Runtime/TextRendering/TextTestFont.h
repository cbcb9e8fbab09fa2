#pragma once
// Text layout under test: a dynamic font whose glyphs come from a synthetic rasteriser (boxes of
// known sizes and advances, so packing and layout are checked exactly), its atlas texture, a time
// manager whose frame a test can advance, and a device that keeps every sub-upload's bytes so the
// atlas can be rebuilt from what was sent.

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/TextRendering/Font.h"
#include "tests/Runtime/TextRendering/FontTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace texttest
{
using TextRenderingPrivate::Font;

inline void RegisterTextClasses()
{
    fonttest::RegisterFontClasses();
    RegisterClass_TimeManager();
}

// The metrics of one synthetic glyph at one size.
struct Box
{
    unsigned width = 0, height = 0;
    float left = 0.0f, top = 0.0f, advance = 0.0f;
    bool fails = false;   // no bitmap although the box has an area
    bool pattern = false; // pixel (row, column) is row x 16 + column instead of the character
};

// Glyph boxes by character (any size), else by rule: at pixel size s a glyph is s/2 wide,
// 3s/4 high and advances s/2 + 1; the space has no pixels and advances s/4. Pixels are the
// character's low byte, so an atlas shows which glyph went where.
class SyntheticRasterizer : public TextRenderingPrivate::GlyphRasterizer
{
public:
    const uint8_t* Rasterize(Font& font, unsigned& width, unsigned& height, unsigned& pitch, Rectf& vert,
                             float& advance, unsigned character, int size, float scale, unsigned style) override
    {
        calls.push_back({character, size, style});
        // Bounded so that any requested size, however wild, stays in int arithmetic.
        const float px = float(size == 0 ? font.GetFontSize() : size) * scale;
        const int s = int(std::clamp(px, -1.0e6f, 1.0e6f));
        Box box;
        auto found = boxes.find(character);
        if (found != boxes.end())
            box = found->second;
        else if (character == ' ')
            box.advance = float(s / 4);
        else
        {
            box.width = unsigned(std::max(1, s / 2));
            box.height = unsigned(std::max(1, 3 * s / 4));
            box.top = float(box.height);
            box.advance = float(s / 2 + 1);
        }
        width = box.width;
        height = box.height;
        pitch = box.width + extraPitch;
        vert = Rectf(box.left, box.top, float(box.width), -float(box.height));
        advance = box.advance;
        if (box.fails || box.width * box.height == 0)
            return nullptr;
        pixels.assign(size_t(pitch) * box.height, uint8_t(character));
        if (box.pattern)
            for (unsigned r = 0; r < box.height; ++r)
                for (unsigned c = 0; c < box.width; ++c)
                    pixels[size_t(r) * pitch + c] = uint8_t(r * 16 + c);
        return pixels.data();
    }

    struct Call
    {
        unsigned character;
        int size;
        unsigned style;
    };
    std::map<unsigned, Box> boxes;
    unsigned extraPitch = 0;
    std::vector<Call> calls;
    std::vector<uint8_t> pixels;
};

// Keeps the bytes of every sub-upload, in order.
class UploadKeepingDevice : public RecordingGfxDevice
{
public:
    explicit UploadKeepingDevice(const RecordingGfxDeviceOptions& options) : RecordingGfxDevice(options) {}
    struct Upload
    {
        int x, y, width, height;
        std::vector<uint8_t> bytes;
    };
    void UploadTextureSubData2D(TextureID texture, const unsigned char* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, TextureColorSpace colorSpace) override
    {
        uploads.push_back({x, y, width, height, std::vector<uint8_t>(data, data + dataSize)});
        RecordingGfxDevice::UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format,
                                                   colorSpace);
    }
    // The atlas as the uploads since the last full clear left it.
    std::vector<uint8_t> Atlas(int width, int height) const
    {
        std::vector<uint8_t> atlas(size_t(width) * height, 0);
        for (const Upload& u : uploads)
            for (int r = 0; r < u.height; ++r)
                for (int c = 0; c < u.width; ++c)
                    if (u.x + c < width && u.y + r < height)
                        atlas[size_t(u.y + r) * width + u.x + c] = u.bytes[size_t(r) * u.width + c];
        return atlas;
    }
    std::vector<Upload> uploads;
};

inline std::vector<UTF16Char> U16(const std::string& utf8)
{
    UTF16String s(utf8.c_str());
    return std::vector<UTF16Char>(s.text, s.text + s.length);
}
} // namespace texttest

// Starts the object system with the time manager before the font fixture starts it without.
struct TextObjectsStart
{
    TextObjectsStart() { texturetest::StartTextureObjectsOnce(&texttest::RegisterTextClasses); }
};

class TextFixture : private TextObjectsStart, public FontFixture
{
protected:
    typedef TextRenderingPrivate::Font Font;

    TextFixture()
    {
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererGLES3;
        m_Uploads = new texttest::UploadKeepingDevice(options);
        m_Uploads->SetLogging(false);
        SetGfxDevice(m_Uploads);
        delete m_Device;
        m_Device = m_Uploads;
        GetGraphicsCaps().maxTextureSize = 4096;
        m_Time = ProduceObject<TimeManager>();
        m_Time->SetTimeIsExternal(true);
        SetManagerPtrInContext(kTimeManager, m_Time);
        TextRenderingPrivate::SetGlyphRasterizer(&m_Raster);
    }
    ~TextFixture() override
    {
        TextRenderingPrivate::SetGlyphRasterizer(nullptr);
        TextRenderingPrivate::SetTextMeshHooks(TextRenderingPrivate::TextMeshHooks());
        TextRenderingPrivate::SetTextureRebuiltObserverForTests(nullptr);
        SetManagerPtrInContext(kTimeManager, nullptr);
        DestroySingleObject(m_Time);
    }

    void NextFrame() { m_Time->Update(); }

    // A dynamic font of the size with an atlas texture and the synthetic glyphs.
    Font* MakeTextFont(int size = 16, float lineSpacing = 19.0f, float ascent = 15.0f)
    {
        Font* font = MakeFont();
        font->SetName("Synthetic");
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(size);
        font->SetLineSpacing(lineSpacing);
        font->SetAscent(ascent);
        font->GetFontNames() = {"Synthetic"};
        Texture2D* texture = Make<Texture2D>();
        font->SetTexture(PPtr<Texture>(texture));
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        return font;
    }

    bool Cache(Font& font, const std::string& utf8, int size = 0, unsigned style = 0)
    {
        const std::vector<UTF16Char> text = texttest::U16(utf8);
        return font.CacheFontForText(text.data(), int(text.size()), size, 1.0f, style);
    }

    texttest::SyntheticRasterizer m_Raster;
    texttest::UploadKeepingDevice* m_Uploads = nullptr;
    TimeManager* m_Time = nullptr;
};
