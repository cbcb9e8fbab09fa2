#include "Platform/EAGL/EAGL.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

const char* const kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";
const char* const kEAGLColorFormatRGB565 = "EAGLColorFormatRGB565";

namespace
{
int s_LiveContexts = 0, s_LiveSharegroups = 0, s_LiveLayers = 0;
thread_local EAGLContext* t_Current = nullptr;
// Layers are made on the main thread; their storage is given and shown where a context is current
// (with a render thread, on that thread).
std::mutex s_LayersLock;
std::vector<CAEAGLLayer*> s_Layers;

struct EGLState
{
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string failure;
};

// The surfaceless display, initialised once and kept for the process: contexts of any thread
// may outlive any one user.
const EGLState& GetEGL()
{
    static EGLState s_State;
    static std::once_flag s_Once;
    std::call_once(s_Once, [] {
#if defined(__SANITIZE_ADDRESS__)
        // The software driver starts one worker per core for every context and joins them when the
        // context goes; the leak checker's end-of-process scan has been seen to crash after
        // hundreds of such threads. Sanitizer builds cap the workers unless told otherwise.
        setenv("LP_NUM_THREADS", "2", 0);
#endif
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!clientExtensions || !strstr(clientExtensions, "EGL_MESA_platform_surfaceless"))
        {
            s_State.failure = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
            return;
        }
        auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
        if (!getPlatformDisplay)
        {
            s_State.failure = "eglGetPlatformDisplayEXT is missing";
            return;
        }
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        {
            std::ostringstream text;
            text << "eglInitialize failed on the surfaceless platform (EGL error 0x" << std::hex << eglGetError()
                 << ")";
            s_State.failure = text.str();
            return;
        }
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        if (!extensions || !strstr(extensions, "EGL_KHR_no_config_context") ||
            !strstr(extensions, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_ES_API))
        {
            s_State.failure = "EGL lacks configless or surfaceless OpenGL ES contexts";
            eglTerminate(display);
            return;
        }
        s_State.display = display;
    });
    return s_State;
}

// The GL name bound to GL_RENDERBUFFER in the current context.
GLuint BoundRenderbuffer()
{
    GLint name = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &name);
    return (GLuint)name;
}

}

bool EAGLIsAvailable(std::string* reason)
{
    const EGLState& egl = GetEGL();
    if (reason)
        *reason = egl.failure;
    return egl.display != EGL_NO_DISPLAY;
}

// [SECTION] Share groups
EAGLSharegroup::EAGLSharegroup() { ++s_LiveSharegroups; }
EAGLSharegroup::~EAGLSharegroup() { --s_LiveSharegroups; }
int EAGLSharegroup::LiveCount() { return s_LiveSharegroups; }

// [SECTION] Contexts
EAGLContext* EAGLContext::Create(EAGLRenderingAPI api, EAGLSharegroup* sharegroup)
{
    if (api != kEAGLRenderingAPIOpenGLES2 && api != kEAGLRenderingAPIOpenGLES3)
    {
        ErrorString(Format("EAGLContext: unsupported rendering API %d", (int)api));
        return nullptr;
    }
    std::string reason;
    if (!EAGLIsAvailable(&reason))
    {
        ErrorString(Format("EAGLContext: no OpenGL ES: %s", reason.c_str()));
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, (EGLint)api, EGL_NONE};
    const EGLContext share = sharegroup && sharegroup->m_ShareContext ? (EGLContext)sharegroup->m_ShareContext
                                                                      : EGL_NO_CONTEXT;
    EGLContext native = eglCreateContext(GetEGL().display, EGL_NO_CONFIG_KHR, share, attributes);
    if (native == EGL_NO_CONTEXT)
    {
        ErrorString(Format("EAGLContext: eglCreateContext failed (EGL error 0x%x)", (unsigned)eglGetError()));
        return nullptr;
    }
    EAGLContext* context = new EAGLContext();
    ++s_LiveContexts;
    context->m_API = api;
    context->m_Context = native;
    if (sharegroup)
        sharegroup->Retain();
    else
        sharegroup = new EAGLSharegroup();
    context->m_Sharegroup = sharegroup;
    if (!sharegroup->m_ShareContext)
        sharegroup->m_ShareContext = native;
    ++sharegroup->m_Contexts;

    // The extension list is read once, with the context briefly current.
    EGLContext previous = eglGetCurrentContext();
    EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
    if (eglMakeCurrent(GetEGL().display, EGL_NO_SURFACE, EGL_NO_SURFACE, native))
    {
        if (const char* list = (const char*)glGetString(GL_EXTENSIONS))
        {
            std::istringstream words(list);
            for (std::string word; words >> word;)
                context->m_Extensions.push_back(word);
            std::sort(context->m_Extensions.begin(), context->m_Extensions.end());
        }
        eglMakeCurrent(GetEGL().display, draw, read, previous);
    }
    return context;
}

EAGLContext::~EAGLContext()
{
    --s_LiveContexts;
    if (eglGetCurrentContext() == (EGLContext)m_Context)
        eglMakeCurrent(GetEGL().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(GetEGL().display, (EGLContext)m_Context);
    // A destroyed context can no longer seed the group; once the last one goes the names go too.
    if (--m_Sharegroup->m_Contexts == 0 || m_Sharegroup->m_ShareContext == m_Context)
        m_Sharegroup->m_ShareContext = nullptr;
    std::lock_guard<std::mutex> lock(s_LayersLock);
    if (m_Sharegroup->m_Contexts == 0)
        for (CAEAGLLayer* layer : s_Layers)
            if (layer->m_Renderbuffer && layer->m_Sharegroup == m_Sharegroup)
                layer->m_Renderbuffer = 0, layer->m_Sharegroup = nullptr;
    m_Sharegroup->Release();
}

int EAGLContext::LiveCount() { return s_LiveContexts; }

bool EAGLContext::HasExtension(const char* name) const
{
    return name && std::binary_search(m_Extensions.begin(), m_Extensions.end(), std::string(name));
}

bool EAGLContext::SetCurrentContext(EAGLContext* context)
{
    if (context == t_Current)
        return true;
    const EGLState& egl = GetEGL();
    if (egl.display == EGL_NO_DISPLAY)
        return context == nullptr;
    if (!eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE,
                        context ? (EGLContext)context->m_Context : EGL_NO_CONTEXT))
    {
        ErrorString(Format("EAGLContext: eglMakeCurrent failed (EGL error 0x%x)", (unsigned)eglGetError()));
        return false;
    }
    EAGLContext* previous = t_Current;
    t_Current = RetainObject(context);
    ReleaseObject(previous);
    return true;
}

EAGLContext* EAGLContext::CurrentContext() { return t_Current; }

bool EAGLContext::RenderbufferStorageFromDrawable(unsigned target, CAEAGLLayer* layer)
{
    if (t_Current != this || target != GL_RENDERBUFFER)
        return false;
    const GLuint renderbuffer = BoundRenderbuffer();
    if (renderbuffer == 0)
        return false;
    std::lock_guard<std::mutex> lock(s_LayersLock);
    // Whichever layer backed this renderbuffer gives it up.
    for (CAEAGLLayer* other : s_Layers)
        if (other->m_Renderbuffer == renderbuffer && other->m_Sharegroup == m_Sharegroup)
            other->m_Renderbuffer = 0, other->m_Sharegroup = nullptr;
    if (!layer)
    {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 0, 0);
        return true;
    }
    GLenum format;
    if (layer->colorFormat == kEAGLColorFormatRGBA8)
        format = GL_RGBA8;
    else if (layer->colorFormat == kEAGLColorFormatRGB565)
        format = GL_RGB565;
    else
        return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    const int width = layer->PixelWidth(), height = layer->PixelHeight();
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
        return false;
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    if (glGetError() != GL_NO_ERROR)
        return false;
    // A layer backs one renderbuffer at a time.
    if (layer->m_Renderbuffer && layer->m_Renderbuffer != renderbuffer)
        layer->m_Presents = 0;
    layer->m_Renderbuffer = renderbuffer;
    layer->m_Sharegroup = m_Sharegroup;
    return true;
}

bool EAGLContext::PresentRenderbuffer(unsigned target)
{
    if (t_Current != this || target != GL_RENDERBUFFER)
        return false;
    const GLuint renderbuffer = BoundRenderbuffer();
    std::lock_guard<std::mutex> lock(s_LayersLock);
    for (CAEAGLLayer* layer : s_Layers)
        if (renderbuffer && layer->m_Renderbuffer == renderbuffer && layer->m_Sharegroup == m_Sharegroup)
        {
            glFlush();
            ++layer->m_Presents;
            return true;
        }
    return false;
}

// [SECTION] Layers
CAEAGLLayer::CAEAGLLayer()
{
    std::lock_guard<std::mutex> lock(s_LayersLock);
    ++s_LiveLayers;
    s_Layers.push_back(this);
}

CAEAGLLayer::~CAEAGLLayer()
{
    std::lock_guard<std::mutex> lock(s_LayersLock);
    --s_LiveLayers;
    s_Layers.erase(std::remove(s_Layers.begin(), s_Layers.end(), this), s_Layers.end());
}

int CAEAGLLayer::LiveCount() { return s_LiveLayers; }
int CAEAGLLayer::PixelWidth() const { return (int)std::lround(boundsWidth * contentsScale); }
int CAEAGLLayer::PixelHeight() const { return (int)std::lround(boundsHeight * contentsScale); }

bool CAEAGLLayer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const
{
    EAGLContext* current = EAGLContext::CurrentContext();
    if (!m_Renderbuffer || !current || current->sharegroup() != m_Sharegroup)
        return false;
    GLint previousRead = 0, previousRenderbuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
    rgba.assign((size_t)width * (size_t)height * 4, 0);
    const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)previousRead);
    glDeleteFramebuffers(1, &framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, (GLuint)previousRenderbuffer);
    return complete;
}
