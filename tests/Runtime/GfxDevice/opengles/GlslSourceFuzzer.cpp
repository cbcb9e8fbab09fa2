// GLSL program texts from asset files, split into stages on arbitrary bytes: the stage splitter,
// the block extraction, the program head and the precision and define insertions run without any
// driver call and must stay inside the text whatever its directives.

#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const GlslStageSources s = SplitGlslStages(text);
    // Every stage is the shared part and its own blocks, both made of the text's bytes.
    for (const std::string* stage : {&s.vertex, &s.fragment, &s.geometry, &s.hull, &s.domain})
        if (stage->size() > 2 * size)
            __builtin_trap();

    std::string rest;
    const std::string block = glsl::ExtractDefineBlock("FRAGMENT", text, &rest);
    if (block.size() + rest.size() > size)
        __builtin_trap();

    std::string head, body;
    FindProgramStart(text.c_str(), &head, &body);
    if (head.size() + body.size() > size)
        __builtin_trap();
    const std::string precise = AddFragmentPrecision(s.fragment, (size & 1) != 0);
    const char kDefine[] = "#define KORVO_ADRENO_ES3 1\n";
    const std::string patched = InsertAfterProgramHead(precise, kDefine);
    if (patched.size() != precise.size() + sizeof kDefine - 1)
        __builtin_trap();
    return 0;
}
