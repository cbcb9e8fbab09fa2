#include "PixelGLESTest.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"


using namespace glestest;

namespace
{
// Level uploads of either kind (immutable storage is filled with sub-images).
int CountLevelUploads(const GLCallRecorder& gl, bool threeD = false)
{
    return threeD ? CountCalls(gl, "glTexImage3D") + CountCalls(gl, "glTexSubImage3D")
                  : CountCalls(gl, "glTexImage2D") + CountCalls(gl, "glTexSubImage2D");
}

// An 8x8 RGBA32 pattern with distinct channels and alpha.
std::vector<uint8_t> PatternRGBA(int width, int height)
{
    std::vector<uint8_t> p((size_t)width * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* q = &p[(size_t)(y * width + x) * 4];
            q[0] = (uint8_t)(x * 32 + 16);
            q[1] = (uint8_t)(y * 32 + 8);
            q[2] = (uint8_t)(255 - x * 16 - y * 8);
            q[3] = (uint8_t)(128 + x * 8 + y * 4);
        }
    return p;
}

// The pattern in format F (by the CPU blitters) and its RGBA32 reference back from F.
struct Sample
{
    std::vector<uint8_t> data, reference;
};
Sample MakeSample(TextureFormat format, int width, int height)
{
    std::vector<uint8_t> rgba = PatternRGBA(width, height);
    ImageReference source(width, height, width * 4, kTexFormatRGBA32, rgba.data());
    Sample s;
    s.data.resize((size_t)CalculateImageSize(width, height, format));
    ImageReference inFormat(width, height, GetRowBytesFromWidthAndFormat(width, format), format, s.data.data());
    inFormat.BlitImage(source);
    s.reference.resize(rgba.size());
    ImageReference back(width, height, width * 4, kTexFormatRGBA32, s.reference.data());
    back.BlitImage(inFormat);
    return s;
}
}

TEST_F(PixelGLESTest, UploadedFormatsSampleAsTheirCPUReference)
{
    const int W = 8, H = 8;
    struct Case
    {
        TextureFormat format;
        GLenum uploadedAs; // external format of the GL call
        int tolerance;
        bool alphaOnly;
    } cases[] = {
        {kTexFormatRGBA32, GL_RGBA, 0, false},     {kTexFormatARGB32, GL_RGBA, 0, false},
        {kTexFormatRGB24, GL_RGB, 0, false},       {kTexFormatRGB565, GL_RGB, 1, false},
        {kTexFormatARGB4444, GL_RGBA, 1, false},   {kTexFormatRGBA4444, GL_RGBA, 1, false},
        {kTexFormatAlpha8, 0, 0, true},            {kTexFormatRGBAHalf, GL_RGBA, 1, false},
        {kTexFormatRGBAFloat, GL_RGBA, 1, false},
    };
    RenderSurfaceGLES* target = Color(W, H);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        const Sample s = MakeSample(c.format, W, H);
        const TextureID id = device->CreateTextureID();
        {
            GLCallRecorder gl(Api());
            device->UploadTexture2D(id, kTexDim2D, s.data.data(), (int)s.data.size(), W, H, c.format, 1, 0, 0, 0);
            int uploads = 0;
            for (const GLCall& call : gl.Calls())
                if (std::strcmp(call.name, "glTexSubImage2D") == 0)
                    uploads += c.uploadedAs == 0 || call.args[6] == (long long)c.uploadedAs;
                else if (std::strcmp(call.name, "glTexImage2D") == 0)
                    uploads += c.uploadedAs == 0 || call.args[6] == (long long)c.uploadedAs;
            EXPECT_EQ(uploads, 1) << ::testing::PrintToString(gl.Texts());
        }
        Activate(target, nullptr, ColorRGBAf(0, 0, 0, 0));
        DrawTexture(id, W, H);
        const std::vector<uint8_t> got = Read(0, 0, W, H);
        if (c.alphaOnly)
            EXPECT_LE(MaxDifference(got, s.reference, 4, 3), c.tolerance);
        else
            EXPECT_LE(MaxDifference(got, s.reference), c.tolerance)
                << ::testing::PrintToString(std::vector<int>(got.begin(), got.begin() + 8)) << " vs "
                << ::testing::PrintToString(std::vector<int>(s.reference.begin(), s.reference.begin() + 8));
        EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
        device->DeleteTexture(id);
    }
}

TEST_F(PixelGLESTest, BGRA32WithoutBGRASupportUploadsAsRGBA32)
{
    CapsRestore restore;
    // A device without BGRA textures has no texture swizzle either.
    GetGraphicsCaps().supportsTextureFormat[kTexFormatBGRA32] = false;
    GetGraphicsCaps().gles.bgraTextureSupport = 0;
    EXPECT_EQ(gles::UploadFormat(kTexFormatBGRA32), kTexFormatRGBA32);
    const Sample s = MakeSample(kTexFormatBGRA32, 8, 8);
    const TextureID id = device->CreateTextureID();
    device->UploadTexture2D(id, kTexDim2D, s.data.data(), (int)s.data.size(), 8, 8, kTexFormatBGRA32, 1, 0, 0, 0);
    RenderSurfaceGLES* target = Color(8, 8);
    Activate(target);
    DrawTexture(id, 8, 8);
    EXPECT_EQ(MaxDifference(Read(0, 0, 8, 8), s.reference), 0);
    device->DeleteTexture(id);
}

TEST_F(PixelGLESTest, NativeETC2AndASTCUploadWithoutConversion)
{
    struct Case
    {
        TextureFormat format;
    } cases[] = {{kTexFormatETC2RGB}, {kTexFormatETC2RGBA8}, {kTexFormatASTCRGB4x4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        if (!GetGraphicsCaps().supportsTextureFormat[c.format])
            continue;
        // Solid blocks decode to one colour whatever the codec; zero bytes are valid in all three.
        std::vector<uint8_t> data((size_t)CalculateImageSize(8, 8, c.format), 0);
        const TextureID id = device->CreateTextureID();
        GLCallRecorder gl(Api());
        device->UploadTexture2D(id, kTexDim2D, data.data(), (int)data.size(), 8, 8, c.format, 1, 0, 0, 0);
        EXPECT_EQ(CountCalls(gl, "glCompressedTexImage2D") + CountCalls(gl, "glCompressedTexSubImage2D"), 1)
            << ::testing::PrintToString(gl.Texts());
        EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
        device->DeleteTexture(id);
    }
}

TEST_F(PixelGLESTest, ACubeMapWithThreeMipsUploadsEighteenLevelsFaceByFace)
{
    const int size = 4;
    const size_t face = gles::TextureDataSize(kTexFormatRGBA32, size, size, 1, 3);
    std::vector<uint8_t> data(face * 6, 200);
    const TextureID id = device->CreateTextureID();
    GLCallRecorder gl(Api());
    device->UploadTextureCube(id, data.data(), (int)data.size(), (int)face, size, kTexFormatRGBA32, 3, 0, 0);
    EXPECT_EQ(CountLevelUploads(gl), 18);
    std::vector<long long> targets;
    for (const GLCall& c : gl.Calls())
        if (std::strcmp(c.name, "glTexImage2D") == 0 || std::strcmp(c.name, "glTexSubImage2D") == 0)
            targets.push_back(c.args[0]);
    ASSERT_EQ(targets.size(), 18u);
    for (int f = 0; f < 6; ++f)
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(targets[f * 3 + level], GL_TEXTURE_CUBE_MAP_POSITIVE_X + f);
    EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
    device->DeleteTexture(id);
}

TEST_F(PixelGLESTest, A3DTextureUploadsItsSlicesInOneCall)
{
    EXPECT_EQ(gles::TextureDataSize(kTexFormatRGBA32, 4, 4, 4, 3), (size_t)(4 * 4 * 4 + 2 * 2 * 2 + 1) * 4);
    const size_t bytes = gles::TextureDataSize(kTexFormatRGBA32, 4, 2, 3, 1);
    std::vector<uint8_t> data(bytes, 90);
    const TextureID id = device->CreateTextureID();
    GLCallRecorder gl(Api());
    device->UploadTexture3D(id, data.data(), (int)data.size(), 4, 2, 3, kTexFormatRGBA32, 1, 0);
    ASSERT_EQ(CountLevelUploads(gl, true), 1) << ::testing::PrintToString(gl.Texts());
    for (const GLCall& c : gl.Calls())
    {
        if (std::strcmp(c.name, "glTexSubImage3D") == 0)
        {
            EXPECT_EQ(std::vector<long long>(c.args.begin() + 5, c.args.begin() + 8), (std::vector<long long>{4, 2, 3}));
        }
        else if (std::strcmp(c.name, "glTexImage3D") == 0)
        {
            EXPECT_EQ(std::vector<long long>(c.args.begin() + 3, c.args.begin() + 6), (std::vector<long long>{4, 2, 3}));
        }
    }
    EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
    device->DeleteTexture(id);
}

TEST_F(PixelGLESTest, ADeepVolumeKeepsEveryLevelOfItsChain)
{
    if (!GetGraphicsCaps().has3DTextures)
        GTEST_SKIP() << "the context has no 3D textures";
    // 4x4x16 has five levels (16, 8, 4, 2, 1 deep); each level holds its own grey.
    const int levels = 5;
    std::vector<uint8_t> data;
    for (int l = 0; l < levels; ++l)
    {
        const size_t texels = size_t(std::max(4 >> l, 1)) * std::max(4 >> l, 1) * std::max(16 >> l, 1);
        data.insert(data.end(), texels * 4, (uint8_t)(40 * l + 20));
    }
    ASSERT_EQ(data.size(), gles::TextureDataSize(kTexFormatRGBA32, 4, 4, 16, levels));
    const TextureID id = device->CreateTextureID();
    device->UploadTexture3D(id, data.data(), (int)data.size(), 4, 4, 16, kTexFormatRGBA32, levels, 0);
    const GLuint name = gles::GetTextureName(id);
    ASSERT_NE(name, 0u);
    Api().BindTexture(name, kTexDim3D);
    GLint maxLevel = -1;
    Api().glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, levels - 1);
    for (int l = 0; l < levels; ++l)
    {
        const int edge = std::max(4 >> l, 1);
        const std::vector<uint8_t> got = ReadImage(Api(), name, 0, l, std::max(16 >> l, 1) - 1, edge, edge);
        EXPECT_EQ(got, std::vector<uint8_t>(size_t(edge) * edge * 4, (uint8_t)(40 * l + 20))) << "level " << l;
    }
    EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
    device->DeleteTexture(id);
}

TEST_F(PixelGLESTest, ASubImageUpdateChangesOnlyItsRectangle)
{
    std::vector<uint8_t> red(8 * 8 * 4);
    for (size_t i = 0; i < red.size(); i += 4)
        red[i] = red[i + 3] = 255;
    const TextureID id = device->CreateTextureID();
    device->UploadTexture2D(id, kTexDim2D, red.data(), (int)red.size(), 8, 8, kTexFormatRGBA32, 1, 0, 0, 0);
    // ARGB32 green goes through the conversion.
    std::vector<uint8_t> green(2 * 3 * 4);
    for (size_t i = 0; i < green.size(); i += 4)
    {
        green[i] = 255;     // A
        green[i + 2] = 255; // G
    }
    device->UploadTextureSubData2D(id, green.data(), (int)green.size(), 0, 3, 4, 2, 3, kTexFormatARGB32, 0);
    RenderSurfaceGLES* target = Color(8, 8);
    Activate(target);
    DrawTexture(id, 8, 8);
    const std::vector<uint8_t> px = Read(0, 0, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 3 && x < 5 && y >= 4 && y < 7;
            const uint8_t* p = &px[(size_t)(y * 8 + x) * 4];
            EXPECT_EQ(std::vector<int>(p, p + 4), inside ? (std::vector<int>{0, 255, 0, 255})
                                                         : (std::vector<int>{255, 0, 0, 255}))
                << x << ", " << y;
        }
    device->DeleteTexture(id);
}

TEST_F(PixelGLESTest, DataShorterThanItsSizeAndLevelsIsRefused)
{
    std::vector<uint8_t> data(8 * 8 * 4); // level 0 only
    const TextureID id = device->CreateTextureID();
    ConsoleCapture console;
    GLCallRecorder gl(Api());
    device->UploadTexture2D(id, kTexDim2D, data.data(), (int)data.size(), 8, 8, kTexFormatRGBA32, 4, 0, 0, 0);
    device->UploadTextureCube(id + 1000, data.data(), (int)data.size(), 8 * 8 * 4 / 6, 8, kTexFormatRGBA32, 1, 0, 0);
    device->UploadTexture3D(id + 1001, data.data(), (int)data.size(), 8, 8, 2, kTexFormatRGBA32, 1, 0);
    device->UploadTextureSubData2D(id, data.data(), 16, 0, 0, 0, 4, 4, kTexFormatRGBA32, 0);
    device->UploadTextureSubData2D(id, data.data(), (int)data.size(), 0, -1, 0, 4, 4, kTexFormatRGBA32, 0);
    EXPECT_EQ(CountLevelUploads(gl) + CountLevelUploads(gl, true), 0) << ::testing::PrintToString(gl.Texts());
    EXPECT_EQ(console.Lines().size(), 5u) << console.Text();
}

TEST_F(PixelGLESTest, ANullSparseTileReleasesItsPagesAndUploadsNothing)
{
    // Mesa's ES contexts have no sparse textures: the page size, level count and commitment are faked.
    static std::vector<std::vector<GLint>> commits;
    commits.clear();
    ApiGLES& api = Api();
    auto savedCommit = api.glTexPageCommitment;
    api.glTexPageCommitment = [](GLenum, GLint level, GLint x, GLint y, GLint, GLsizei w, GLsizei h, GLsizei,
                                 GLboolean commit) { commits.push_back({level, x, y, w, h, commit}); };
    {
        GLCallRecorder gl(api);
        gl.Replace<&ApiGLES::glGetInternalformativ>([](GLenum, GLenum, GLenum pname, GLsizei, GLint* v) {
            *v = pname == GL_VIRTUAL_PAGE_SIZE_X_ARB ? 16 : 8;
        });
        gl.Replace<&ApiGLES::glGetTexParameteriv>([](GLenum target, GLenum pname, GLint* v) {
            if (pname == GL_NUM_SPARSE_LEVELS_ARB)
                *v = 2;
            else
                GLCallRecorder::Original<&ApiGLES::glGetTexParameteriv>()(target, pname, v);
        });
        const TextureID id = device->CreateTextureID();
        const std::pair<int, int> tile = device->CreateSparseTexture(id, 64, 32, kTexFormatRGBA32, 3, 0);
        EXPECT_EQ(tile, (std::pair<int, int>{16, 8}));
        commits.clear();
        const int before = CountCalls(gl, "glTexSubImage2D");
        device->UploadSparseTextureTile(id, 1, 2, 0, nullptr, 0, 0);
        EXPECT_EQ(commits, (std::vector<std::vector<GLint>>{{0, 16, 16, 16, 8, GL_FALSE}}));
        EXPECT_EQ(CountCalls(gl, "glTexSubImage2D"), before);

        std::vector<uint8_t> tileData(16 * 8 * 4, 7);
        device->UploadSparseTextureTile(id, 1, 2, 0, tileData.data(), (int)tileData.size(), 16 * 4);
        EXPECT_EQ(commits.size(), 2u);
        EXPECT_EQ(CountCalls(gl, "glTexSubImage2D"), before + 1);
        // A short tile is refused.
        device->UploadSparseTextureTile(id, 1, 2, 0, tileData.data(), 16, 16 * 4);
        EXPECT_EQ(CountCalls(gl, "glTexSubImage2D"), before + 1);
        device->DeleteTexture(id);
        EXPECT_EQ(gles::FindSparseTextureGLES(id), nullptr);
    }
    api.glTexPageCommitment = savedCommit;
    api.glGetError();
}

TEST_F(PixelGLESTest, AFormatTheGPUCannotSampleIsDecompressedToRGBA32)
{
    CapsRestore restore;
    // ETC2 has a software decoder: the decompressed pixels must match it.
    GetGraphicsCaps().supportsTextureFormat[kTexFormatETC2RGBA8] = false;
    std::vector<uint8_t> blocks((size_t)CalculateImageSize(8, 8, kTexFormatETC2RGBA8));
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = (uint8_t)(i * 37 + 11);
    std::vector<uint8_t> reference(8 * 8 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2RGBA8, 8, 8, blocks.data(), 8, 8, reference.data()));
    const TextureID id = device->CreateTextureID();
    {
        ConsoleCapture console;
        device->UploadTexture2D(id, kTexDim2D, blocks.data(), (int)blocks.size(), 8, 8, kTexFormatETC2RGBA8, 1, 0, 0,
                                0);
        EXPECT_EQ(console.Lines().size(), 1u) << console.Text();
        EXPECT_NE(console.Text().find("ETC2 texture format is not supported, decompressing texture"), std::string::npos)
            << console.Text();
    }
    RenderSurfaceGLES* target = Color(8, 8);
    Activate(target);
    DrawTexture(id, 8, 8);
    EXPECT_EQ(MaxDifference(Read(0, 0, 8, 8), reference), 0);
    device->DeleteTexture(id);

    // DXT5 without support: one warning per upload call, every level sent as RGBA32 bytes.
    GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT5] = false;
    std::vector<uint8_t> dxt(gles::TextureDataSize(kTexFormatDXT5, 8, 8, 1, 2), 0x55);
    const TextureID dxtId = device->CreateTextureID();
    ConsoleCapture console;
    GLCallRecorder gl(Api());
    device->UploadTexture2D(dxtId, kTexDim2D, dxt.data(), (int)dxt.size(), 8, 8, kTexFormatDXT5, 2, 0, 0, 0);
    EXPECT_EQ(console.Lines().size(), 1u) << console.Text();
    int rgbaUploads = 0;
    for (const GLCall& c : gl.Calls())
        if (std::strcmp(c.name, "glTexSubImage2D") == 0 || std::strcmp(c.name, "glTexImage2D") == 0)
            rgbaUploads += c.args[6] == GL_RGBA && c.args[7] == GL_UNSIGNED_BYTE;
    EXPECT_EQ(rgbaUploads, 2) << ::testing::PrintToString(gl.Texts());
    EXPECT_EQ(CountCalls(gl, "glCompressedTexImage2D") + CountCalls(gl, "glCompressedTexSubImage2D"), 0);
    EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
    device->DeleteTexture(dxtId);
}
