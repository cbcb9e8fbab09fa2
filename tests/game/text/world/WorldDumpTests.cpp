// Vertex dumps of world-space labels over the generated DejaVu Sans font asset, against a committed
// text file (reviewed once; numbers compared with a tolerance): the buffers up to the write index
// for texts that show the 3D rules, with the container's size where it was fitted.

#include "tests/game/text/layout/DumpSupport.h"
#include "tests/game/text/world/WorldTextTestSupport.h"

#include "tools/font-asset-generator/FontAssetObjects.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace TextWorldTests
{
class WorldDumpTest : public LumitextTest
{
protected:
    void SetUp() override
    {
        LumitextTest::SetUp();
        FontAssetGenerator::Options options;
        options.fontFile = KORVO_BUILTIN_FONT_FILE;
        font = FontAssetGenerator::MakeFontAsset(options, "DejaVu", TextLayoutTests::DejaVu());
        ASSERT_TRUE(font != nullptr);
        font->OnEnable();
        font->material = MakeMaterial("DejaVu World Material");
        font->material->set_mainTexture(Ref<ReravUveruv::Texture>(font->atlas.Get()));
    }
    void Dump(const char* name, const char16_t* value, Vector2 size, const std::function<void(Lumitext&)>& setup = {})
    {
        Ref<Lumitext> t = MakeSizedLabel(value, size, [&setup](Lumitext& l) {
            l.set_isOrthographic(true);
            l.set_fontSize(24);
            if (setup)
                setup(l);
        });
        m_Dump += std::string("## ") + name + "\n";
        if (size.x == 0 && size.y == 0)
        {
            char line[80];
            std::snprintf(line, sizeof(line), "container %.3f %.3f\n", double(t->get_textContainer()->get_width()),
                          double(t->get_textContainer()->get_height()));
            m_Dump += line;
        }
        for (int32_t i = 0; i < t->m_vertexIndex; ++i)
            m_Dump += TextLayoutTests::DumpVertex((*t->m_vertices)[size_t(i)], (*t->m_uvs)[size_t(i)],
                                                  (*t->m_uv2s)[size_t(i)], (*t->m_vertexColors)[size_t(i)]);
    }
    std::string m_Dump;
};

TEST_F(WorldDumpTest, TheWorldSweepsOverDejaVuSansMatchTheirDumps)
{
    const Vector2 box(240, 200);
    Dump("right-to-left", u"Right to left", box, [](Lumitext& l) { l.m_isRightToLeft = true; });
    Dump("right-to-left right", u"Right to left", box, [](Lumitext& l) {
        l.m_isRightToLeft = true;
        l.set_alignment(2);
    });
    Dump("monospace", u"<mspace=16>Mono iW</mspace> free", box);
    Dump("indent", u"<indent=20>Indented and wrapped over lines\rback\nnext", box,
         [](Lumitext& l) { l.set_enableWordWrapping(true); });
    Dump("no-parse", u"<noparse><b>as text</b></noparse> <b>bold</b>", box);
    Dump("fit", u"Fitted to its text\nin two lines", Vector2(0, 0));
    Dump("max-visible-characters", u"<u>Hello</u> world", box, [](Lumitext& l) { l.set_maxVisibleCharacters(3); });
    const auto paged = [](int page) {
        return [page](Lumitext& l) {
            l.set_OverflowMode(5);
            l.set_pageToDisplay(page);
        };
    };
    Dump("pages 1", u"First page\nSecond page\nThird<page>Fourth", Vector2(240, 40), paged(1));
    Dump("pages 2", u"First page\nSecond page\nThird<page>Fourth", Vector2(240, 40), paged(2));
    Dump("pages 4", u"First page\nSecond page\nThird<page>Fourth", Vector2(240, 40), paged(4));
    for (int horizontal = 0; horizontal < 4; ++horizontal)
        for (int vertical = 0; vertical < 4; ++vertical)
        {
            const std::string name = "mapping " + std::to_string(horizontal) + " " + std::to_string(vertical);
            Dump(name.c_str(), u"Face mapping\nover two lines", box, [=](Lumitext& l) {
                l.set_horizontalMapping(TextureMappingOptions(horizontal));
                l.set_verticalMapping(TextureMappingOptions(vertical));
                l.m_uvOffset = Vector2(0.25f, 0.5f);
                l.m_uvLineOffset = 0.3f;
            });
        }
    EXPECT_TRUE(log->Take(LogType_Log, "vertical face-texture mapping 3"));
    TextLayoutTests::ExpectDumpGolden("tests/game/text/world/golden/dejavu_world_sweeps.txt", m_Dump);
}
} // namespace TextWorldTests
