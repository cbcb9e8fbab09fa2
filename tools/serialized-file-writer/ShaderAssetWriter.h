#pragma once
// Shader assets (class 48) for our own content and tests. The engine's own write of a Shader
// stores no compiled code (an empty blob), so content is written from this description instead:
// the text asset's fields, the LZ4 blob built from binary program entries, the dependencies and
// the baked flag, with the class's generated type tree.
//
//   ShaderAssetContent content;
//   content.name = "Hidden/Thing"; content.source = text;
//   content.entries.push_back(GpuProgramEntryWriter().Type(3).Code("...").Finish());
//   AddShaderAsset(writer, 2, content);

#include "Runtime/Containers/dynamic_array.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class SerializedFileWriter;

struct ShaderAssetContent
{
    std::string name;     // the object's name
    std::string source;   // the shader-language text ("m_Script")
    std::string pathName; // "m_PathName"
    // Binary program entries, blob index order; none stores no blob ("decompressedSize" 0).
    std::vector<std::vector<uint8_t>> entries;
    // As the file stores references: (file index, path ID), file index 0 for this file.
    std::vector<std::pair<int32_t, int64_t>> dependencies;
    bool shaderIsBaked = true;
};

// The program type compiled content stores for a sub-program's platform text and stage:
// "gles " 5, "gles3 " 4, "metal " 23 in "vp" and 24 in "fp"; 0 for anything else.
int ShaderProgramTypeForPlatform(const std::string& platform, const std::string& stage);
// Compiles the source as content is shipped: every sub-program that names a platform with a
// program type becomes a binary entry of that type (appended to content.entries, with its code,
// keywords, bindings and parameters) and leaves "GpuProgramIndex N" in its place in
// content.source. False, with content unchanged and an error logged, when a sub-program does not
// parse on its own or names a platform without a type.
bool BakeShaderPrograms(ShaderAssetContent& content);

// The object's bytes in native byte order.
dynamic_array<uint8_t> WriteShaderAssetData(const ShaderAssetContent& content);
// Queues the shader in the writer's byte order, with the generated tree of class 48 (which
// must be registered). False when the bytes do not follow the tree.
bool AddShaderAsset(SerializedFileWriter& writer, int64_t pathID, const ShaderAssetContent& content);
