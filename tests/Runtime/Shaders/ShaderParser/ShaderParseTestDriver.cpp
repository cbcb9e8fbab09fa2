#include "tests/Runtime/Shaders/ShaderParser/ShaderParseTestDriver.h"

#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderGrammar.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserContext.h"

namespace shaderparsetest
{
using namespace Vistrel;

namespace
{
std::vector<std::string> s_IgnoredPlatforms;

bool IgnoreListedPlatform(GfxDeviceRenderer, const char* platformText)
{
    for (const std::string& p : s_IgnoredPlatforms)
        if (p == platformText)
            return true;
    return false;
}
} // namespace

void SetIgnoredPlatforms(const std::vector<std::string>& platforms) { s_IgnoredPlatforms = platforms; }

void ResetRegistries()
{
    CommonPropertyNames::ResetForTests(true);
    keywords::ResetForTests();
    shadertag::ResetForTests();
}

Vistrel::ParserShader* Parse(const std::string& text, ShaderErrors& errors, int* result)
{
    ParserShaderState bottom;
    CreateDefaultShaderState(bottom);
    g_LastParsedShaderName.assign(99, ' ');
    g_LastParsedShaderName.clear();
    PushParserState(&bottom);
    ClearCurrentPrograms();
    g_ParserCurrentRendererType = kGfxRendererGLES2;
    g_ComputeIgnoreCurrentSubProgram = IgnoreListedPlatform;
    g_ParserIgnoreCurrentSubProgram = false;
    g_ParserCurrentErrors = &errors;
    g_ParserCurrentShader = new ParserShader();
    StackAllocator strings(32768, kMemTempOverflow, "ALLOC_TEMP_STRINGS");
    g_ParserAllocator = &strings;

    SetupLexer(text.data(), text.size());
    const int parsed = yyparse();
    TearDownLexer();

    g_ParserAllocator = nullptr;
    ParserShader* shader = g_ParserCurrentShader;
    g_ParserCurrentShader = nullptr;
    g_ParserCurrentErrors = nullptr;
    ClearCurrentPrograms();
    while (ParserStateStackSize() > 1)
        delete PopParserState();
    PopParserState();
    ClearParserStateStack();

    if (result)
        *result = parsed;
    if (parsed != 0)
    {
        delete shader;
        return nullptr;
    }
    return shader;
}

std::vector<ScannedToken> Scan(const std::string& text, ShaderErrors& errors)
{
    StackAllocator strings(32768, kMemTempOverflow, "ALLOC_TEMP_STRINGS");
    g_ParserAllocator = &strings;
    g_ParserCurrentErrors = &errors;
    std::vector<ScannedToken> tokens;
    SetupLexer(text.data(), text.size());
    while (const int token = yylex())
    {
        ScannedToken t{token, yylineno, "", 0.0f, 0};
        if (token == IDENTIFIER || token == STRING || token == BRACKETED_NAME)
        {
            t.text = yylval.str;
            FreeParserString(yylval.str);
        }
        else if (token == NUMBER)
            t.number = yylval.num;
        else if (token >= 256)
            t.value = yylval.val;
        tokens.push_back(t);
    }
    TearDownLexer();
    g_ParserCurrentErrors = nullptr;
    g_ParserAllocator = nullptr;
    return tokens;
}

std::string FirstMessage(const ShaderErrors& errors, int* line)
{
    if (errors.IsEmpty())
    {
        if (line)
            *line = -1;
        return "";
    }
    if (line)
        *line = errors.begin()->line;
    return errors.begin()->message;
}
} // namespace shaderparsetest
