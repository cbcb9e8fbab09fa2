#pragma once
// The OpenGL ES device's view of the shell's contexts: the data context chosen with the API and
// the main display's rendering context. An EAGL context is never lost.

class EAGLContext;
namespace gles
{
struct BlitFramebufferDrawQuad;
}

namespace ContextGLES
{
// Stores the data context, has the shell make the main display's record and makes its context
// current. The requested major version is not used: the shell chose the API. False without a
// data context.
bool Create(int version);
bool IsValid();
// Releases the blit quad's GL objects.
void Destroy();
// The context's blit quad, made on first use (opaque, no colour-space conversion).
const gles::BlitFramebufferDrawQuad& GetBlitFramebuffer();
// Writes false to skipFrame and returns true.
bool HandleInvalidState(bool* skipFrame);
// Fetches the main display's context when none is stored, makes it current; true.
bool Acquire();
// Clears the current context.
void Release();
// The shell's present callback, which presents every display; params is the frame's statistics
// record when the device presents.
void Present(const void* params = nullptr);
EAGLContext* GetDataContext();
EAGLContext* GetRenderingContext();
void ResetForTests();
}

EAGLContext* KorvoGetDataContextGLES();

namespace gl
{
EAGLContext* GetCurrentContext();
}
