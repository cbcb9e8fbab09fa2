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
        shaderparsetest::ResetRegistries();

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
    Vistrel::ParserShader* valid =
        shaderparsetest::Parse("Shader \"Valid\" { Properties { _A (\"a\", Float) = 1 } SubShader { Pass { } } }", errors);
    if (!valid || valid->subShaders.size() != 1 || !errors.IsEmpty())
    {
        std::fprintf(stderr, "a valid text no longer parses\n");
        std::abort();
    }
    delete valid;
    return 0;
}
