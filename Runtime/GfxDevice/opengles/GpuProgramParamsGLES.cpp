#include "Runtime/GfxDevice/opengles/GpuProgramParamsGLES.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
const int kNameBufferSize = 1024;
const int kMaxArraySize = 99;

// GLSL names of the fixed-function light uniforms and the engine vectors they stand for.
std::vector<std::pair<std::string, std::string>> BuildRemapTable()
{
    std::vector<std::pair<std::string, std::string>> table;
    static const struct
    {
        const char* member;
        int firstIndex;
    } kLightMembers[] = {{"diffuse", 0}, {"position", 8}, {"spotDirection", 16}, {"atten", 24}};
    for (const auto& member : kLightMembers)
        for (int light = 0; light < 4; ++light)
            table.push_back({"_glesLightSource[" + std::to_string(light) + "]." + member.member,
                             GetBuiltinVectorParamName(member.firstIndex + light)});
    table.push_back({"_glesLightModel.ambient", GetBuiltinVectorParamName(33)});
    return table;
}

const std::vector<std::pair<std::string, std::string>>& RemapTable()
{
    static const std::vector<std::pair<std::string, std::string>> s_Table = [] {
        InitializeBuiltinShaderParamNames();
        return BuildRemapTable();
    }();
    return s_Table;
}

struct BufferCounterCandidate
{
    Vistrel::FastPropertyName name;
    int32_t binding;
    int32_t offset;
};

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// The length the driver wrote, kept inside the buffer and terminated there.
int TerminatedLength(char* buffer, GLsizei written)
{
    const int length = std::max(0, std::min((int)written, kNameBufferSize - 1));
    buffer[length] = '\0';
    return (int)std::strlen(buffer);
}

int VectorDimension(GLenum type, ShaderParamType& kind)
{
    switch (type)
    {
    case GL_FLOAT: kind = kShaderParamFloat; return 1;
    case GL_FLOAT_VEC2: kind = kShaderParamFloat; return 2;
    case GL_FLOAT_VEC3: kind = kShaderParamFloat; return 3;
    case GL_FLOAT_VEC4: kind = kShaderParamFloat; return 4;
    case GL_INT: kind = kShaderParamInt; return 1;
    case GL_INT_VEC2: kind = kShaderParamInt; return 2;
    case GL_INT_VEC3: kind = kShaderParamInt; return 3;
    case GL_INT_VEC4: kind = kShaderParamInt; return 4;
    case GL_BOOL: kind = kShaderParamBool; return 1;
    case GL_BOOL_VEC2: kind = kShaderParamBool; return 2;
    case GL_BOOL_VEC3: kind = kShaderParamBool; return 3;
    case GL_BOOL_VEC4: kind = kShaderParamBool; return 4;
    case GL_UNSIGNED_INT: kind = kShaderParamUInt; return 1;
    case GL_UNSIGNED_INT_VEC2: kind = kShaderParamUInt; return 2;
    case GL_UNSIGNED_INT_VEC3: kind = kShaderParamUInt; return 3;
    case GL_UNSIGNED_INT_VEC4: kind = kShaderParamUInt; return 4;
    default: return 0;
    }
}

TextureDimension SamplerDimension(GLenum type)
{
    switch (type)
    {
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D: return kTexDim2D;
    case GL_SAMPLER_3D:
    case GL_INT_SAMPLER_3D:
    case GL_UNSIGNED_INT_SAMPLER_3D: return kTexDim3D;
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
    case GL_INT_SAMPLER_CUBE:
    case GL_UNSIGNED_INT_SAMPLER_CUBE: return kTexDimCUBE;
    default: return kTexDimNone;
    }
}

bool IsImageType(GLenum type)
{
    switch (type)
    {
    case GL_IMAGE_2D:
    case GL_IMAGE_3D:
    case GL_IMAGE_CUBE:
    case GL_IMAGE_2D_ARRAY:
    case GL_INT_IMAGE_2D:
    case GL_INT_IMAGE_3D:
    case GL_INT_IMAGE_CUBE:
    case GL_INT_IMAGE_2D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_2D:
    case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_UNSIGNED_INT_IMAGE_CUBE:
    case GL_UNSIGNED_INT_IMAGE_2D_ARRAY: return true;
    default: return false;
    }
}
} // namespace

const char* GetGLSLPropertyNameRemapGLES(const char* name)
{
    if (!name)
        return nullptr;
    for (const auto& entry : RemapTable())
        if (entry.first == name)
            return entry.second.c_str();
    if (StartsWith(name, "hlslcc_zcmp"))
        return name + 11;
    return nullptr;
}

bool IsShaderParameterArray(const char* name, unsigned int length, int size, bool* endsWithIndex0)
{
    const bool index0 = length >= 4 && std::strncmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithIndex0)
        *endsWithIndex0 = index0;
    return size > 1 || index0;
}

void AddSizedVectorParamGLES(GpuProgramParameters& params, ShaderParamType type, GLuint program, int dimension,
                             int location, int count, int constantBuffer, const char* propertyName,
                             const char* nameBuffer, int nameLength, PropertyNamesSet* names)
{
    if (count <= 1)
    {
        params.AddVectorParam(location, type, dimension, propertyName, constantBuffer, names);
        return;
    }
    ApiGLES& api = *gGL;
    const std::string base(nameBuffer, (size_t)std::max(nameLength, 0));
    const GLint baseLocation = api.glGetUniformLocation(program, base.c_str());
    params.AddVectorParam(baseLocation >= 0 ? baseLocation : location, type, 0, base.c_str(), constantBuffer, names);
    for (int i = 0; i < count; ++i)
    {
        const std::string index = std::to_string(i);
        const int element = baseLocation >= 0 ? api.glGetUniformLocation(program, (base + "[" + index + "]").c_str())
                                               : location + 16 * i;
        params.AddVectorParam(element, type, dimension, (base + index).c_str(), constantBuffer, names);
    }
}

void AddSizedMatrixParamGLES(GpuProgramParameters& params, GLuint program, int rows, int columns, int location,
                             int count, int constantBuffer, const char* propertyName, const char* nameBuffer,
                             int nameLength, PropertyNamesSet* names)
{
    if (count <= 1)
    {
        params.AddMatrixParam(location, kShaderParamFloat, propertyName, rows, columns, constantBuffer, names);
        return;
    }
    ApiGLES& api = *gGL;
    const std::string base(nameBuffer, (size_t)std::max(nameLength, 0));
    for (int i = 0; i < count; ++i)
    {
        const std::string index = std::to_string(i);
        GLint element = api.glGetUniformLocation(program, (base + "[" + index + "]").c_str());
        // A uniform-block member has no location: its element lies one std140 matrix (a column of
        // 16 bytes each) after the previous one.
        if (element < 0 && constantBuffer >= 0)
            element = location + i * columns * 16;
        params.AddMatrixParam(element, kShaderParamFloat, (base + index).c_str(), rows, columns, constantBuffer,
                              names);
    }
}

void FillParamsBaseGLES(unsigned int program, GpuProgramParameters& params, PropertyNamesSet* names)
{
    ApiGLES& api = *gGL;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool uniformBuffers = caps.gles.hasUniformBuffer;
    const bool compute = caps.hasComputeShader;
    char name[kNameBufferSize];

    // 1. Uniform blocks: block b is bound to binding point b.
    if (uniformBuffers)
    {
        GLint blocks = 0;
        api.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        for (GLint b = 0; b < blocks; ++b)
        {
            GLsizei written = 0;
            name[0] = '\0';
            api.glGetActiveUniformBlockName(program, (GLuint)b, kNameBufferSize, &written, name);
            TerminatedLength(name, written);
            GLint size = 0;
            api.glGetActiveUniformBlockiv(program, (GLuint)b, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            api.glUniformBlockBinding(program, (GLuint)b, (GLuint)b);
            params.AddConstantBuffer(name, size, b);
        }
    }

    // 2. Atomic counter buffers.
    std::vector<GLint> counterBufferBindings;
    if (compute)
    {
        GLint count = 0;
        api.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &count);
        for (GLint i = 0; i < count; ++i)
        {
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = -1;
            api.glGetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, (GLuint)i, 1, &property, 1, nullptr,
                                       &binding);
            counterBufferBindings.push_back(binding);
            params.AddAtomicCounterBuffer(binding);
        }
    }

    // 3. Uniforms.
    std::vector<BufferCounterCandidate> candidates;
    GLint uniforms = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint u = 0; u < uniforms; ++u)
    {
        GLsizei written = 0;
        GLint size = 0;
        GLenum type = 0;
        name[0] = '\0';
        api.glGetActiveUniform(program, (GLuint)u, kNameBufferSize, &written, &size, &type, name);
        int length = TerminatedLength(name, written);
        if (StartsWith(name, "gl_"))
            continue;
        const char* remapped = GetGLSLPropertyNameRemapGLES(name);
        std::string propertyName = remapped ? remapped : name;

        GLint location = api.glGetUniformLocation(program, name);
        GLint constantBuffer = -1;
        if (location == -1 && uniformBuffers)
        {
            const GLuint index = (GLuint)u;
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &location);
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &constantBuffer);
        }
        if (constantBuffer < 0 && compute)
        {
            const GLenum property = GL_ATOMIC_COUNTER_BUFFER_INDEX;
            api.glGetProgramResourceiv(program, GL_UNIFORM, (GLuint)u, 1, &property, 1, nullptr, &constantBuffer);
        }

        // Arrays: "_Color[0]" is recorded as "_Color0"; the base name drops the brackets.
        bool endsWithIndex0 = false;
        int baseLength = 0;
        if (IsShaderParameterArray(name, (unsigned)length, size, &endsWithIndex0))
        {
            if (size > kMaxArraySize)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                size = kMaxArraySize;
            }
            baseLength = length;
            if (endsWithIndex0)
            {
                baseLength = length - 3;
                if (propertyName.size() >= 3 && propertyName.compare(propertyName.size() - 3, 3, "[0]") == 0)
                    propertyName.replace(propertyName.size() - 3, 3, "0");
            }
        }
        else
            size = 1;

        ShaderParamType kind = kShaderParamFloat;
        if (const int dimension = VectorDimension(type, kind))
        {
            AddSizedVectorParamGLES(params, kind, program, dimension, location, size, constantBuffer,
                                    propertyName.c_str(), name, baseLength, names);
        }
        else if (type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4)
        {
            const int n = type == GL_FLOAT_MAT3 ? 3 : 4;
            AddSizedMatrixParamGLES(params, program, n, n, location, size, constantBuffer, propertyName.c_str(), name,
                                    baseLength, names);
        }
        else if (const TextureDimension dimension = SamplerDimension(type))
        {
            const int unit = (int)params.GetTextureParams().size();
            api.glUniform1i(location, unit);
            params.AddTextureParam(unit, -1, propertyName.c_str(), dimension, names);
        }
        else if (IsImageType(type))
        {
            GLint unit = 0;
            api.glGetUniformiv(program, location, &unit);
            params.AddImageParam(unit, propertyName.c_str());
        }
        else if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER && compute)
        {
            const char kSuffix[] = "_counter";
            const int suffix = (int)sizeof(kSuffix) - 1;
            if (length >= 9 && std::strcmp(name + length - suffix, kSuffix) == 0)
            {
                const std::string buffer(name, (size_t)(length - suffix));
                const bool known = constantBuffer >= 0 && (size_t)constantBuffer < counterBufferBindings.size();
                candidates.push_back({Vistrel::FastPropertyName(buffer.c_str()),
                                      known ? counterBufferBindings[(size_t)constantBuffer] : -1, location});
            }
        }
    }

    // 4. Storage blocks, by binding, with the counter named after them.
    if (compute)
    {
        struct StorageBlock
        {
            bool used = false;
            std::string name;
            int counterBinding = -1;
            int counterOffset = 0;
        };
        // Bindings beyond this are not real bindings of any driver: the entry is skipped.
        const int kMaxBinding = 1024;
        std::vector<StorageBlock> blocks;
        GLint count = 0;
        api.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
        for (GLint i = 0; i < count; ++i)
        {
            GLsizei written = 0;
            name[0] = '\0';
            api.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, (GLuint)i, kNameBufferSize, &written, name);
            TerminatedLength(name, written);
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = -1;
            api.glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, (GLuint)i, 1, &property, 1, nullptr, &binding);
            if (binding < 0 || binding >= kMaxBinding)
                continue;
            StorageBlock block;
            block.used = true;
            block.name = name;
            const Vistrel::FastPropertyName interned(name);
            for (size_t c = 0; c < candidates.size(); ++c)
                if (candidates[c].name.index == interned.index)
                {
                    block.counterBinding = candidates[c].binding;
                    block.counterOffset = candidates[c].offset;
                    candidates.erase(candidates.begin() + (std::ptrdiff_t)c);
                    break;
                }
            if (blocks.size() < (size_t)binding + 1)
                blocks.resize((size_t)binding + 1);
            blocks[(size_t)binding] = block;
        }
        for (size_t k = 0; k < blocks.size(); ++k)
            if (blocks[k].used)
                params.AddBufferParam((int)k, blocks[k].name.c_str(), names, blocks[k].counterBinding,
                                      blocks[k].counterOffset);
        for (const BufferCounterCandidate& c : candidates)
            params.AddBufferParam(-1, c.name.GetName(), names, c.binding, c.offset);
    }

    // 5. A uniform block whose members do not fit in it is dropped: nothing is written past it.
    params.DropConstantBuffersPastTheirSize();
}
