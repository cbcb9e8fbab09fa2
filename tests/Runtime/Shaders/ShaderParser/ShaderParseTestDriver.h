#pragma once
// Test support for the shader front end: one parse with the full parse context around it, and a
// scan of a text into its tokens.

#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"

#include <string>
#include <vector>

namespace shaderparsetest
{
// Registries the parser interns into, fresh.
void ResetRegistries();

// Sub-programs whose platform text is in this list are ignored ("keep" for every other text);
// every parse starts with none ignored until this is called.
void SetIgnoredPlatforms(const std::vector<std::string>& platforms);

// Sets up the parse context (default bottom state, program slots, error list, string
// allocator), runs the scanner and grammar and tears the context down again. Returns the tree
// (the caller deletes it) when the parse succeeded, else null; result receives yyparse's value.
Vistrel::ParserShader* Parse(const std::string& text, ShaderErrors& errors, int* result = nullptr);

struct ScannedToken
{
    int token;
    int line;
    std::string text; // IDENTIFIER, STRING, BRACKETED_NAME
    float number;     // NUMBER
    int value;        // the enumerated value tokens
};
// Every token up to the end of the stream (the final 0 not included).
std::vector<ScannedToken> Scan(const std::string& text, ShaderErrors& errors);

// The first error or warning's message and line, or "" and -1.
std::string FirstMessage(const ShaderErrors& errors, int* line = nullptr);
} // namespace shaderparsetest
