#pragma once
// A parser tree as stable text, one record a line, for golden comparisons and debugging. Pass
// states list only the fields that differ from the default state.

#include <string>

namespace Vistrel
{
struct ParserShader;
struct ParserShaderState;

std::string DumpParserShader(const ParserShader& shader);
// "field=value" for each field of state that differs from CreateDefaultShaderState's, in field
// order, separated by spaces.
std::string DumpParserShaderStateChanges(const ParserShaderState& state);
} // namespace Vistrel
