#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"

#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderHooks.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserContext.h"

#include <cstring>

using namespace Vistrel;

namespace
{
const size_t kParserStringBlockSize = 32768;
} // namespace

bool ComputeIgnoreCurrentSubProgram(GfxDeviceRenderer renderer, const char* platformText)
{
    if (!platformText)
        return false;
    if (renderer != kGfxRendererGLES2 && renderer != kGfxRendererGLES3 && renderer != kGfxRendererGLCore)
        return false;
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const int count = gles.shaderTargetTagCount;
    const int limit = int(sizeof(gles.shaderTargetTags) / sizeof(gles.shaderTargetTags[0]));
    for (int i = 0; i < count && i < limit; ++i)
        if (gles.shaderTargetTags[i] && std::strstr(platformText, gles.shaderTargetTags[i]))
            return false;
    return true;
}

ParserShader* PreParseShader(const char* text, size_t length, GfxDeviceRenderer renderer, ShaderErrors& errors)
{
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    g_ParserCurrentRendererType = renderer;
    g_ComputeIgnoreCurrentSubProgram = ComputeIgnoreCurrentSubProgram;
    g_ParserIgnoreCurrentSubProgram = false;
    ClearCurrentPrograms();

    ParserShaderState bottom;
    CreateDefaultShaderState(bottom);
    g_LastParsedShaderName.assign(99, ' ');
    g_LastParsedShaderName.clear();
    PushParserState(&bottom);
    g_ParserCurrentErrors = &errors;
    g_ParserCurrentShader = new ParserShader();
    StackAllocator* strings = new StackAllocator(kParserStringBlockSize, kMemTempOverflow, "ALLOC_TEMP_STRINGS");
    g_ParserAllocator = strings;

    SetupLexer(text, length);
    const int result = yyparse();
    TearDownLexer();

    ClearCurrentPrograms();
    delete strings;
    g_ParserAllocator = nullptr;
    ParserShader* parsed = g_ParserCurrentShader;
    g_ParserCurrentShader = nullptr;
    g_ParserCurrentErrors = nullptr;
    while (ParserStateStackSize() > 1)
        delete PopParserState();
    PopParserState();
    ClearParserStateStack();

    if (result != 0)
    {
        delete parsed;
        return nullptr;
    }
    return parsed;
}

IntShader* ParseShader(const char* text, size_t length, std::vector<PPtr<Shader>>& dependencies,
                       bool useDependencyList, ParserShader** outParsed, ShaderErrors& errors,
                       GfxDeviceRenderer renderer, Shader* owner)
{
    errors.ClearNonProgramErrors();
    ParserShader* parsed = PreParseShader(text, length, renderer, errors);
    if (outParsed)
        *outParsed = parsed;
    if (!parsed)
        return nullptr;
    if (errors.HasErrors())
        return nullptr;

    IntShader* shader = IntShader::CreateFromParsedShader(*parsed, dependencies, useDependencyList, errors, owner);
    if (!shader->subShaders.empty())
        return shader;
    if (!parsed->fallbackOff)
    {
        const char* message =
            owner && !IsShaderOwnerPersistent(owner)
                ? "Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?"
                : "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)";
        errors.AddShaderError(message, -1, true, false);
    }
    delete shader;
    return nullptr;
}
