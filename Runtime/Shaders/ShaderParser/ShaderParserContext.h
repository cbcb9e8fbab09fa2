#pragma once
// The process-wide context of one shader parse (one parse runs at a time, on the main thread):
// the tree being filled, the error list, the temporary string allocator, the program slots of
// the pass being read, and the scanner and grammar entry points.

#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"

#include <cstddef>

class ShaderErrors;
class StackAllocator;

namespace Vistrel
{
extern ParserShader* g_ParserCurrentShader;
extern ShaderErrors* g_ParserCurrentErrors;
// "ALLOC_TEMP_STRINGS": every string token lives here until the grammar frees it.
extern StackAllocator* g_ParserAllocator;
extern ParserProgram* g_CurrentPrograms[kParserProgramSlotCount];

// The renderer the text is parsed for.
extern GfxDeviceRenderer g_ParserCurrentRendererType;
// Whether the sub-program for a platform text is skipped; null keeps every sub-program.
typedef bool (*ParserIgnoreSubProgramFunc)(GfxDeviceRenderer renderer, const char* platformText);
extern ParserIgnoreSubProgramFunc g_ComputeIgnoreCurrentSubProgram;
// Set while an ignored sub-program is read; the driver clears it before every parse.
extern bool g_ParserIgnoreCurrentSubProgram;

// Pushes a heap copy of the top state (all fields, tags and LOD included).
void PushShaderState();
// Pops the top state and deletes it.
void PopShaderState();

// A NUL-terminated copy of length bytes of text from g_ParserAllocator.
char* ParserStringCopy(const char* text, size_t length);
void FreeParserString(char* text);

// A NUMBER truncated toward zero, saturated at the int range as the target's float conversion
// does (NaN gives 0): numbers in the text are unbounded.
int TruncateParserNumber(float value);

// Deletes and clears the six program slots.
void ClearCurrentPrograms();
} // namespace Vistrel

// Copies the text into the scanner's own buffer (length plus two zero bytes), sets the line to 1
// and the start condition to INITIAL.
void SetupLexer(const char* text, size_t length);
// Frees the buffer and resets every piece of scanner state.
void TearDownLexer();
int yylex();
int yyparse();
// "Parse error: %s" as an error at the current line.
void yyerror(const char* message);
// The body of the #warning and #error directives; 0 when the directive is not terminated.
int ScanErrorOrWarning(bool isWarning);

extern int yylineno;
