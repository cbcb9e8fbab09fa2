#pragma once
// The text side of GLSL programs: one GLSL text holds every stage, shared code plus blocks opened
// by "#ifdef VERTEX", "#ifdef FRAGMENT" (and GEOMETRY, HULL, DOMAIN) and closed by their own
// "#endif". These functions split such a text into stage sources and add the fragment precision
// line; they make no driver call (the fuzzer runs them on arbitrary bytes).
//
//   GlslStageSources s = SplitGlslStages(text);
//   std::string fragment = AddFragmentPrecision(s.fragment, highPrecision);

#include <string>

namespace glsl
{
// The text of every "#ifdef <define>" block (a directive naming VERTEX_LIGHTS does not open the
// VERTEX block), joined in order, up to each block's own matching "#endif"; rest receives
// everything outside them. The directives appear in neither. A block without its "#endif" runs to
// the end of the text.
std::string ExtractDefineBlock(const std::string& define, const std::string& source, std::string* rest);
}

// head: the leading white space and "#" lines of text; body: the rest. An empty text leaves both
// untouched.
void FindProgramStart(const char* source, std::string* head, std::string* body);

struct GlslStageSources
{
    std::string vertex, fragment, geometry, hull, domain;
};

// Vertex and fragment get the shared part in front; geometry, hull and domain only when their own
// block has at least 3 characters. Every source is trimmed of " \n\t" at both ends.
GlslStageSources SplitGlslStages(const std::string& text);

// The fragment source with "precision highp float;\n" (or mediump) after its head, unless it
// declares a float precision already.
std::string AddFragmentPrecision(const std::string& source, bool highPrecision);

// head + text + body of source.
std::string InsertAfterProgramHead(const std::string& source, const char* text);
