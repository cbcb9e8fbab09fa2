// Feeds arbitrary bytes through the scanner and grammar with the full parse context around them,
// then checks that a valid text still parses: no crash, no read past the text, nothing leaked.

#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserDump.h"
#include "tests/Runtime/Shaders/ShaderParser/ShaderParseTestDriver.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int s_Runs = 0;
    // Every word of the input is interned; start the registries afresh now and then.
    if (s_Runs++ % 256 == 0)
    {
        shaderparsetest::ResetRegistries();
        // Sub-programs of this platform take the ignored path.
        shaderparsetest::SetIgnoredPlatforms({"d3d9 "});
    }

    {
        ShaderErrors errors;
        int result = -1;
        Vistrel::ParserShader* shader =
            shaderparsetest::Parse(std::string(reinterpret_cast<const char*>(data), size), errors, &result);
        if (shader)
            Vistrel::DumpParserShader(*shader);
        delete shader;
        if (Vistrel::ParserStateStackSize() != 0)
        {
            std::fprintf(stderr, "parser states left after a parse\n");
            std::abort();
        }
    }

    ShaderErrors errors;
    // Nothing of the last parse (program slots, the ignore flag, pushed block states) may reach
    // the next: its one sub-program without a platform text is kept.
    Vistrel::ParserShader* valid = shaderparsetest::Parse(
        "Shader \"Valid\" { Properties { _A (\"a\", Float) = 1 } SubShader { Pass { Stencil { Ref 1 }"
        " Program \"vp\" { SubProgram { \"x\" } } } } }",
        errors);
    const Vistrel::ParserPass* pass =
        valid && valid->subShaders.size() == 1 && valid->subShaders[0]->passes.size() == 1
            ? static_cast<const Vistrel::ParserPass*>(valid->subShaders[0]->passes[0])
            : nullptr;
    if (!pass || !errors.IsEmpty() || !pass->programs[1] || pass->programs[1]->subPrograms.size() != 1 ||
        pass->programs[2] || pass->state.stencilRef.value != 1.0f)
    {
        std::fprintf(stderr, "a valid text no longer parses\n");
        std::abort();
    }
    delete valid;
    return 0;
}
