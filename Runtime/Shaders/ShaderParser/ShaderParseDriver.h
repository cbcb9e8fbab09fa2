#pragma once
// The entry to shader parsing: sets up the process-wide parse context, runs the scanner and the
// grammar, tears the context fully down again, and hands the tree to the builder. One parse at a
// time, on the main thread.
//
//   ShaderErrors errors;
//   Vistrel::ParserShader* tree = nullptr;
//   Vistrel::IntShader* shader = ParseShader(text, length, deps, false, &tree, errors, renderer, owner);

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <vector>

class Shader;
class ShaderErrors;
template <class T>
class PPtr;

namespace Vistrel
{
class IntShader;
struct ParserShader;
} // namespace Vistrel

// The run-time shader (owned by the caller) or null. outParsed receives the tree (owned by the
// caller) whenever the text parsed, also when null is returned; null otherwise.
Vistrel::IntShader* ParseShader(const char* text, size_t length, std::vector<PPtr<Shader>>& dependencies,
                                bool useDependencyList, Vistrel::ParserShader** outParsed, ShaderErrors& errors,
                                GfxDeviceRenderer renderer, Shader* owner);
// The tree of the text (owned by the caller), or null when it does not parse.
Vistrel::ParserShader* PreParseShader(const char* text, size_t length, GfxDeviceRenderer renderer,
                                      ShaderErrors& errors);
// True when a sub-program with this platform text is skipped on the renderer.
bool ComputeIgnoreCurrentSubProgram(GfxDeviceRenderer renderer, const char* platformText);
