// The font-asset generator: the exact distance transform, DejaVu Sans at a fixed size against the
// reference atlas, the asset's tables loading into the kit's maps, and the tool's output and its
// refusal of a file that is no font.

#include "tests/Shared/game/kit/GameTestKit.h"

#include "tools/font-asset-generator/DistanceField.h"
#include "tools/font-asset-generator/FontAssetGenerator.h"
#include "tools/font-asset-generator/FontAssetObjects.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace
{
using namespace FontAssetGenerator;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// DejaVu Sans at 16 texels per em: the reference atlas was made by the tool and looked at once.
Options ReferenceOptions()
{
    Options o;
    o.fontFile = KORVO_BUILTIN_FONT_FILE;
    o.pointSize = 16;
    o.padding = 3;
    o.spread = 3;
    o.atlasWidth = 64;
    o.characters = u"AVWaeg";
    return o;
}

struct ToolRun
{
    int status;
    std::string output;
};
ToolRun RunTool(const std::string& arguments)
{
    const std::string command = std::string(KORVO_FONT_ASSET_GENERATOR) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{-1, ""};
    if (!pipe)
        return run;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe))
        run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(DistanceField, TheTransformIsExactAndTheFieldIsSignedAtTheEdge)
{
    const int w = 7, h = 5;
    std::vector<uint8_t> feature(size_t(w * h), 0);
    feature[size_t(2 * w + 1)] = 1;
    feature[size_t(4 * w + 6)] = 1;
    const std::vector<double> squared = SquaredDistanceTransform(feature, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const double a = (x - 1) * (x - 1) + (y - 2) * (y - 2), b = (x - 6) * (x - 6) + (y - 4) * (y - 4);
            EXPECT_EQ(std::min(a, b), squared[size_t(y * w + x)]) << x << "," << y;
        }
    EXPECT_TRUE(std::isinf(SquaredDistanceTransform(std::vector<uint8_t>(4, 0), 2, 2)[0]));

    // A 4 x 4 square in 8 x 8: half a pixel at its rim, growing inwards and outwards.
    std::vector<uint8_t> inside(64, 0);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            inside[size_t(y * 8 + x)] = 1;
    const std::vector<double> field = SignedDistanceField(inside, 8, 8);
    EXPECT_EQ(0.5, field[size_t(2 * 8 + 3)]);
    EXPECT_EQ(1.5, field[size_t(3 * 8 + 3)]);
    EXPECT_EQ(-0.5, field[size_t(1 * 8 + 3)]);
    EXPECT_EQ(-1.5, field[size_t(0 * 8 + 3)]);
    EXPECT_DOUBLE_EQ(std::sqrt(2.0) - 0.5, -field[size_t(1 * 8 + 1)]);
    const std::vector<uint8_t> texels = ReduceToTexels(field, 8, 8, 4, 2.0);
    ASSERT_EQ(4u, texels.size());
    EXPECT_EQ(texels[0], texels[3]) << "symmetric";
}

TEST(FontRasterizer, DejaVuSansMatchesTheReferenceAtlasAndGivesTheSameOutputTwice)
{
    GeneratedFont font, again;
    std::string error;
    ASSERT_TRUE(RasterizeFont(ReferenceOptions(), font, error)) << error;
    ASSERT_TRUE(RasterizeFont(ReferenceOptions(), again, error)) << error;
    const std::string pgm = AtlasAsPGM(font);
    EXPECT_EQ(pgm, AtlasAsPGM(again));
    EXPECT_EQ(ReadFile(KORVO_REFERENCE_ATLAS), pgm) << "the atlas differs from " << KORVO_REFERENCE_ATLAS;
    ASSERT_EQ(6u, font.glyphs.size());
    EXPECT_EQ('A', font.glyphs[0].id);
    EXPECT_EQ("DejaVu Sans", font.face.familyName);
    EXPECT_GT(font.face.ascender, 0);
    EXPECT_LT(font.face.descender, 0);
    for (const GlyphRecord& glyph : font.glyphs)
    {
        EXPECT_GE(glyph.x - 3, 0);
        EXPECT_LE(glyph.x + glyph.width + 3, float(font.atlasWidth));
        EXPECT_LE(glyph.y + glyph.height + 3, float(font.atlasHeight));
    }
    for (size_t i = 1; i < font.kerning.size(); ++i)
        EXPECT_TRUE(font.kerning[i - 1].left < font.kerning[i].left ||
                    (font.kerning[i - 1].left == font.kerning[i].left && font.kerning[i - 1].right < font.kerning[i].right));
}

TEST(FontRasterizer, AFileThatIsNoFontIsRefused)
{
    Options o = ReferenceOptions();
    o.fontFile = korvotest::TextShaderFile();
    GeneratedFont font;
    std::string error;
    EXPECT_FALSE(RasterizeFont(o, font, error));
    EXPECT_NE(std::string::npos, error.find("is not a TrueType or OpenType font"));
}

class FontAssetGeneratorWorld : public GameTests::GameWorld
{
};

TEST_F(FontAssetGeneratorWorld, TheGeneratedAssetBuildsItsMapsWhenEnabled)
{
    GeneratedFont font;
    std::string error;
    ASSERT_TRUE(RasterizeFont(ReferenceOptions(), font, error)) << error;
    ScriptRuntime::Ref<Game::Text::LumitextFont> asset = MakeFontAsset(ReferenceOptions(), "Reference", font);
    ASSERT_TRUE(asset != nullptr);
    asset->OnEnable();
    auto characters = asset->get_characterDictionary();
    ASSERT_TRUE(characters != nullptr);
    for (char16_t c : std::u16string(u"AVWaeg \t\n"))
        EXPECT_EQ(1u, characters->count(int32_t(c))) << int(c);
    const GlyphRecord& a = font.glyphs[0];
    EXPECT_FLOAT_EQ(a.yOffset + 3, characters->at('A')->yOffset) << "AddGlyphInfo adds the padding back";
    EXPECT_EQ(font.kerning.size(), asset->get_kerningDictionary()->size());
    EXPECT_EQ(6, asset->get_fontInfo()->characterCount);
    EXPECT_EQ(float(font.atlasWidth), asset->get_fontInfo()->atlasWidth);
    ReravUveruv::Object::DestroyImmediate(asset);
}

TEST(FontAssetGeneratorTool, WritesTheSameBytesForTheSameInputAndRefusesANonFontWithOneLine)
{
    const std::string dir = korvotest::MakeTempDir("fontgen");
    ASSERT_FALSE(dir.empty());
    const std::string first = dir + "/first.asset", second = dir + "/second.asset";
    const std::string options = " --size 16 --padding 3 --spread 3 --atlas-width 64 --characters AVWaeg --name Reference";
    ToolRun run = RunTool(std::string(KORVO_BUILTIN_FONT_FILE) + " " + first + options);
    EXPECT_EQ(0, run.status) << run.output;
    run = RunTool(std::string(KORVO_BUILTIN_FONT_FILE) + " " + second + options);
    EXPECT_EQ(0, run.status) << run.output;
    const std::string bytes = ReadFile(first);
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes, ReadFile(second));

    run = RunTool(std::string(korvotest::TextShaderFile()) + " " + std::string(dir) + "/none.asset");
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(1, std::count(run.output.begin(), run.output.end(), '\n')) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("is not a TrueType or OpenType font"));
    EXPECT_TRUE(ReadFile(std::string(dir) + "/none.asset").empty());
    std::remove(first.c_str());
    std::remove(second.c_str());
    rmdir(dir.c_str());
}
}
