// Vertex dumps of texts laid out over the generated DejaVu Sans font asset, against committed text
// files (reviewed once; numbers compared with a tolerance): positions, atlas coordinates, packed
// second coordinates and colours of every vertex, for texts that show each rule of the sweeps.

#include "tests/game/text/layout/DumpSupport.h"
#include "tests/game/text/layout/LayoutTestSupport.h"

#include "tools/font-asset-generator/FontAssetGenerator.h"
#include "tools/font-asset-generator/FontAssetObjects.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace TextLayoutTests
{
using namespace Game::Text;


class DejaVuDumpTest : public TextLayoutTest
{
protected:
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        FontAssetGenerator::Options options;
        options.fontFile = KORVO_BUILTIN_FONT_FILE;
        Ref<LumitextFont> font = FontAssetGenerator::MakeFontAsset(options, "DejaVu", DejaVu());
        ASSERT_TRUE(font != nullptr);
        font->OnEnable();
        layout.m_fontAsset = font;
        layout.m_state.m_fontInfo = font->m_fontInfo;
        layout.m_padding = 1.25f; // a field spread of 5 at the default material's settings
        layout.m_state.m_fontSize = 24;
        SetRect(240, 200);
    }
    void Dump(const char* name, const std::u16string& text)
    {
        SetText(text);
        Run();
        m_Dump += std::string("## ") + name + "\n" + VertexDump();
    }
    std::string m_Dump;
};

TEST_F(DejaVuDumpTest, TheSweepsOverDejaVuSansMatchTheirDumps)
{
    layout.m_enableWordWrapping = true;
    Dump("wrap", u"A quick brown fox jumps over the lazy dog and keeps on running.");
    layout.m_overflowMode = 1;
    SetRect(240, 60);
    Dump("ellipsis", u"A quick brown fox jumps over the lazy dog and keeps on running past the edge.");
    layout.m_overflowMode = 3;
    Dump("truncate", u"A quick brown fox jumps over the lazy dog and keeps on running past the edge.");
    layout.m_overflowMode = 0;
    SetRect(240, 200);
    layout.m_enableAutoSizing = true;
    layout.m_fontSizeMin = 8;
    layout.m_fontSizeMax = 48;
    layout.m_charWidthMaxAdj = 10;
    SetRect(120, 40);
    Dump("auto-size", u"Auto-sized to fit");
    layout.m_enableAutoSizing = false;
    layout.m_state.m_fontSize = 24; // the auto-size search leaves its last size
    SetRect(240, 200);
    layout.m_textAlignment = 3;
    Dump("justify", u"Justified lines share their room between the letters and the spaces of each line.");
    layout.m_textAlignment = 0;
    Dump("underline", u"An <u>underlined</u> word and more");
    Dump("strikethrough", u"A <s>struck</s> word");
    Dump("bold", u"Plain <b>Bold</b>");
    Dump("italic", u"Plain <i>Italic</i>");
    SetRect(60, 200);
    Dump("cjk-break", u"\u4E00\u4E01\u4E02\u4E03\u4E04\u4E05"); // drawn as substitutes, broken as ideographs
    log->TakeAll(LogType_Warning);
    SetRect(240, 200);
    Dump("script-size", u"H<sub>2</sub>O and x<sup>2</sup>");
    Dump("colour", u"A <color=#FF8000>coloured</color> word");
    TestSprites sprites;
    layout.m_state.m_spriteHost = &sprites;
    policy.spriteVertices = ScriptRuntime::NewArray<ReravUveruv::UIVertex>(8);
    Dump("sprite", u"A coin <sprite=2> and a gem <sprite=3>");
    m_Dump += "## sprite vertices\n";
    char line[160];
    for (size_t k = 0; k < policy.spriteVertices->GetLength(); ++k)
    {
        const ReravUveruv::UIVertex& v = (*policy.spriteVertices)[k];
        std::snprintf(line, sizeof(line), "%.3f %.3f | %.4f %.4f | %u %u %u %u\n", double(v.position.x),
                      double(v.position.y), double(v.uv0.x), double(v.uv0.y), v.color.r, v.color.g, v.color.b, v.color.a);
        m_Dump += line;
    }
    layout.m_state.m_spriteHost = nullptr;
    ExpectDumpGolden("tests/game/text/layout/golden/dejavu_sweeps.txt", m_Dump);
}
} // namespace TextLayoutTests
