#include "Runtime/GfxDevice/opengles/ApiGLES.h"

#include "Platform/EAGL/EAGL.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/GetProcAddressGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <functional>

ApiGLES* gGL = nullptr;
DeviceStateGLES* g_DeviceStateGLES = nullptr;

namespace
{
const GLuint kUnknown = gl::kInvalidName;

const GraphicsCapsGLES& CapsGLES() { return GetGraphicsCaps().gles; }

// Reads a driver string that may be null.
std::string DriverText(const GLubyte* text) { return text ? std::string((const char*)text) : std::string(); }

// Text of `length` bytes as reported by the driver: the buffer is one longer and terminated here,
// whatever the driver wrote.
std::string ReadLog(GLint length, const std::function<void(GLsizei, GLsizei*, GLchar*)>& read)
{
    if (length <= 0)
        return std::string();
    std::vector<GLchar> buffer((size_t)length + 1, 0);
    GLsizei written = 0;
    read(length, &written, buffer.data());
    written = std::clamp<GLsizei>(written, 0, length);
    buffer[(size_t)written] = 0;
    buffer[(size_t)length] = 0;
    return std::string(buffer.data());
}

GLenum CubeFaceTarget(int face) { return GL_TEXTURE_CUBE_MAP_POSITIVE_X + (GLenum)std::clamp(face, 0, 5); }

int MipCount(int width, int height, int depth)
{
    int edge = std::max(std::max(width, height), std::max(depth, 1));
    int count = 1;
    while (edge > 1)
    {
        edge >>= 1;
        ++count;
    }
    return count;
}
}

ApiGLES::ApiGLES() : translate(new TranslateGLES()), debug(new DebugGLES())
{
    currentContext = EAGLContext::CurrentContext();
    ownerThread = Thread::GetCurrentThreadID();
    for (TextureDimension& dimension : textureDimension)
        dimension = kTexDim2D;
}

ApiGLES::~ApiGLES()
{
    if (gGL == this)
        gGL = nullptr;
}

// [SECTION] Initialisation
std::vector<std::string> ApiGLES::Init(const GfxContextGLES&, GfxDeviceLevelGL& level, gl::ProcResolver resolver)
{
    currentContext = EAGLContext::CurrentContext();
    gGL = this;
    GetGraphicsCaps().gles.featureLevel = level;
    std::vector<std::string> missing = Load(level, resolver);
    gles::InitCaps(this, &GetGraphicsCaps(), level);
    translate->Init(GetGraphicsCaps(), level);
    gles::InitRenderTextureFormatSupport(this, &GetGraphicsCaps());
    return missing;
}

std::vector<std::string> ApiGLES::Load(GfxDeviceLevelGL level, gl::ProcResolver resolver)
{
    if (!resolver)
        resolver = gles::GetProcAddress;
    GetGraphicsCaps().gles.featureLevel = level;
    std::vector<std::string> missing;

    // 1. Core names.
#define KORVO_GLES_LOAD(ret, name, params)                                                                             \
    name = reinterpret_cast<ret(*) params>(resolver(#name));                                                           \
    if (!name)                                                                                                         \
        missing.push_back(#name);
    KORVO_GLES_CORE_FUNCTIONS(KORVO_GLES_LOAD)
#undef KORVO_GLES_LOAD

    // Helpers: the first name found while the slot is empty; a replacement when found.
    auto fill = [resolver](auto& slot, const char* name) {
        if (!slot)
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(resolver(name));
    };
    auto replace = [resolver](auto& slot, const char* name) {
        if (void* found = resolver(name))
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(found);
    };

    // 2. Suffix fallbacks.
    for (const char* name : {"glPatchParameteri", "glPatchParameteriOES", "glPatchParameteriEXT"})
        fill(glPatchParameteri, name);
    for (const char* name : {"glPatchParameterfv", "glPatchParameterfvOES", "glPatchParameterfvEXT"})
        fill(glPatchParameterfv, name);
    for (const char* name : {"glBufferStorage", "glBufferStorageEXT"})
        fill(glBufferStorage, name);

    // 3. Multisample entry points. The EXT storage call replaces the core one only when its extension
    // is offered: a resolver may answer for names the driver does not implement.
    if (QueryExtension("GL_EXT_multisampled_render_to_texture"))
        replace(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
    for (const char* name : {"glRenderbufferStorageMultisampleIMG", "glRenderbufferStorageMultisampleAPPLE",
                             "glRenderbufferStorageMultisampleNV"})
        fill(glRenderbufferStorageMultisample, name);
    for (const char* name : {"glFramebufferTexture2DMultisampleEXT", "glFramebufferTexture2DMultisampleIMG"})
        fill(glFramebufferTexture2DMultisample, name);
    fill(glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");

    // 4. Debug entry points.
    const char* suffix = IsGfxLevelES(level) ? "KHR" : IsGfxLevelCore(level) ? "" : nullptr;
    if (suffix)
    {
        const std::string s = suffix;
        fill(glDebugMessageControl, ("glDebugMessageControl" + s).c_str());
        fill(glDebugMessageCallback, ("glDebugMessageCallback" + s).c_str());
        fill(glDebugMessageInsert, ("glDebugMessageInsert" + s).c_str());
        fill(glObjectLabel, ("glObjectLabel" + s).c_str());
        fill(glGetObjectLabel, ("glGetObjectLabel" + s).c_str());
        fill(glPushDebugGroup, ("glPushDebugGroup" + s).c_str());
        fill(glPopDebugGroup, ("glPopDebugGroup" + s).c_str());
    }
    fill(glDebugMessageControl, "glDebugMessageControlARB");
    fill(glDebugMessageCallback, "glDebugMessageCallbackARB");
    fill(glDebugMessageInsert, "glDebugMessageInsertARB");
    fill(glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
    fill(glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    fill(glLabelObjectEXT, "glLabelObjectEXT");
    fill(glGetObjectLabelEXT, "glGetObjectLabelEXT");

    // 5. Query fallbacks.
    fill(glGenQueries, "glGenQueriesEXT");
    fill(glDeleteQueries, "glDeleteQueriesEXT");
    fill(glBeginQuery, "glBeginQueryEXT");
    fill(glEndQuery, "glEndQueryEXT");
    fill(glQueryCounter, "glQueryCounterEXT");
    fill(glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    fill(glGetQueryObjectuiv, "glGetQueryObjectuivEXT");
    fill(glQueryCounter, "glQueryCounterNV");
    fill(glGetQueryObjectui64v, "glGetQueryObjectui64vNV");

    // 6. Extension-gated replacements.
    if (QueryExtension("GL_OES_texture_3D"))
    {
        replace(glTexImage3D, "glTexImage3DOES");
        replace(glTexSubImage3D, "glTexSubImage3DOES");
    }
    if (QueryExtension("GL_OES_vertex_array_object"))
    {
        replace(glBindVertexArray, "glBindVertexArrayOES");
        replace(glDeleteVertexArrays, "glDeleteVertexArraysOES");
        replace(glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (QueryExtension("GL_EXT_draw_buffers"))
        replace(glDrawBuffers, "glDrawBuffersEXT");
    else if (QueryExtension("GL_NV_draw_buffers"))
        replace(glDrawBuffers, "glDrawBuffersNV");
    if (QueryExtension("GL_NV_read_buffer"))
        replace(glReadBuffer, "glReadBufferNV");
    if (QueryExtension("GL_NV_framebuffer_blit"))
        replace(glBlitFramebuffer, "glBlitFramebufferNV");
    if (QueryExtension("GL_EXT_discard_framebuffer"))
        replace(glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    if (QueryExtension("GL_EXT_map_buffer_range"))
    {
        replace(glMapBufferRange, "glMapBufferRangeEXT");
        replace(glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        // No extension defines glUnmapBufferEXT, and EGL answers for it anyway: it only fills an
        // empty slot, never replaces a working unmap.
        fill(glUnmapBuffer, "glUnmapBufferOES");
        fill(glUnmapBuffer, "glUnmapBufferEXT");
    }
    if (QueryExtension("GL_OES_mapbuffer"))
    {
        replace(glMapBuffer, "glMapBufferOES");
        fill(glUnmapBuffer, "glUnmapBufferOES");
    }
    if (QueryExtension("GL_OES_get_program_binary"))
    {
        replace(glGetProgramBinary, "glGetProgramBinaryOES");
        replace(glProgramBinary, "glProgramBinaryOES");
    }
    if (QueryExtension("GL_OES_draw_elements_base_vertex"))
    {
        fill(glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        replace(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (QueryExtension("GL_EXT_draw_elements_base_vertex"))
    {
        fill(glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        replace(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }
    if (QueryExtension("GL_ARB_sparse_texture"))
        replace(glTexPageCommitment, "glTexPageCommitmentARB");
    else if (QueryExtension("GL_EXT_sparse_texture"))
        replace(glTexPageCommitment, "glTexPageCommitmentEXT");
    if (QueryExtension("GL_EXT_texture_storage"))
    {
        replace(glTexStorage2D, "glTexStorage2DEXT");
        replace(glTexStorage3D, "glTexStorage3DEXT");
    }
    if (QueryExtension("GL_KHR_blend_equation_advanced"))
        fill(glBlendBarrier, "glBlendBarrierKHR");
    else if (QueryExtension("GL_NV_blend_equation_advanced"))
        fill(glBlendBarrier, "glBlendBarrierNV");
    return missing;
}

void ApiGLES::Invalidate(const GfxContextGLES& context)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& g = caps.gles;
    const int level = g.featureLevel;

    // 1.
    currentContext = EAGLContext::CurrentContext();
    ownerThread = Thread::GetCurrentThreadID();
    cacheValid = false;
    enabledCaps = 0;

    // 2.
    Disable(gl::kDepthTest);
    Disable(gl::kBlend);
    Disable(gl::kStencilTest);
    Disable(gl::kPolygonOffsetFill);
    Disable(gl::kScissorTest);
    if (g.hasSRGBWriteControl)
        Disable(gl::kFramebufferSRGB);
    Enable(gl::kDither);
    if (IsGfxLevelCore(level) && caps.hasMultiSample)
        Enable(gl::kMultisample);
    if (g.enableSeamlessCubemap)
        Enable(gl::kTextureCubeMapSeamless);

    // 3.
    glDepthFunc(GL_NEVER);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        glStencilFuncSeparate(face, GL_ALWAYS, 0, 255);
        glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    glStencilMask(255);
    SetCullMode(kCullBack);
    glFrontFace(GL_CW);
    if (g.hasPolygonMode)
        SetPolygonMode(false);
    else
        wireframe = false;

    // 4. Samplers.
    const int units = std::clamp(caps.maxTexUnits, 0, (int)kMaxTextureUnits);
    std::fill(std::begin(samplerBinding), std::end(samplerBinding), kUnknown);
    if (g.hasSamplerObjects)
        for (int unit = 0; unit < units; ++unit)
        {
            glBindSampler((GLuint)unit, 0);
            samplerBinding[unit] = 0;
        }

    // 5. Buffers.
    std::fill(std::begin(bufferBinding), std::end(bufferBinding), kUnknown);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (g.hasQueryBuffer)
        glBindBuffer(GL_QUERY_BUFFER, 0);
    if (g.hasIndirectParameters)
        glBindBuffer(GL_PARAMETER_BUFFER_ARB, 0);
    if (g.hasDrawIndirect)
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (g.hasCopyBuffer)
    {
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }

    // 6. Indexed buffers.
    auto resetIndexed = [this](GLenum target, GLuint* cache, int limit, int count) {
        for (int i = 0; i < std::clamp(limit, 0, count); ++i)
        {
            cache[i] = kUnknown;
            glBindBufferBase(target, (GLuint)i, 0);
        }
    };
    if (g.hasUniformBuffer)
        resetIndexed(GL_UNIFORM_BUFFER, uniformBufferBinding, g.maxUniformBufferBindings, kMaxUniformBufferBindings);
    patchVertices = -1;
    if (caps.hasGPUSkinning)
        resetIndexed(GL_TRANSFORM_FEEDBACK_BUFFER, transformFeedbackBufferBinding, g.maxTransformFeedbackBuffers,
                     kMaxTransformFeedbackBufferBindings);
    if (caps.hasComputeShader)
    {
        resetIndexed(GL_SHADER_STORAGE_BUFFER, shaderStorageBufferBinding, g.maxShaderStorageBufferBindings,
                     kMaxShaderStorageBufferBindings);
        resetIndexed(GL_ATOMIC_COUNTER_BUFFER, atomicCounterBufferBinding, g.maxAtomicCounterBufferBindings,
                     kMaxAtomicCounterBufferBindings);
        glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    // 7. Program.
    glUseProgram(0);
    boundProgram = 0;
    boundProgramHasTessellation = false;

    // 8. Texture units, highest first, so unit 0 ends active.
    for (int unit = units - 1; unit >= 0; --unit)
    {
        textureBinding[unit] = 0;
        textureDimension[unit] = kTexDim2D;
        glActiveTexture(GL_TEXTURE0 + (GLenum)unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    activeTextureUnit = 0;

    // 9. Pixel store.
    if (IsGfxLevelCore(level) || IsGfxLevelES3(level))
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // 10. Framebuffers.
    BindFramebuffer(gl::kDrawFramebuffer, context.GetDefaultFBO());
    BindFramebuffer(gl::kReadFramebuffer, 0);

    // 11. Vertex array.
    defaultVertexArray = context.GetDefaultVertexArray();
    if (g.hasVertexArrayObject)
        BindVertexArray(defaultVertexArray);
    else
        boundVertexArray = defaultVertexArray;

    // 12. Attribute arrays.
    for (int i = 0; i < std::clamp(g.maxVertexAttribs, 0, (int)kMaxVertexAttribs); ++i)
        glDisableVertexAttribArray((GLuint)i);
    enabledVertexAttribMask = 0;
    std::fill(std::begin(vertexAttribs), std::end(vertexAttribs), VertexAttrib{});

    // 13.
    cacheValid = true;
}

// [SECTION] Queries
GLint ApiGLES::QueryCap(GLenum cap) const
{
    GLint value = 0;
    glGetIntegerv(cap, &value);
    return value;
}

bool ApiGLES::QueryExtension(const char* name) const
{
    if (!name || !*name || HasARGV("no-extensions"))
        return false;
    if (IsGfxLevelES2(CapsGLES().featureLevel))
    {
        // Whole names only: a name is not found inside a longer one listed before it.
        if (!glGetString)
            return false;
        const char* list = (const char*)glGetString(GL_EXTENSIONS);
        if (!list)
            return false;
        const size_t length = strlen(name);
        for (const char* p = list; *p;)
        {
            while (*p == ' ')
                ++p;
            const size_t word = strcspn(p, " ");
            if (word == length && strncmp(p, name, length) == 0)
                return true;
            p += word;
        }
        return false;
    }
    if (!glGetIntegerv || !glGetStringi)
        return false;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = (const char*)glGetStringi(GL_EXTENSIONS, (GLuint)i);
        if (extension && strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

std::string ApiGLES::GetExtensionString() const
{
    if (IsGfxLevelES2(CapsGLES().featureLevel))
        return DriverText(glGetString(GL_EXTENSIONS));
    std::string out;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (const GLubyte* extension = glGetStringi(GL_EXTENSIONS, (GLuint)i))
            out += " " + DriverText(extension);
    return out;
}

std::string ApiGLES::GetDriverString(gl::DriverQuery query) const
{
    if (query < gl::kDriverQueryVendor || query > gl::kDriverQueryShadingLanguage)
        return std::string();
    return DriverText(glGetString(GL_VENDOR + (GLenum)query));
}

gl::FramebufferInfo ApiGLES::GetFramebufferInfo() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    gl::FramebufferInfo info = {};
    glGetIntegerv(GL_RED_BITS, &info.redBits);
    glGetIntegerv(GL_GREEN_BITS, &info.greenBits);
    glGetIntegerv(GL_BLUE_BITS, &info.blueBits);
    glGetIntegerv(GL_ALPHA_BITS, &info.alphaBits);
    glGetIntegerv(GL_DEPTH_BITS, &info.depthBits);
    if (caps.hasStencil)
        glGetIntegerv(GL_STENCIL_BITS, &info.stencilBits);
    if (caps.hasMultiSample)
    {
        glGetIntegerv(GL_SAMPLES, &info.samples);
        glGetIntegerv(GL_SAMPLE_BUFFERS, &info.sampleBuffers);
    }
    if (caps.gles.hasCoverageSample)
    {
        glGetIntegerv(GL_COVERAGE_SAMPLES_NV, &info.coverageSamples);
        glGetIntegerv(GL_COVERAGE_BUFFERS_NV, &info.coverageBuffers);
    }
    return info;
}

GLuint ApiGLES::GetFramebufferBinding(gl::FramebufferTarget target) const
{
    return target == gl::kReadFramebuffer ? framebufferBinding[1] : framebufferBinding[0];
}

// [SECTION] Drawing
void ApiGLES::DrawArrays(GfxPrimitiveType topology, GLint first, GLsizei count, GLsizei instances)
{
    const GLenum mode = boundProgramHasTessellation ? GL_PATCHES : translate->Topology(topology);
    if (instances > 1 && GetGraphicsCaps().hasInstancing)
        glDrawArraysInstanced(mode, first, count, instances);
    else
        glDrawArrays(mode, first, count);
}

void ApiGLES::DrawElements(GfxPrimitiveType topology, const void* indices, GLsizei count, GLint baseVertex,
                           GLsizei instances)
{
    const GLenum mode = boundProgramHasTessellation ? GL_PATCHES : translate->Topology(topology);
    const bool instanced = instances > 1 && GetGraphicsCaps().hasInstancing;
    if (baseVertex != 0 && CapsGLES().hasDrawElementsBaseVertex && glDrawElementsBaseVertex &&
        (!instanced || glDrawElementsInstancedBaseVertex))
    {
        if (instanced)
            glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, instances, baseVertex);
        else
            glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, baseVertex);
    }
    else if (instanced)
        glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
    else
        glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
}

void ApiGLES::DrawCapture(GfxPrimitiveType topology, GLsizei count)
{
    const GLenum mode = translate->Topology(topology);
    glBeginTransformFeedback(mode);
    glDrawArrays(mode, 0, count);
    glEndTransformFeedback();
}

void ApiGLES::DrawIndirect(GfxPrimitiveType topology, intptr_t offset)
{
    glDrawArraysIndirect(translate->Topology(topology), (const void*)offset);
}

void ApiGLES::Clear(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil)
{
    if (mask == 0)
        return;
    if (mask & GL_COLOR_BUFFER_BIT)
        glClearColor(color.r, color.g, color.b, color.a);
    if (mask & GL_DEPTH_BUFFER_BIT)
    {
        if (CapsGLES().hasClearDepthf)
            glClearDepthf(depth);
        else
            glClearDepth(depth);
    }
    if (mask & GL_STENCIL_BUFFER_BIT)
        glClearStencil(stencil);
    glClear(mask);
}

void ApiGLES::Submit(gl::SubmitMode mode)
{
    if (mode == gl::kSubmitFinish)
        glFinish();
    else
        glFlush();
}

// [SECTION] Shaders and programs
GLuint ApiGLES::CreateShader(gl::ShaderStage stage, const char* source)
{
    const GLuint shader = glCreateShader(translate->GetShaderStage(stage));
    const GLchar* sources[1] = {source ? source : ""};
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    return shader;
}

bool ApiGLES::CheckShader(GLuint& shader, bool reportErrors)
{
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    if (reportErrors)
    {
        GLint logLength = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
        const std::string log = ReadLog(logLength, [&](GLsizei n, GLsizei* w, GLchar* b) {
            glGetShaderInfoLog(shader, n, w, b);
        });
        if (log.empty())
            ErrorString("GLSL compilation failed, no infolog provided");
        else
        {
            GLint sourceLength = 0, type = 0;
            glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
            glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            const std::string source = ReadLog(sourceLength, [&](GLsizei n, GLsizei* w, GLchar* b) {
                glGetShaderSource(shader, n, w, b);
            });
            int stage = gl::kShaderStageCount;
            for (int s = 0; s < gl::kShaderStageCount; ++s)
                if (translate->GetShaderStage((gl::ShaderStage)s) == (GLenum)type)
                    stage = s;
            printf_console("-------- Shader compilation failed\n");
            DebugTextLineByLine(source.c_str());
            printf_console("-------- failed compiling:\n");
            DebugTextLineByLine(TranslateGLES::GetShaderTitle((gl::ShaderStage)stage));
            DebugTextLineByLine(log.c_str());
        }
    }
    glDeleteShader(shader);
    shader = kUnknown;
    return false;
}

void ApiGLES::DeleteShader(GLuint& shader)
{
    glDeleteShader(shader);
    shader = kUnknown;
}

GLuint ApiGLES::CreateProgram() { return glCreateProgram(); }

GLuint ApiGLES::CreateGraphicsProgram(GLuint vertex, GLuint control, GLuint evaluation, GLuint geometry,
                                      GLuint fragment)
{
    const GLuint program = glCreateProgram();
    for (GLuint shader : {vertex, control, evaluation, geometry, fragment})
        if (shader != 0)
            glAttachShader(program, shader);
    return program;
}

GLuint ApiGLES::CreateComputeProgram(GLuint compute)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, compute);
    glLinkProgram(program);
    return program;
}

void ApiGLES::LinkProgram(GLuint program) { glLinkProgram(program); }

bool ApiGLES::CheckProgram(GLuint& program)
{
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    const std::string log = ReadLog(logLength, [&](GLsizei n, GLsizei* w, GLchar* b) {
        glGetProgramInfoLog(program, n, w, b);
    });
    if (log.empty())
        ErrorString("-------- GLSL link failed, no info log provided.");
    else
        ErrorString(Format("-------- GLSL link error: %s\n\n", log.c_str()));
    if (boundProgram == program)
    {
        glUseProgram(0);
        boundProgram = 0;
        boundProgramHasTessellation = false;
    }
    glDeleteProgram(program);
    program = kUnknown;
    return false;
}

void ApiGLES::BindProgram(GLuint program, bool hasTessellation)
{
    if (cacheValid && boundProgram == program)
        return;
    boundProgram = program;
    boundProgramHasTessellation = hasTessellation;
    glUseProgram(program);
}

void ApiGLES::DeleteProgram(GLuint& program)
{
    if (boundProgram == program)
    {
        glUseProgram(0);
        boundProgram = 0;
        boundProgramHasTessellation = false;
    }
    glDeleteProgram(program);
    program = kUnknown;
}

// [SECTION] Framebuffers and renderbuffers
GLuint ApiGLES::CreateFramebuffer()
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    return framebuffer;
}

void ApiGLES::BindFramebuffer(gl::FramebufferTarget target, GLuint framebuffer)
{
    const int index = target == gl::kReadFramebuffer ? 1 : 0;
    if (cacheValid && framebufferBinding[index] == framebuffer)
        return;
    const GLenum glTarget = translate->FramebufferTarget(index == 1 ? gl::kReadFramebuffer : gl::kDrawFramebuffer);
    if (glTarget == GL_FRAMEBUFFER)
        framebufferBinding[0] = framebufferBinding[1] = framebuffer;
    else
        framebufferBinding[index] = framebuffer;
    glBindFramebuffer(glTarget, framebuffer);
}

bool ApiGLES::CheckFramebuffer(GLuint framebuffer, bool report)
{
    const GLuint previous = framebufferBinding[0];
    BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    BindFramebuffer(gl::kDrawFramebuffer, previous);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    if (report)
        ErrorString(Format("OpenGLES: framebuffer %u is incomplete (status 0x%04x)", framebuffer, status));
    return false;
}

void ApiGLES::DeleteFramebuffer(GLuint& framebuffer, GLuint fallback)
{
    const GLuint replacement = fallback == framebuffer ? 0 : fallback;
    if (framebufferBinding[0] == framebuffer)
        BindFramebuffer(gl::kDrawFramebuffer, replacement);
    if (framebufferBinding[1] == framebuffer)
        BindFramebuffer(gl::kReadFramebuffer, replacement);
    glDeleteFramebuffers(1, &framebuffer);
    framebuffer = kUnknown;
}

void ApiGLES::BindFramebufferDrawBuffers(GLuint framebuffer, GLsizei count, const GLenum* buffers)
{
    BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    if (count > 1 || IsGfxLevelES(CapsGLES().featureLevel))
        glDrawBuffers(count, buffers);
    else if (count == 1)
        glDrawBuffer(buffers[0]);
}

void ApiGLES::BlitFramebuffer(GLuint src, gl::FramebufferRead read, GLuint dst, GLuint resolve, GLint srcX,
                              GLint srcY, GLsizei srcW, GLsizei srcH, GLint dstX, GLint dstY, GLsizei dstW,
                              GLsizei dstH, gl::FramebufferMask mask)
{
    const GraphicsCapsGLES& g = CapsGLES();
    const GLuint previousDraw = framebufferBinding[0], previousRead = framebufferBinding[1];

    // 1. The source's sample count.
    BindFramebuffer(gl::kDrawFramebuffer, src);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    if (g.restoreBindingsBeforeBlit)
    {
        BindFramebuffer(gl::kReadFramebuffer, previousRead);
        BindFramebuffer(gl::kDrawFramebuffer, previousDraw);
    }

    // 2. Filter.
    const bool sameSize = srcW == dstW && srcH == dstH;
    const bool multisampled = samples > 1;
    const GLenum filter = sameSize ? GL_NEAREST : multisampled ? GL_SCALED_RESOLVE_NICEST_EXT : GL_LINEAR;
    const GLbitfield bits = translate->FramebufferMask(mask);

    // 3. Read buffer.
    GLint previousReadBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &previousReadBuffer);
    BindFramebuffer(gl::kReadFramebuffer, src);
    bool readBufferChanged = false;
    if (read != gl::kReadInvalid)
    {
        glReadBuffer(src == 0 ? GL_BACK : translate->FramebufferRead(read));
        readBufferChanged = true;
    }

    if (sameSize || !multisampled || g.hasMultisampleBlitScaled)
    {
        // 4.
        BindFramebuffer(gl::kDrawFramebuffer, dst);
        glBlitFramebuffer(srcX, srcY, srcX + srcW, srcY + srcH, dstX, dstY, dstX + dstW, dstY + dstH, bits, filter);
    }
    else
    {
        // 5. Resolve at the source's size, then scale the resolved copy.
        BindFramebuffer(gl::kDrawFramebuffer, resolve);
        glBlitFramebuffer(srcX, srcY, srcX + srcW, srcY + srcH, srcX, srcY, srcX + srcW, srcY + srcH, bits,
                          GL_NEAREST);
        BindFramebuffer(gl::kReadFramebuffer, resolve);
        BindFramebuffer(gl::kDrawFramebuffer, dst);
        glBlitFramebuffer(srcX, srcY, srcX + srcW, srcY + srcH, dstX, dstY, dstX + dstW, dstY + dstH, bits,
                          GL_LINEAR);
    }

    // 6.
    BindFramebuffer(gl::kReadFramebuffer, previousRead);
    if (readBufferChanged)
        glReadBuffer((GLenum)previousReadBuffer);
    BindFramebuffer(gl::kDrawFramebuffer, previousDraw);
}

void ApiGLES::BlitFramebuffer(GLuint src, gl::FramebufferRead read, GLuint dst, GLsizei width, GLsizei height,
                              gl::FramebufferMask mask)
{
    if (!CapsGLES().hasBlitFramebuffer)
        return;
    BlitFramebuffer(src, read, dst, 0, 0, 0, width, height, 0, 0, width, height, mask);
}

GLuint ApiGLES::CreateRenderbuffer(int samples, gl::TexFormat format, GLsizei width, GLsizei height)
{
    const bool direct = CapsGLES().hasDirectStateAccess;
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    if (!direct)
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    const GLenum internalFormat = translate->GetFormatDesc(format).internalFormat;
    if (samples > 1 && GetGraphicsCaps().hasMultiSample)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    if (!direct)
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

void ApiGLES::DeleteRenderbuffer(GLuint& renderbuffer)
{
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = kUnknown;
}

// [SECTION] Textures and samplers
void ApiGLES::ActiveTextureUnit(int unit)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    if (cacheValid && activeTextureUnit == (GLuint)unit)
        return;
    activeTextureUnit = (GLuint)unit;
    glActiveTexture(GL_TEXTURE0 + (GLenum)unit);
}

void ApiGLES::BindTexture(int unit, GLuint texture, TextureDimension dimension)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    ActiveTextureUnit(unit);
    BindTexture(texture, dimension);
}

void ApiGLES::BindTexture(GLuint texture, TextureDimension dimension)
{
    const GLuint unit = activeTextureUnit % kMaxTextureUnits;
    if (cacheValid && textureBinding[unit] == texture)
        return;
    textureBinding[unit] = texture;
    textureDimension[unit] = dimension;
    glBindTexture(translate->GetTextureTarget(dimension), texture);
}

GLuint ApiGLES::GenTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

int ApiGLES::TextureLevelCount(gl::TexFormat format, uint32_t formatFlags, TextureDimension dimension, int mipCount,
                               int)
{
    if (mipCount < 2)
        return mipCount;
    int edge = 1;
    if (format == 39 || format == 40 || format == 43 || format == 44)
        edge = 16; // 2-bit PVRTC
    else if (format == 41 || format == 42 || format == 45 || format == 46)
        edge = dimension == kTexDim2D ? 8 : 16; // 4-bit PVRTC
    else if (formatFlags & gl::kFormatBlock4x4)
        edge = 4;
    // Only the smallest edge in width and height stops the chain; a volume's depth halves with the
    // levels and never ends it early.
    const int k = MipCount(edge, edge, 1);
    return mipCount < k ? 1 : mipCount - k + 1;
}

GLuint ApiGLES::CreateTexture(TextureDimension dimension, gl::TexFormat format, int mipCount, int depth, int width,
                              int height, int layers)
{
    const GLuint texture = GenTexture();
    CreateTexture(texture, dimension, format, mipCount, depth, width, height, layers);
    return texture;
}

int ApiGLES::CreateTexture(GLuint texture, TextureDimension dimension, gl::TexFormat format, int mipCount, int depth,
                           int width, int height, int)
{
    const GraphicsCapsGLES& g = CapsGLES();
    const gl::FormatDesc& desc = translate->GetFormatDesc(format);
    const int levels = TextureLevelCount(format, desc.flags, dimension, mipCount, depth);
    const GLenum target = translate->GetTextureTarget(dimension);

    // 2.
    const GLuint previous = ActiveTexture();
    const TextureDimension previousDimension = ActiveDimension();
    BindTexture(texture, dimension);

    // 3.
    if (g.hasTextureStorage)
    {
        GLint immutable = GL_FALSE;
        glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable)
        {
            BindTexture(previous, previousDimension);
            return levels;
        }
    }

    // 4.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, levels <= 1 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (g.hasTextureBaseLevel)
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    if (GetGraphicsCaps().hasMipMaxLevel)
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, std::max(levels - 1, 0));

    if (desc.flags & gl::kFormatImmutable)
    {
        // 5.
        const GLsizei storageLevels = std::max(g.texStorageFullMipChain ? mipCount : levels, 1);
        if (dimension == kTexDim3D)
            glTexStorage3D(target, storageLevels, desc.internalFormat, width, height, depth);
        else
            glTexStorage2D(target, storageLevels, desc.internalFormat, width, height);
    }
    else
    {
        // 6. Level 0 only.
        const bool es2 = IsGfxLevelES2(g.featureLevel);
        const GLint internalFormat = (GLint)(es2 ? desc.externalFormat : desc.internalFormat);
        const int faces = dimension == kTexDimCUBE ? 6 : 1;
        for (int face = 0; face < faces; ++face)
        {
            const GLenum faceTarget = dimension == kTexDimCUBE ? CubeFaceTarget(face) : target;
            if (desc.flags & gl::kFormatCompressed)
            {
                if (dimension == kTexDim3D)
                    glCompressedTexImage3D(target, 0, desc.internalFormat, width, height, depth, 0, 0, nullptr);
                else
                    glCompressedTexImage2D(faceTarget, 0, desc.internalFormat, width, height, 0, 0, nullptr);
            }
            else if (dimension == kTexDim3D)
                glTexImage3D(target, 0, internalFormat, width, height, depth, 0, desc.externalFormat, desc.type,
                             nullptr);
            else
                glTexImage2D(faceTarget, 0, internalFormat, width, height, 0, desc.externalFormat, desc.type, nullptr);
        }
        if (mipCount > 1)
            glGenerateMipmap(target);
    }

    // 7.
    BindTexture(previous, previousDimension);
    return levels;
}

GLuint ApiGLES::CreateSparseTexture(TextureDimension dimension, gl::TexFormat format, int mipCount, int width,
                                    int height)
{
    const gl::FormatDesc& desc = translate->GetFormatDesc(format);
    const GLenum target = translate->GetTextureTarget(dimension);
    GLint pageX = 0, pageY = 0;
    glGetInternalformativ(target, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &pageX);
    glGetInternalformativ(target, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &pageY);
    if (pageX <= 0 || pageY <= 0 || width % pageX != 0 || height % pageY != 0)
    {
        ErrorString(Format("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is "
                           "%ix%i; trying to create texture of size %ix%i",
                           pageX, pageY, width, height));
        return 0;
    }
    const GLuint texture = GenTexture();
    const GLuint previous = ActiveTexture();
    const TextureDimension previousDimension = ActiveDimension();
    BindTexture(texture, dimension);
    glTexParameteri(target, GL_TEXTURE_SPARSE_ARB, GL_TRUE);
    glTexStorage2D(target, std::max(mipCount, 1), desc.internalFormat, width, height);
    GLint sparseLevels = 0;
    glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_ARB, &sparseLevels);
    if (sparseLevels < mipCount && glTexPageCommitment)
    {
        // The mip tail is committed as a whole.
        const int w = std::max(width >> sparseLevels, 1), h = std::max(height >> sparseLevels, 1);
        glTexPageCommitment(target, sparseLevels, 0, 0, 0, w, h, 1, GL_TRUE);
    }
    BindTexture(previous, previousDimension);
    return texture;
}

void ApiGLES::CommitSparseTexturePages(GLuint texture, TextureDimension dimension, int level, int x, int y, int width,
                                       int height, bool commit)
{
    if (!glTexPageCommitment)
        return;
    const GLuint previous = ActiveTexture();
    const TextureDimension previousDimension = ActiveDimension();
    BindTexture(texture, dimension);
    glTexPageCommitment(translate->GetTextureTarget(dimension), level, x, y, 0, width, height, 1,
                        commit ? GL_TRUE : GL_FALSE);
    BindTexture(previous, previousDimension);
}

void ApiGLES::DeleteTexture(GLuint& texture)
{
    const int units = std::clamp(GetGraphicsCaps().maxTexImageUnits, 0, (int)kMaxTextureUnits);
    const GLuint active = activeTextureUnit;
    for (int unit = 0; unit < units; ++unit)
        if (textureBinding[unit] == texture)
            BindTexture(unit, 0, textureDimension[unit]);
    ActiveTextureUnit((int)active);
    glDeleteTextures(1, &texture);
    texture = kUnknown;
}

void ApiGLES::TextureSampler(GLuint texture, TextureDimension dimension, TextureFilterMode filter,
                             TextureWrapMode wrap, int aniso, float lodBias, bool hasMips, int shadowMode,
                             int srgbDecode)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    BindTexture(texture, dimension);
    const GLenum target = translate->GetTextureTarget(dimension);
    const GLint glWrap = (GLint)translate->Wrap(wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, glWrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, glWrap);
    if (caps.has3DTextures)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, glWrap);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, (GLint)translate->FilterMag(filter));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, (GLint)translate->FilterMin(filter, hasMips));
    if (aniso > 0 && caps.hasAnisoFilter)
        glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(aniso, caps.maxAnisoLevel));
    if (caps.hasMipLevelBias)
        glTexParameterf(target, GL_TEXTURE_LOD_BIAS, lodBias);
    if (caps.hasNativeShadowMap)
    {
        if (shadowMode == 0)
        {
            glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        else if (shadowMode == 1)
            glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    if (caps.gles.hasSRGBDecode)
    {
        if (srgbDecode == 1)
            glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
        else if (srgbDecode == 0)
            glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, GL_DECODE_EXT);
    }
}

void ApiGLES::TextureSwizzle(GLuint texture, TextureDimension dimension, gl::TextureSwizzleFunc swizzle)
{
    const GLint* sources = TranslateGLES::GetTextureSwizzle(swizzle);
    if (!sources)
        return;
    const GLuint previous = ActiveTexture();
    const TextureDimension previousDimension = ActiveDimension();
    BindTexture(texture, dimension);
    const GLenum target = translate->GetTextureTarget(dimension);
    const GLenum names[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
    for (int i = 0; i < 4; ++i)
        glTexParameteri(target, names[i], sources[i]);
    BindTexture(previous, previousDimension);
}

void ApiGLES::TextureImage(GLuint texture, TextureDimension dimension, int cubeFace, gl::TexFormat format, int level,
                           int width, int height, int depth, GLsizei imageSize, const void* data)
{
    const gl::FormatDesc& desc = translate->GetFormatDesc(format);
    const GLuint previous = ActiveTexture();
    const TextureDimension previousDimension = ActiveDimension();
    BindTexture(texture, dimension);
    const GLenum target = dimension == kTexDimCUBE ? CubeFaceTarget(cubeFace) : translate->GetTextureTarget(dimension);
    const GLint internalFormat =
        (GLint)(IsGfxLevelES2(CapsGLES().featureLevel) ? desc.externalFormat : desc.internalFormat);
    if (desc.flags & gl::kFormatCompressed)
    {
        if (dimension == kTexDim3D)
            glCompressedTexImage3D(target, level, desc.internalFormat, width, height, depth, 0, imageSize, data);
        else
            glCompressedTexImage2D(target, level, desc.internalFormat, width, height, 0, imageSize, data);
    }
    else if (dimension == kTexDim3D)
        glTexImage3D(target, level, internalFormat, width, height, depth, 0, desc.externalFormat, desc.type, data);
    else
        glTexImage2D(target, level, internalFormat, width, height, 0, desc.externalFormat, desc.type, data);
    BindTexture(previous, previousDimension);
}

void ApiGLES::TextureSubImage(GLuint texture, TextureDimension dimension, int cubeFace, gl::TexFormat format,
                              int level, int x, int y, int z, int width, int height, int depth, GLsizei imageSize,
                              const void* data)
{
    const gl::FormatDesc& desc = translate->GetFormatDesc(format);
    const GLuint previous = ActiveTexture();
    const TextureDimension previousDimension = ActiveDimension();
    BindTexture(texture, dimension);
    const GLenum target = dimension == kTexDimCUBE ? CubeFaceTarget(cubeFace) : translate->GetTextureTarget(dimension);
    if (desc.flags & gl::kFormatCompressed)
    {
        if (dimension == kTexDim3D)
            glCompressedTexSubImage3D(target, level, x, y, z, width, height, depth, desc.internalFormat, imageSize,
                                      data);
        else
            glCompressedTexSubImage2D(target, level, x, y, width, height, desc.internalFormat, imageSize, data);
    }
    else if (dimension == kTexDim3D)
        glTexSubImage3D(target, level, x, y, z, width, height, depth, desc.externalFormat, desc.type, data);
    else
        glTexSubImage2D(target, level, x, y, width, height, desc.externalFormat, desc.type, data);
    BindTexture(previous, previousDimension);
}

void ApiGLES::GenerateMipmap(GLuint texture, TextureDimension dimension)
{
    const GLuint previous = ActiveTexture();
    const TextureDimension previousDimension = ActiveDimension();
    BindTexture(texture, dimension);
    glGenerateMipmap(translate->GetTextureTarget(dimension));
    BindTexture(previous, previousDimension);
}

GLuint ApiGLES::CreateSampler(TextureFilterMode filter, TextureWrapMode wrap, int aniso)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    const GLint glWrap = (GLint)translate->Wrap(wrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, glWrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, glWrap);
    if (caps.has3DTextures)
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, glWrap);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, (GLint)translate->FilterMag(filter));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, (GLint)translate->FilterMin(filter, false));
    if (aniso > 0 && caps.hasAnisoFilter)
        glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(aniso, caps.maxAnisoLevel));
    return sampler;
}

void ApiGLES::DeleteSampler(GLuint& sampler)
{
    const bool named = sampler != 0 && sampler != kUnknown;
    for (int unit = 0; named && unit < kMaxTextureUnits; ++unit)
        if (samplerBinding[unit] == sampler)
            BindSampler(unit, 0);
    glDeleteSamplers(1, &sampler);
    sampler = kUnknown;
}

void ApiGLES::BindSampler(int unit, GLuint sampler)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    if (cacheValid && samplerBinding[unit] == sampler)
        return;
    samplerBinding[unit] = sampler;
    glBindSampler((GLuint)unit, sampler);
}

// [SECTION] Buffers
void ApiGLES::BindBuffer(gl::BufferTarget target, GLuint buffer)
{
    if (target < 0 || target >= gl::kBufferTargetSingleCount)
        return;
    if (cacheValid && bufferBinding[target] == buffer)
        return;
    bufferBinding[target] = buffer;
    if (target == gl::kElementArrayBuffer && g_DeviceStateGLES)
        g_DeviceStateGLES->transformDirtyFlags |= 7;
    glBindBuffer(translate->GetBufferTarget(target), buffer);
}

GLenum ApiGLES::BindMemoryBuffer(GLuint buffer, gl::BufferTarget target)
{
    const GraphicsCapsGLES& g = CapsGLES();
    if (!g.bindToRequestedTarget)
        target = (gl::BufferTarget)g.uploadBufferTarget;
    BindBuffer(target, buffer);
    return translate->GetBufferTarget(target);
}

void ApiGLES::UnbindMemoryBuffer(gl::BufferTarget target) { BindMemoryBuffer(0, target); }

void ApiGLES::BindElementArrayBuffer(GLuint buffer) { BindBuffer(gl::kElementArrayBuffer, buffer); }

void ApiGLES::BindDrawIndirectBuffer(GLuint buffer) { BindBuffer(gl::kDrawIndirectBuffer, buffer); }

void ApiGLES::BindIndexedBuffer(gl::BufferTarget target, GLuint* cache, int count, int index, GLuint buffer)
{
    if (index < 0 || index >= count)
        return;
    if (cacheValid && cache[index] == buffer)
        return;
    cache[index] = buffer;
    glBindBufferBase(translate->GetBufferTarget(target), (GLuint)index, buffer);
}

void ApiGLES::BindUniformBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(gl::kUniformBuffer, uniformBufferBinding, kMaxUniformBufferBindings, index, buffer);
}

void ApiGLES::BindTransformFeedbackBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(gl::kTransformFeedbackBuffer, transformFeedbackBufferBinding,
                      kMaxTransformFeedbackBufferBindings, index, buffer);
}

void ApiGLES::BindShaderStorageBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(gl::kShaderStorageBuffer, shaderStorageBufferBinding, kMaxShaderStorageBufferBindings, index,
                      buffer);
}

void ApiGLES::BindAtomicCounterBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(gl::kAtomicCounterBuffer, atomicCounterBufferBinding, kMaxAtomicCounterBufferBindings, index,
                      buffer);
}

GLuint ApiGLES::CreateBuffer(gl::BufferTarget target, GLsizeiptr size, const void* data, GLenum usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBufferData(BindMemoryBuffer(buffer, target), size, data, usage);
    return buffer;
}

void ApiGLES::DeleteBuffer(GLuint& buffer)
{
    // An already deleted handle (-1) matches the cache's "unknown" entries: nothing to unbind.
    const bool named = buffer != 0 && buffer != kUnknown;
    for (int target = 0; named && target < gl::kBufferTargetSingleCount; ++target)
        if (bufferBinding[target] == buffer)
        {
            if (target == gl::kElementArrayBuffer && g_DeviceStateGLES)
                g_DeviceStateGLES->transformDirtyFlags |= 7;
            glBindBuffer(translate->GetBufferTarget((gl::BufferTarget)target), 0);
            bufferBinding[target] = 0;
        }
    auto unbindIndexed = [&](gl::BufferTarget target, GLuint* cache, int count) {
        for (int i = 0; named && i < count; ++i)
            if (cache[i] == buffer)
            {
                glBindBufferBase(translate->GetBufferTarget(target), (GLuint)i, 0);
                cache[i] = 0;
            }
    };
    unbindIndexed(gl::kUniformBuffer, uniformBufferBinding, kMaxUniformBufferBindings);
    unbindIndexed(gl::kTransformFeedbackBuffer, transformFeedbackBufferBinding, kMaxTransformFeedbackBufferBindings);
    unbindIndexed(gl::kShaderStorageBuffer, shaderStorageBufferBinding, kMaxShaderStorageBufferBindings);
    unbindIndexed(gl::kAtomicCounterBuffer, atomicCounterBufferBinding, kMaxAtomicCounterBufferBindings);
    // GL drops the buffer from the bound vertex array's attributes; a later buffer may get its name.
    for (VertexAttrib& attrib : vertexAttribs)
        if (named && attrib.buffer == buffer)
            attrib = VertexAttrib{nullptr, 0, kUnknown, 0};
    glDeleteBuffers(1, &buffer);
    buffer = kUnknown;
}

void ApiGLES::RecreateBuffer(GLuint buffer, gl::BufferTarget target, GLsizeiptr size, const void* data, GLenum usage)
{
    glBufferData(BindMemoryBuffer(buffer, target), size, data, usage);
}

void ApiGLES::UploadBufferSubData(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr size,
                                  const void* data)
{
    glBufferSubData(BindMemoryBuffer(buffer, target), offset, size, data);
}

void* ApiGLES::MapBuffer(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr length,
                         GLbitfield access)
{
    return glMapBufferRange(BindMemoryBuffer(buffer, target), offset, length, access);
}

void ApiGLES::UnmapBuffer(GLuint buffer, gl::BufferTarget target) { glUnmapBuffer(BindMemoryBuffer(buffer, target)); }

void ApiGLES::FlushBuffer(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr length)
{
    glFlushMappedBufferRange(BindMemoryBuffer(buffer, target), offset, length);
}

void ApiGLES::CopyBufferSubData(GLuint src, GLuint dst, GLintptr srcOffset, GLintptr dstOffset, GLsizeiptr size)
{
    const GLenum dstTarget = BindMemoryBuffer(dst, gl::kCopyWriteBuffer);
    BindBuffer(gl::kCopyReadBuffer, src);
    glCopyBufferSubData(GL_COPY_READ_BUFFER, dstTarget, srcOffset, dstOffset, size);
}

void ApiGLES::ClearBuffer(GLuint buffer, gl::BufferTarget target)
{
    const GLuint zero = 0;
    // An integer internal format takes integer source data.
    glClearBufferData(BindMemoryBuffer(buffer, target), GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
}

void ApiGLES::ClearBufferSubData(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr size)
{
    const GraphicsCapsGLES& g = CapsGLES();
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    if (g.hasClearBufferData)
    {
        const GLuint zero = 0;
        glClearBufferSubData(glTarget, GL_R32UI, offset, size, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
        return;
    }
    if (!g.hasMapBufferRange)
        return;
    // Whole words only: an invalidated range must be written completely.
    const GLsizeiptr words = size / 4;
    if (words <= 0)
        return;
    if (void* mapped = glMapBufferRange(glTarget, offset, words * 4, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT))
    {
        memset(mapped, 0, (size_t)words * 4);
        glUnmapBuffer(glTarget);
    }
}

// [SECTION] Vertex input
GLuint ApiGLES::CreateVertexArray()
{
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    return vertexArray;
}

void ApiGLES::DeleteVertexArray(GLuint& vertexArray)
{
    if (boundVertexArray == vertexArray)
        boundVertexArray = 0; // GL falls back to no vertex array
    glDeleteVertexArrays(1, &vertexArray);
    vertexArray = 0;
}

void ApiGLES::BindVertexArray(GLuint vertexArray)
{
    if (cacheValid && boundVertexArray == vertexArray)
        return;
    boundVertexArray = vertexArray;
    glBindVertexArray(vertexArray);
}

bool ApiGLES::IsVertexArray(GLuint vertexArray) { return glIsVertexArray(vertexArray) == GL_TRUE; }

void ApiGLES::EnableVertexArrayAttrib(GLuint index, GLuint buffer, gl::VertexArrayAttribKind kind, GLint size,
                                      int channelFormat, GLsizei stride, const void* pointer)
{
    if (index >= (GLuint)kMaxVertexAttribs || size < 1 || size > 4 || channelFormat < 0 ||
        channelFormat >= gl::kVertexFormatCount)
        return;
    if (!cacheValid || !(enabledVertexAttribMask & (1u << index)))
    {
        enabledVertexAttribMask |= 1u << index;
        glEnableVertexAttribArray(index);
    }
    static const uint32_t kTypeBits[gl::kVertexFormatCount] = {0x00, 0x10, 0x30, 0x20, 0x40};
    const uint32_t descriptor = ((uint32_t)kind & 3) | (uint32_t)(size - 1) * 4 | kTypeBits[channelFormat];
    VertexAttrib& cached = vertexAttribs[index];
    if (cacheValid && cached.pointer == pointer && cached.stride == stride && cached.buffer == buffer &&
        cached.descriptor == descriptor)
        return;
    cached = VertexAttrib{pointer, stride, buffer, descriptor};
    BindBuffer(gl::kArrayBuffer, buffer);
    const GLenum type = translate->VertexType(channelFormat);
    switch (kind)
    {
    case gl::kVertexArrayAttribInteger: glVertexAttribIPointer(index, size, type, stride, pointer); break;
    case gl::kVertexArrayAttribNormalized: glVertexAttribPointer(index, size, type, GL_TRUE, stride, pointer); break;
    case gl::kVertexArrayAttribDouble: // no double-precision attributes on ES; read as floats
    default: glVertexAttribPointer(index, size, type, GL_FALSE, stride, pointer); break;
    }
}

void ApiGLES::DisableVertexArrayAttrib(GLuint index)
{
    if (index >= (GLuint)kMaxVertexAttribs)
        return;
    if (cacheValid && !(enabledVertexAttribMask & (1u << index)))
        return;
    enabledVertexAttribMask &= ~(1u << index);
    glDisableVertexAttribArray(index);
}

void ApiGLES::SetPatchVertices(int count)
{
    if (cacheValid && patchVertices == count)
        return;
    patchVertices = count;
    if (glPatchParameteri)
        glPatchParameteri(GL_PATCH_VERTICES, count);
}

// [SECTION] Fixed-function state
void ApiGLES::Enable(gl::EnabledCap cap)
{
    if (cap < 0 || cap >= gl::kEnabledCapCount)
        return;
    const uint64_t bit = 1ull << cap;
    if (cacheValid && (enabledCaps & bit))
        return;
    enabledCaps |= bit;
    glEnable(translate->Enable(cap));
}

void ApiGLES::Disable(gl::EnabledCap cap)
{
    if (cap < 0 || cap >= gl::kEnabledCapCount)
        return;
    const uint64_t bit = 1ull << cap;
    if (cacheValid && !(enabledCaps & bit))
        return;
    enabledCaps &= ~bit;
    glDisable(translate->Enable(cap));
}

void ApiGLES::ApplyStencilFace(GLenum face, const GfxStencilFace& state, int ref, uint8_t readMask)
{
    glStencilFuncSeparate(face, translate->Func(state.compare), ref, readMask);
    glStencilOpSeparate(face, translate->StencilOperation(state.fail), translate->StencilOperation(state.depthFail),
                        translate->StencilOperation(state.pass));
}

void ApiGLES::BindStencilState(const GfxStencilState* state, int ref)
{
    if (!state || (stencilState == state && stencilRef == ref))
        return;
    stencilState = state;
    stencilRef = ref;
    if (state->enabled)
        Enable(gl::kStencilTest);
    else
        Disable(gl::kStencilTest);
    if (GetGraphicsCaps().hasTwoSidedStencil)
    {
        ApplyStencilFace(GL_FRONT, state->front, ref, state->readMask);
        ApplyStencilFace(GL_BACK, state->back, ref, state->readMask);
    }
    else
    {
        glStencilFunc(translate->Func(state->front.compare), ref, state->readMask);
        glStencilOp(translate->StencilOperation(state->front.fail), translate->StencilOperation(state->front.depthFail),
                    translate->StencilOperation(state->front.pass));
    }
    glStencilMask(state->writeMask);
}

void ApiGLES::SetPolygonMode(bool wire)
{
    if (!CapsGLES().hasPolygonMode)
        return;
    if (cacheValid && wireframe == wire)
        return;
    wireframe = wire;
    if (wire)
    {
        Enable(gl::kPolygonOffsetLine);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        Disable(gl::kPolygonOffsetLine);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void ApiGLES::SetCullMode(CullMode mode)
{
    if (mode != kCullOff && mode != kCullFront && mode != kCullBack)
        return;
    if (cacheValid && cullMode == mode)
        return;
    cullMode = mode;
    if (mode == kCullOff)
    {
        Disable(gl::kCullFace);
        return;
    }
    glCullFace(mode == kCullFront ? GL_FRONT : GL_BACK);
    Enable(gl::kCullFace);
}

// [SECTION] Labels
void ApiGLES::DebugLabel(gl::ObjectType type, GLuint name, GLsizei length, const char* text)
{
    if (!CapsGLES().hasDebugLabel || !glLabelObjectEXT)
        return;
    glLabelObjectEXT(translate->ObjectType(type), name, length, text);
}

void ApiGLES::GetDebugLabel(gl::ObjectType type, GLuint name, GLsizei bufferSize, GLsizei* length, char* text)
{
    if (!CapsGLES().hasDebugLabel || !glGetObjectLabelEXT)
        return;
    glGetObjectLabelEXT(translate->ObjectType(type), name, bufferSize, length, text);
}
