#pragma once
// The shader system's process-wide state: start-up and shutdown of the keyword and tag
// registries and the parser's state stack, and the built-in time and colour-space values the
// engine writes into the device once a frame.

#include <string>

namespace Vistrel
{
struct ParserShaderState;

// Registered with the runtime initialisation registry (order 0).
void StaticInitializeVistrel(void*);
void StaticDestroyVistrel(void*);
// Once only: the first call acts.
void InitVistrel();
void CleanupVistrel();
bool IsVistrelInitialized();

// The parser's render-state stack; it does not own the states.
void PushParserState(ParserShaderState* state);
ParserShaderState* PopParserState();
ParserShaderState* TopParserState();
int ParserStateStackSize();
void ClearParserStateStack();

extern int g_GlobalMaximumShaderLOD;
// The fog mode the render settings applied (0 none, 1 linear, 2 exponential, 3 exponential squared).
extern int g_GlobalFogMode;

// Writes "_Time", "_SinTime", "_CosTime", "_PiTime", "korvo_DeltaTime" and the colour-space
// vectors into the current device's built-in values. time < 0: the time since the level loaded.
void UpdateGlobalShaderProperties(float time);
} // namespace Vistrel

extern std::string g_LastParsedShaderName;
