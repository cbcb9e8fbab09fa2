// Splitting one GLSL text into stage sources, the program head, and the fragment precision line.

#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct SplitCase
{
    const char* name;
    const char* text;
    const char* vertex;
    const char* fragment;
};

TEST(GlslSourceGLESTest, SplittingGivesEachStageTheSharedPartAndItsOwnBlocks)
{
    const SplitCase kCases[] = {
        {"no vertex block: the vertex shader is the shared part only",
         "uniform vec4 a;\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n", "uniform vec4 a;",
         "uniform vec4 a;\n\n\nvoid main() {}"},
        {"nested conditionals inside FRAGMENT are taken whole",
         "#ifdef FRAGMENT\n#ifdef FOG\nfog();\n#else\nnofog();\n#endif\n#if 1\none();\n#endif\n#endif\nshared;\n",
         "shared;", "shared;\n\n#ifdef FOG\nfog();\n#else\nnofog();\n#endif\n#if 1\none();\n#endif"},
        {"two vertex blocks are joined in order",
         "#ifdef VERTEX\nfirst();\n#endif\nmid;\n#ifdef VERTEX\nsecond();\n#endif\n", "mid;\n\n\nfirst();\n\nsecond();",
         "mid;"},
        {"a directive naming VERTEX_LIGHTS opens no vertex block",
         "#ifdef VERTEX_LIGHTS\nlights();\n#endif\n#ifdef VERTEX\nv();\n#endif\n",
         "#ifdef VERTEX_LIGHTS\nlights();\n#endif\n\n\nv();", "#ifdef VERTEX_LIGHTS\nlights();\n#endif"},
        {"the directive needs white space after the name", "#ifdef VERTEX", "#ifdef VERTEX", "#ifdef VERTEX"},
    };
    for (const SplitCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const GlslStageSources s = SplitGlslStages(c.text);
        EXPECT_EQ(s.vertex, c.vertex);
        EXPECT_EQ(s.fragment, c.fragment);
        EXPECT_EQ(s.geometry, "");
    }
}

TEST(GlslSourceGLESTest, ShortOptionalStagesGetNoSharedPart)
{
    GlslStageSources s = SplitGlslStages("shared;\n#ifdef GEOMETRY\n\n#endif\n#ifdef HULL\nhull();\n#endif\n");
    EXPECT_EQ(s.geometry, "") << "a block under 3 characters stays as it is, trimmed";
    EXPECT_EQ(s.hull, "shared;\n\n\n\nhull();");
    EXPECT_EQ(s.domain, "");
}

TEST(GlslSourceGLESTest, BlockExtractionLeavesTheRestOutsideTheDirectives)
{
    std::string rest = "stale";
    EXPECT_EQ(glsl::ExtractDefineBlock("VERTEX", "a\n#ifdef VERTEX\nv\n#endif\nb", &rest), "\nv\n");
    EXPECT_EQ(rest, "a\n\nb");
    EXPECT_EQ(glsl::ExtractDefineBlock("VERTEX", "no block", &rest), "");
    EXPECT_EQ(rest, "no block");
}

TEST(GlslSourceGLESTest, UnbalancedAndDegenerateTextsStayInBounds)
{
    std::string rest;
    // An open block without its close runs to the end.
    EXPECT_EQ(glsl::ExtractDefineBlock("FRAGMENT", "x\n#ifdef FRAGMENT\n#if A\ny\n", &rest), "\n#if A\ny\n");
    EXPECT_EQ(rest, "x\n");
    // A close without an open is ordinary text.
    EXPECT_EQ(glsl::ExtractDefineBlock("VERTEX", "#endif\n#endif\n", &rest), "");
    EXPECT_EQ(rest, "#endif\n#endif\n");
    // Only directive lines.
    const GlslStageSources s = SplitGlslStages("#\n#\n#ifdef\n#endif");
    EXPECT_EQ(s.vertex, "#\n#\n#ifdef\n#endif");
    std::string head = "h", body = "b";
    FindProgramStart("#\n#\n#", &head, &body);
    EXPECT_EQ(head, "#\n#\n#");
    EXPECT_EQ(body, "");
    // A megabyte of one block.
    const std::string big = "#ifdef VERTEX\n" + std::string(1 << 20, 'v') + "\n#endif\n";
    EXPECT_EQ(SplitGlslStages(big).vertex.size(), size_t(1 << 20));
}

TEST(GlslSourceGLESTest, ProgramStartSkipsBlankAndDirectiveLines)
{
    std::string head = "unchanged", body = "unchanged";
    FindProgramStart("", &head, &body);
    EXPECT_EQ(head, "unchanged");
    EXPECT_EQ(body, "unchanged");
    FindProgramStart("\n  #version 300 es\r\n#define A 1\nvoid main() {}\n# not reached", &head, &body);
    EXPECT_EQ(head, "\n  #version 300 es\r\n#define A 1\n");
    EXPECT_EQ(body, "void main() {}\n# not reached");
}

TEST(GlslSourceGLESTest, PrecisionLineGoesAfterTheHeadUnlessOneIsDeclared)
{
    EXPECT_EQ(AddFragmentPrecision("#version 300 es\nvoid main() {}", true),
              "#version 300 es\nprecision highp float;\nvoid main() {}");
    EXPECT_EQ(AddFragmentPrecision("void main() {}", false), "precision mediump float;\nvoid main() {}");
    const std::string declared = "precision mediump float;\nvoid main() {}";
    EXPECT_EQ(AddFragmentPrecision(declared, true), declared);
    EXPECT_EQ(InsertAfterProgramHead(std::string("#a\nb\0c", 6), "X"), std::string("#a\nXb\0c", 7))
        << "bytes after a NUL are kept";
}
} // namespace
