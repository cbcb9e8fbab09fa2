#include "Runtime/Shaders/ShaderParser/ShaderParserContext.h"

#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"

#include <climits>
#include <cstring>
#include <string>

namespace Vistrel
{
ParserShader* g_ParserCurrentShader = nullptr;
ShaderErrors* g_ParserCurrentErrors = nullptr;
StackAllocator* g_ParserAllocator = nullptr;
ParserProgram* g_CurrentPrograms[kParserProgramSlotCount] = {};
GfxDeviceRenderer g_ParserCurrentRendererType = kGfxRendererNone;
ParserIgnoreSubProgramFunc g_ComputeIgnoreCurrentSubProgram = nullptr;
bool g_ParserIgnoreCurrentSubProgram = false;

void PushShaderState()
{
    const ParserShaderState* top = TopParserState();
    PushParserState(top ? new ParserShaderState(*top) : new ParserShaderState());
}

void PopShaderState() { delete PopParserState(); }

char* ParserStringCopy(const char* text, size_t length)
{
    char* copy = static_cast<char*>(g_ParserAllocator->Allocate(length + 1, 1));
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

void FreeParserString(char* text)
{
    if (text)
        g_ParserAllocator->Deallocate(text);
}

int TruncateParserNumber(float value) { return TruncateToIntSaturated(value); }

void ClearCurrentPrograms()
{
    for (ParserProgram*& program : g_CurrentPrograms)
    {
        delete program;
        program = nullptr;
    }
}
} // namespace Vistrel

void yyerror(const char* message)
{
    if (!Vistrel::g_ParserCurrentErrors)
        return;
    Vistrel::g_ParserCurrentErrors->AddShaderError(std::string("Parse error: ") + message, yylineno, false, false);
}
