#pragma once
// GlslGpuProgramGLES: the OpenGL ES back end's GPU program. One GLSL text holds every stage; the
// constructor splits it, compiles and links the stages with the vertex attributes at fixed
// locations (recording which mesh channel feeds which input), reflects the uniforms and decides
// once whether the program is supported. The device binds it and uploads prepared values with
// ApplyGpuProgramGLES; scalar and vector uploads go through the program's uniform cache.
//
//   CreateGpuProgramOutput output;
//   GlslGpuProgramGLES* p = new GlslGpuProgramGLES(type, text, output);
//   if (p->IsSupported()) device.SetShadersThreadable(...);

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/IncludesGLES.h"
#include "Runtime/GfxDevice/opengles/UniformCacheGLES.h"

#include <string>

class ChannelAssigns;
class GpuProgramParameters;
class PropertyNamesSet;

class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                       CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    // The device binds GLSL programs with ApplyGpuProgramGLES; this does nothing.
    void ApplyGpuProgram(const GpuProgramParameters&, const unsigned char*) override {}
    // Binds the program and uploads the prepared values (the value section, then the textures).
    void ApplyGpuProgramGLES(const GpuProgramParameters& params, const unsigned char* buffer);

    bool Create(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source, ChannelAssigns& assigns);
    bool CompileProgram(const std::string& vertex, const std::string& fragment, const std::string& geometry,
                        const std::string& hull, const std::string& domain, ChannelAssigns& assigns);
    GLuint CompileFragmentShader(const std::string& source);
    bool BindVProgAttrbutes(const std::string& vertexSource, ChannelAssigns& assigns, GLuint program);
    void FillParams(GLuint program, GpuProgramParameters& params, PropertyNamesSet* names);

    GLuint GetGLProgram() const { return m_Program; }
    bool HasGeometry() const { return m_HasGeometry; }
    bool HasTessellation() const { return m_HasHull || m_HasDomain; }
    GfxPrimitiveType GetGeometryInputTopology() const { return m_GeometryInput; }
    UniformCacheGLES& GetUniformCache() { return m_UniformCache; }

private:
    void Bind();

    UniformCacheGLES m_UniformCache;
    GLuint m_Shaders[kShaderTypeCount] = {}; // by ShaderType slot + 1: 1 vertex, 2 fragment, 3-5 the others
    bool m_Linked[2] = {};
    bool m_HasGeometry = false;
    bool m_HasHull = false;
    bool m_HasDomain = false;
    GLuint m_Program = 0;
    GfxPrimitiveType m_GeometryInput = kPrimitiveTriangles;
    int32_t m_PatchVertices = 0;
};

// head + "#define KORVO_ADRENO_ES3 1\n" + body into out, only on Adreno GPUs (true then).
bool PatchShaderSourceForAdrenoES3Workaround(const std::string& source, std::string& out);

// Installs the GLSL program constructor for program types 2-8.
void RegisterGlslGpuProgramGLES();
