#pragma once
// A shader made from source as the content build stores it: its programs baked, the asset written
// to bytes and read back into a new Shader, which is then awakened. For code outside a test
// fixture (benchmarks); the fixtures load baked shaders from files instead.

#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/serialized-file-writer/ShaderAssetWriter.h"

#include <string>
#include <vector>

namespace korvotest
{
// Null when the programs do not bake or the shader is not supported on the current device.
inline Shader* MakeBakedShader(const std::string& name, const std::string& source)
{
    ShaderAssetContent content;
    content.name = name;
    content.source = source;
    if (!BakeShaderPrograms(content))
        return nullptr;
    const dynamic_array<uint8_t> bytes = WriteShaderAssetData(content);
    Shader* shader = ProduceObject<Shader>();
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    shader->Transfer(reader);
    reader.GetCachedReader().End();
    shader->AwakeFromLoadThreaded();
    shader->AwakeFromLoad(kDefaultAwakeFromLoad);
    return shader->IsSupported() ? shader : nullptr;
}

// The baked shader listed under its name in a new script mapper put in the context, as the default
// resources list the built-in shaders. The instance IDs of both go to `made` (for the caller to
// destroy); null when the shader does not bake.
inline Shader* ListBakedShader(const std::string& name, const std::string& source, std::vector<int>& made)
{
    Shader* shader = MakeBakedShader(name, source);
    if (shader == nullptr)
        return nullptr;
    made.push_back(shader->GetInstanceID());
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    made.push_back(mapper->GetInstanceID());
    SetManagerPtrInContext(kScriptMapper, mapper);
    mapper->GetShaders().Add(shader, name);
    return shader;
}

// The source of a one-pass GLES3 shader named `name` that binds position, colour and texture
// coordinate 0 and writes white.
inline std::string OnePassWhiteShaderSource(const std::string& name)
{
    return "Shader \"" + name +
           "\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" "
           "vertex Bind \"color\" color Bind \"texcoord\" texcoord0 \"\" } }\n"
           "Program \"fp\" { SubProgram \"gles3 \" { \"#version 300 es\n#ifdef VERTEX\n"
           "in vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"
           "layout(location = 0) out lowp vec4 _glesFragData;\n"
           "void main() { _glesFragData = vec4(1.0); }\n#endif\n\" } } } }\nFallback Off }\n";
}
} // namespace korvotest
