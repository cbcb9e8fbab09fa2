// The script Texture and Texture2D as game code uses them: a badge painted, applied, encoded and
// loaded again; creation and its defaults, the size and sampling members, the readability rule,
// mip levels of the 32-bit calls, image loading and screen reads.

#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/Export/Graphics/TextureInternalCalls.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/Utilities/Word.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Platform/ScriptRuntime/ScriptingEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace RenderingApiTests
{
namespace
{
using ScriptTexture = ReravUveruv::Texture;
using ScriptTexture2D = ReravUveruv::Texture2D;
using ReravUveruv::Color32;
using ReravUveruv::TextureFormat;
using ColorArray = ScriptRuntime::Array<Color>;
using Color32Array = ScriptRuntime::Array<Color32>;
using ByteArray = ScriptRuntime::Array<uint8_t>;

// Game code: a player badge painted in code, saved as PNG and read back into a second texture.
class BadgePainter : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(BadgePainter, ScriptingObject)
public:
    Ref<ScriptTexture2D> badge;
    Ref<ScriptTexture2D> loaded;

    bool PaintSaveAndLoad()
    {
        badge = ScriptTexture2D::New(64, 64);
        Ref<ColorArray> colors = ScriptRuntime::NewArray<Color>(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                (*colors)[size_t(y * 64 + x)] = Color(x / 63.0f, y / 63.0f, (x ^ y) / 63.0f, 1.0f);
        badge->SetPixels(colors);
        badge->Apply();
        Ref<ByteArray> png = badge->EncodeToPNG();
        if (!png)
            return false;
        loaded = ScriptTexture2D::New(2, 2);
        if (!loaded->LoadImage(png))
            return false;
        Ref<Color32Array> a = badge->GetPixels32();
        Ref<Color32Array> b = loaded->GetPixels32();
        if (!a || !b || a->GetLength() != b->GetLength())
            return false;
        for (size_t i = 0; i < a->GetLength(); ++i)
        {
            const Color32 p = (*a)[i], q = (*b)[i];
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a)
                return false;
        }
        return true;
    }
};

void RegisterTextureGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BadgePainter>("Game", "BadgePainter")
        .Field("badge", &BadgePainter::badge)
        .Field("loaded", &BadgePainter::loaded)
        .Method<&BadgePainter::PaintSaveAndLoad>("PaintSaveAndLoad");
}

::Texture2D& NativeTexture(const Ref<ScriptTexture2D>& texture)
{
    return *static_cast<::Texture2D*>(static_cast<Object*>(texture->GetCachedPtr()));
}

int Texture2DCount()
{
    dynamic_array<Object*> found;
    Object::FindObjectsOfType(::Texture2D::GetClassIDStatic(), found, false);
    return int(found.size());
}

RecordingGfxDevice& TextureFrontDevice() { return static_cast<RecordingGfxDevice&>(GetGfxDevice()); }

// A 2 x 1 PNG made by the engine's own encoder from a texture.
std::vector<uint8_t> TextureFrontPNG(const Ref<ScriptTexture2D>& texture)
{
    Ref<ByteArray> bytes = texture->EncodeToPNG();
    return bytes ? std::vector<uint8_t>(bytes->begin(), bytes->end()) : std::vector<uint8_t>();
}

Ref<ByteArray> TextureFrontBytes(const std::vector<uint8_t>& bytes)
{
    return ScriptRuntime::NewByteArray(bytes.data(), bytes.size());
}
} // namespace

class TextureFrontTest : public RenderingApiTest
{
protected:
    void SetUp() override
    {
        RenderingApiTest::SetUp();
        if (!ScriptRuntime::FindImage("RenderingTextureGame.dll"))
            ScriptRuntime::RegisterImage("RenderingTextureGame.dll", &RegisterTextureGameClasses);
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotTextures = 2;
        dynamic_array<Object*> found;
        Object::FindObjectsOfType(::Texture2D::GetClassIDStatic(), found, false);
        for (Object* object : found)
            before.push_back(object->GetInstanceID());
    }
    void TearDown() override
    {
        ::Texture2D::s_ScreenReadAllowed = true;
        GetGraphicsCaps().hasS3TCCompression = false;
        GetGfxDevice().SetInvertProjectionMatrix(false);
        TextureFrontDevice().SetLogging(false);
        // The textures the scripts made go with the test.
        dynamic_array<Object*> found;
        Object::FindObjectsOfType(::Texture2D::GetClassIDStatic(), found, false);
        for (Object* object : found)
            if (std::find(before.begin(), before.end(), object->GetInstanceID()) == before.end())
                assets.push_back(object->GetInstanceID());
        RenderingApiTest::TearDown();
    }
    Ref<ScriptTexture2D> Make(int width, int height, TextureFormat format = TextureFormat::ARGB32, bool mipmap = true)
    {
        Ref<ScriptTexture2D> texture = ScriptTexture2D::New(width, height, format, mipmap);
        texture->set_name(String("Badge"));
        return texture;
    }

    std::vector<int> before;
};

// [SECTION] Game code

TEST_F(TextureFrontTest, GameCodePaintsEncodesAndLoadsABadge)
{
    Ref<BadgePainter> painter = ScriptRuntime::New<BadgePainter>();
    ASSERT_TRUE(painter->PaintSaveAndLoad());
    ::Texture2D& loaded = NativeTexture(painter->loaded);
    EXPECT_EQ(loaded.GetDataWidth(), 64);
    EXPECT_EQ(loaded.GetDataFormat(), kTexFormatARGB32);
    EXPECT_TRUE(loaded.HasMipMap());
    // The PNG's first row is the badge's top.
    Ref<ColorArray> top = painter->loaded->GetPixels(0, 63, 1, 1);
    ASSERT_EQ(top->GetLength(), 1u);
    EXPECT_NEAR((*top)[0].g, 1.0f, 1e-6f);
}

// [SECTION] Creation

TEST_F(TextureFrontTest, CreationFillsTheDefaultsAndRefusesInvalidParameters)
{
    Ref<ScriptTexture2D> plain = ScriptTexture2D::New(8, 4);
    ::Texture2D& native = NativeTexture(plain);
    EXPECT_EQ(native.GetDataFormat(), kTexFormatARGB32);
    EXPECT_TRUE(native.HasMipMap());
    EXPECT_EQ(native.GetStoredColorSpace(), 1);
    EXPECT_TRUE(native.IsUploaded());
    EXPECT_EQ(plain->get_format(), TextureFormat::ARGB32);

    Ref<ScriptTexture2D> linear = ScriptTexture2D::New(8, 4, TextureFormat::RGB24, false, true);
    EXPECT_EQ(NativeTexture(linear).GetStoredColorSpace(), 0);
    EXPECT_FALSE(NativeTexture(linear).HasMipMap());
    EXPECT_EQ(linear->get_format(), TextureFormat::RGB24);
    Ref<ScriptTexture2D> noMips = ScriptTexture2D::New(8, 4, TextureFormat::RGBA32, false);
    EXPECT_EQ(NativeTexture(noMips).GetStoredColorSpace(), 1);

    Ref<ScriptTexture2D> empty = ScriptTexture2D::New(0, 0);
    EXPECT_TRUE(empty->GetCachedPtr() != nullptr);
    EXPECT_EQ(empty->get_width(), 0);

    const int count = Texture2DCount();
    Ref<ScriptTexture2D> unbound;
    ExpectScriptException("ReravUveruv.KorvoException", "Failed to create texture because of invalid parameters.",
                          [&] { unbound = ScriptTexture2D::New(20000, 4); });
    EXPECT_EQ(Texture2DCount(), count);
}

// [SECTION] Texture

TEST_F(TextureFrontTest, SizeAndSamplingReachTheEngineAndTheSizeCannotBeSet)
{
    Ref<ScriptTexture2D> texture = Make(32, 16);
    Ref<ScriptTexture> base(texture.Get());
    EXPECT_EQ(base->get_width(), 32);
    EXPECT_EQ(base->get_height(), 16);
    EXPECT_EQ(ScriptTexture::Internal_GetHeight(base), 16);
    ExpectScriptException("System.NotSupportedException", "The size of a texture cannot be set.",
                          [&] { base->set_width(4); }, "width");
    ExpectScriptException("System.NotSupportedException", "The size of a texture cannot be set.",
                          [&] { base->set_height(4); }, "height");
    base->set_filterMode(ReravUveruv::FilterMode::Point);
    base->set_anisoLevel(3);
    base->set_wrapMode(ReravUveruv::TextureWrapMode::Clamp);
    const ::Texture2D& native = NativeTexture(texture);
    EXPECT_EQ(native.GetSettings().m_FilterMode, kTexFilterNearest);
    EXPECT_EQ(native.GetSettings().m_Aniso, 3);
    EXPECT_EQ(native.GetSettings().m_WrapMode, kTexWrapClamp);
    const Vector2 texel = base->get_texelSize();
    EXPECT_FLOAT_EQ(texel.x, 1.0f / 32);
    EXPECT_FLOAT_EQ(texel.y, 1.0f / 16);

    Ref<ScriptTexture2D> dead = Make(4, 4);
    DestroySingleObject(&NativeTexture(dead));
    ExpectScriptException(kNullReference, "", [&] { dead->get_width(); });
}

// [SECTION] Readability

TEST_F(TextureFrontTest, EveryPixelCallRaisesOnAnUnreadableTexture)
{
    Ref<ScriptTexture2D> texture = Make(4, 4);
    Ref<ScriptTexture2D> source = Make(2, 1, TextureFormat::RGB24, false);
    const std::vector<uint8_t> png = TextureFrontPNG(source);
    ASSERT_FALSE(png.empty());
    NativeTexture(texture).SetIsReadable(false);
    const std::string message = Format(kTextureNotReadableMessage, "Badge");
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"SetPixel", [&] { texture->SetPixel(0, 0, Color::red()); }},
        {"GetPixelBilinear", [&] { texture->GetPixelBilinear(0.5f, 0.5f); }},
        {"SetPixels", [&] { texture->SetPixels(ScriptRuntime::NewArray<Color>(16)); }},
        {"SetPixels32", [&] { texture->SetPixels32(ScriptRuntime::NewArray<Color32>(16)); }},
        {"GetPixels", [&] { texture->GetPixels(0, 0, 2, 2); }},
        {"GetPixels32", [&] { texture->GetPixels32(); }},
        {"Apply", [&] { texture->Apply(); }},
        {"ReadPixels", [&] { texture->ReadPixels(ReravUveruv::Rect(0, 0, 2, 2), 0, 0); }},
        {"EncodeToPNG", [&] { texture->EncodeToPNG(); }},
    };
    for (const auto& [name, call] : calls)
        ExpectScriptException("ReravUveruv.KorvoException", message.c_str(), call, name);
    // The members outside the rule still work.
    EXPECT_EQ(texture->get_format(), TextureFormat::ARGB32);
    EXPECT_TRUE(ScriptTexture2D::get_whiteTexture() == nullptr || ScriptTexture2D::get_whiteTexture()->GetCachedPtr());
    EXPECT_TRUE(texture->LoadImage(TextureFrontBytes(png)));
    EXPECT_EQ(NativeTexture(texture).GetDataWidth(), 2);
}

// [SECTION] Pixels

TEST_F(TextureFrontTest, SetPixelsAtALevelWritesThatLevelsWholeBlock)
{
    Ref<ScriptTexture2D> texture = Make(64, 64);
    Ref<ColorArray> red = ScriptRuntime::NewArray<Color>(16 * 16);
    for (Color& c : *red)
        c = Color::red();
    texture->SetPixels(red, 2);
    Ref<ColorArray> level2 = texture->GetPixels(0, 0, 16, 16, 2);
    ASSERT_EQ(level2->GetLength(), 256u);
    for (const Color& c : *level2)
        ASSERT_EQ(Floats(c), Floats(Color::red()));
    Ref<ColorArray> level1 = texture->GetPixels(0, 0, 1, 1, 1);
    EXPECT_NE(Floats((*level1)[0]), Floats(Color::red()));
    // A block beyond any texture is refused before an array is made.
    ExpectScriptException("System.ArgumentException", "The block of 100000 x 100000 pixels is larger than any texture",
                          [&] { texture->GetPixels(0, 0, 100000, 100000); });
    EXPECT_EQ(texture->GetPixels(0, 0, -1, 4)->GetLength(), 0u);
}

TEST_F(TextureFrontTest, The32BitCallsCheckTheMipLevelAndSizeByTheFormatsSmallestLevel)
{
    ConsoleCapture console;
    Ref<ScriptTexture2D> one = Make(1, 1);
    EXPECT_FALSE(one->GetPixels32(1));
    EXPECT_NE(console.Text().find("GetPixels32 failed: invalid miplevel, must be between 0 and 1"), std::string::npos)
        << console.Text();
    Ref<ScriptTexture2D> big = Make(64, 64);
    Ref<Color32Array> colors = ScriptRuntime::NewArray<Color32>(4);
    big->SetPixels32(colors, 7);
    EXPECT_NE(console.Text().find("SetPixels32 failed: invalid miplevel, must be between 0 and 7"), std::string::npos)
        << console.Text();
    big->SetPixels32(colors, -1);
    EXPECT_EQ(big->GetPixels32(6)->GetLength(), 1u);
    EXPECT_EQ(big->GetPixels32(2)->GetLength(), 256u);

    Ref<ScriptTexture2D> pvrtc = Make(4, 4, TextureFormat::PVRTC_RGB4, false);
    EXPECT_EQ(pvrtc->GetPixels32()->GetLength(), 64u);
}

// [SECTION] Loading

TEST_F(TextureFrontTest, LoadImageAsksForDXTOnlyForDXTTextures)
{
    Ref<ScriptTexture2D> source = Make(2, 1, TextureFormat::RGB24, false);
    const std::vector<uint8_t> png = TextureFrontPNG(source);
    GetGraphicsCaps().hasS3TCCompression = true;
    // A DXT texture loads compressed, in its own format.
    Ref<ScriptTexture2D> dxt = Make(8, 8, TextureFormat::DXT5, false);
    EXPECT_TRUE(dxt->LoadImage(TextureFrontBytes(png)));
    EXPECT_EQ(dxt->get_format(), TextureFormat::DXT5);
    EXPECT_EQ(NativeTexture(dxt).GetDataWidth(), 2);
    Ref<ScriptTexture2D> dxt1 = Make(8, 8, TextureFormat::DXT1, false);
    EXPECT_TRUE(dxt1->LoadImage(TextureFrontBytes(png)));
    EXPECT_EQ(dxt1->get_format(), TextureFormat::DXT1);
    Ref<ScriptTexture2D> plain = Make(8, 8);
    EXPECT_TRUE(plain->LoadImage(TextureFrontBytes(png), true));
    EXPECT_EQ(plain->get_format(), TextureFormat::ARGB32);
    EXPECT_FALSE(NativeTexture(plain).GetIsReadable());
    EXPECT_FALSE(plain->LoadImage(Ref<ByteArray>()));
    EXPECT_EQ(NativeTexture(plain).GetDataWidth(), 8);
}

// [SECTION] Screen reads and encoding

TEST_F(TextureFrontTest, ReadPixelsChecksThePermissionTruncatesAndPassesTheInvertFlag)
{
    Ref<ScriptTexture2D> texture = Make(256, 256, TextureFormat::ARGB32, false);
    ::Texture2D::s_ScreenReadAllowed = false;
    ExpectScriptException("System.Security.SecurityException",
                          "Reading from the screen is not allowed when you have used a downloaded texture without "
                          "proper crossdomain.xml authorization",
                          [&] { texture->ReadPixels(ReravUveruv::Rect(0, 0, 4, 4), 0, 0); });
    ::Texture2D::s_ScreenReadAllowed = true;
    RecordingGfxDevice& device = TextureFrontDevice();
    device.SetLogging(true);
    device.Log().Clear();
    texture->ReadPixels(ReravUveruv::Rect(10.9f, 0.5f, 100.7f, 50.2f), 0, 0, false);
    std::string readback;
    for (const GfxCall& call : device.Log().Calls())
        if (call.op == "ReadbackImage")
            readback = call.args;
    EXPECT_EQ(readback, "10, 0, 100, 50, 0, 0");

    // With the invert flag the rows read are flipped in place (this device reads nothing back).
    Ref<Color32Array> column = ScriptRuntime::NewArray<Color32>(256 * 256);
    for (int y = 0; y < 4; ++y)
        (*column)[size_t(y * 256)] = Color32(uint8_t(y), 0, 0, 255);
    texture->SetPixels32(column);
    GetGfxDevice().SetInvertProjectionMatrix(true);
    texture->ReadPixels(ReravUveruv::Rect(0, 0, 1, 4), 0, 0, false);
    EXPECT_EQ((*texture->GetPixels32())[0].r, 3);
    GetGfxDevice().SetInvertProjectionMatrix(false);
    texture->ReadPixels(ReravUveruv::Rect(0, 0, 1, 4), 0, 0, false);
    EXPECT_EQ((*texture->GetPixels32())[0].r, 3);
}

TEST_F(TextureFrontTest, EncodeToPNGIsNullForADestroyedTextureOrAFailedEncoding)
{
    Ref<ScriptTexture2D> dxt = Make(8, 8, TextureFormat::DXT1, false);
    EXPECT_FALSE(dxt->EncodeToPNG());
    Ref<ScriptTexture2D> dead = Make(4, 4);
    DestroySingleObject(&NativeTexture(dead));
    EXPECT_FALSE(dead->EncodeToPNG());
}
} // namespace RenderingApiTests
