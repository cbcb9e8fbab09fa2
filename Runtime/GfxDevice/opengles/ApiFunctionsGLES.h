#pragma once
// The GL entry points ApiGLES resolves, one X(return type, slot name, parameter types) each.
// Slots whose functions also exist under suffixed names (OES, EXT, KHR, ...) are listed once under
// the unsuffixed name; Load fills them from whichever name the driver provides.

#include "Runtime/GfxDevice/opengles/IncludesGLES.h"

// The names looked up unconditionally, in lookup order.
#define KORVO_GLES_CORE_FUNCTIONS(X)                                                                                   \
    X(void, glActiveTexture, (GLenum))                                                                                 \
    X(void, glAttachShader, (GLuint, GLuint))                                                                          \
    X(void, glBindAttribLocation, (GLuint, GLuint, const GLchar*))                                                     \
    X(void, glBindBuffer, (GLenum, GLuint))                                                                            \
    X(void, glBindFramebuffer, (GLenum, GLuint))                                                                       \
    X(void, glBindRenderbuffer, (GLenum, GLuint))                                                                      \
    X(void, glBindTexture, (GLenum, GLuint))                                                                           \
    X(void, glBlendEquation, (GLenum))                                                                                 \
    X(void, glBlendEquationSeparate, (GLenum, GLenum))                                                                 \
    X(void, glBlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum))                                                     \
    X(void, glBufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                                   \
    X(void, glBufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))                                              \
    X(GLenum, glCheckFramebufferStatus, (GLenum))                                                                      \
    X(void, glClear, (GLbitfield))                                                                                     \
    X(void, glClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                                        \
    X(void, glClearDepthf, (GLfloat))                                                                                  \
    X(void, glClearStencil, (GLint))                                                                                   \
    X(void, glColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                                                 \
    X(void, glCompileShader, (GLuint))                                                                                 \
    X(void, glCompressedTexImage2D, (GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*))            \
    X(void, glCompressedTexSubImage2D, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei, const void*))  \
    X(void, glCopyTexImage2D, (GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint))                          \
    X(void, glCopyTexSubImage2D, (GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei))                        \
    X(GLuint, glCreateProgram, ())                                                                                     \
    X(GLuint, glCreateShader, (GLenum))                                                                                \
    X(void, glCullFace, (GLenum))                                                                                      \
    X(void, glDeleteBuffers, (GLsizei, const GLuint*))                                                                 \
    X(void, glDeleteFramebuffers, (GLsizei, const GLuint*))                                                            \
    X(void, glDeleteProgram, (GLuint))                                                                                 \
    X(void, glDeleteRenderbuffers, (GLsizei, const GLuint*))                                                           \
    X(void, glDeleteShader, (GLuint))                                                                                  \
    X(void, glDeleteTextures, (GLsizei, const GLuint*))                                                                \
    X(void, glDepthFunc, (GLenum))                                                                                     \
    X(void, glDepthMask, (GLboolean))                                                                                  \
    X(void, glDisable, (GLenum))                                                                                       \
    X(void, glDisableVertexAttribArray, (GLuint))                                                                      \
    X(void, glDrawArrays, (GLenum, GLint, GLsizei))                                                                    \
    X(void, glDrawElements, (GLenum, GLsizei, GLenum, const void*))                                                    \
    X(GLboolean, glIsEnabled, (GLenum))                                                                                \
    X(void, glEnable, (GLenum))                                                                                        \
    X(void, glEnableVertexAttribArray, (GLuint))                                                                       \
    X(void, glFinish, ())                                                                                              \
    X(void, glFlush, ())                                                                                               \
    X(void, glFramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                                               \
    X(void, glFramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                                           \
    X(void, glFrontFace, (GLenum))                                                                                     \
    X(void, glGenBuffers, (GLsizei, GLuint*))                                                                          \
    X(void, glGenerateMipmap, (GLenum))                                                                                \
    X(void, glGenFramebuffers, (GLsizei, GLuint*))                                                                     \
    X(void, glGenRenderbuffers, (GLsizei, GLuint*))                                                                    \
    X(void, glGenTextures, (GLsizei, GLuint*))                                                                         \
    X(void, glGetActiveAttrib, (GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*))                          \
    X(void, glGetActiveUniform, (GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*))                         \
    X(GLint, glGetAttribLocation, (GLuint, const GLchar*))                                                             \
    X(GLenum, glGetError, ())                                                                                          \
    X(void, glGetFramebufferAttachmentParameteriv, (GLenum, GLenum, GLenum, GLint*))                                   \
    X(void, glGetIntegerv, (GLenum, GLint*))                                                                           \
    X(void, glGetProgramiv, (GLuint, GLenum, GLint*))                                                                  \
    X(void, glGetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                                 \
    X(void, glValidateProgram, (GLuint))                                                                               \
    X(void, glGetShaderiv, (GLuint, GLenum, GLint*))                                                                   \
    X(void, glGetShaderSource, (GLuint, GLsizei, GLsizei*, GLchar*))                                                   \
    X(void, glGetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                                  \
    X(void, glGetShaderPrecisionFormat, (GLenum, GLenum, GLint*, GLint*))                                              \
    X(const GLubyte*, glGetString, (GLenum))                                                                           \
    X(void, glGetTexParameteriv, (GLenum, GLenum, GLint*))                                                             \
    X(void, glGetUniformiv, (GLuint, GLint, GLint*))                                                                   \
    X(GLint, glGetUniformLocation, (GLuint, const GLchar*))                                                            \
    X(void, glGetVertexAttribfv, (GLuint, GLenum, GLfloat*))                                                           \
    X(void, glGetVertexAttribiv, (GLuint, GLenum, GLint*))                                                             \
    X(void, glGetVertexAttribPointerv, (GLuint, GLenum, void**))                                                       \
    X(void, glLinkProgram, (GLuint))                                                                                   \
    X(void, glPixelStorei, (GLenum, GLint))                                                                            \
    X(void, glPolygonOffset, (GLfloat, GLfloat))                                                                       \
    X(void, glReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                                     \
    X(void, glRenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))                                                 \
    X(void, glScissor, (GLint, GLint, GLsizei, GLsizei))                                                               \
    X(void, glShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                                     \
    X(void, glStencilFunc, (GLenum, GLint, GLuint))                                                                    \
    X(void, glStencilFuncSeparate, (GLenum, GLenum, GLint, GLuint))                                                    \
    X(void, glStencilMask, (GLuint))                                                                                   \
    X(void, glStencilOp, (GLenum, GLenum, GLenum))                                                                     \
    X(void, glStencilOpSeparate, (GLenum, GLenum, GLenum, GLenum))                                                     \
    X(void, glTexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))                \
    X(void, glTexParameterf, (GLenum, GLenum, GLfloat))                                                                \
    X(void, glTexParameteri, (GLenum, GLenum, GLint))                                                                  \
    X(void, glTexParameteriv, (GLenum, GLenum, const GLint*))                                                          \
    X(void, glTexSubImage2D, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))             \
    X(void, glUniform1fv, (GLint, GLsizei, const GLfloat*))                                                            \
    X(void, glUniform1i, (GLint, GLint))                                                                               \
    X(void, glUniform1iv, (GLint, GLsizei, const GLint*))                                                              \
    X(void, glUniform2fv, (GLint, GLsizei, const GLfloat*))                                                            \
    X(void, glUniform2iv, (GLint, GLsizei, const GLint*))                                                              \
    X(void, glUniform3fv, (GLint, GLsizei, const GLfloat*))                                                            \
    X(void, glUniform3iv, (GLint, GLsizei, const GLint*))                                                              \
    X(void, glUniform4fv, (GLint, GLsizei, const GLfloat*))                                                            \
    X(void, glUniform4iv, (GLint, GLsizei, const GLint*))                                                              \
    X(void, glUniformMatrix3fv, (GLint, GLsizei, GLboolean, const GLfloat*))                                           \
    X(void, glUniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                                           \
    X(void, glUseProgram, (GLuint))                                                                                    \
    X(void, glVertexAttrib4f, (GLuint, GLfloat, GLfloat, GLfloat, GLfloat))                                            \
    X(void, glVertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                           \
    X(void, glViewport, (GLint, GLint, GLsizei, GLsizei))                                                              \
    X(void, glGenQueries, (GLsizei, GLuint*))                                                                          \
    X(void, glDeleteQueries, (GLsizei, const GLuint*))                                                                 \
    X(void, glBeginQuery, (GLenum, GLuint))                                                                            \
    X(void, glEndQuery, (GLenum))                                                                                      \
    X(void, glGetQueryObjectuiv, (GLuint, GLenum, GLuint*))                                                            \
    X(void, glBindVertexArray, (GLuint))                                                                               \
    X(GLboolean, glIsVertexArray, (GLuint))                                                                            \
    X(void, glDeleteVertexArrays, (GLsizei, const GLuint*))                                                            \
    X(void, glGenVertexArrays, (GLsizei, GLuint*))                                                                     \
    X(void, glBeginTransformFeedback, (GLenum))                                                                        \
    X(void, glEndTransformFeedback, ())                                                                                \
    X(void, glTransformFeedbackVaryings, (GLuint, GLsizei, const GLchar* const*, GLenum))                              \
    X(void, glBindTransformFeedback, (GLenum, GLuint))                                                                 \
    X(void, glDeleteTransformFeedbacks, (GLsizei, const GLuint*))                                                      \
    X(void, glGenTransformFeedbacks, (GLsizei, GLuint*))                                                               \
    X(void, glTexImage3D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))       \
    X(void, glTexSubImage3D,                                                                                           \
      (GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum, GLenum, const void*))                    \
    X(void, glTexStorage2D, (GLenum, GLsizei, GLenum, GLsizei, GLsizei))                                               \
    X(void, glTexStorage3D, (GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLsizei))                                      \
    X(void, glBlitFramebuffer, (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum))           \
    X(void, glRenderbufferStorageMultisample, (GLenum, GLsizei, GLenum, GLsizei, GLsizei))                             \
    X(const GLubyte*, glGetStringi, (GLenum, GLuint))                                                                  \
    X(void, glGetIntegeri_v, (GLenum, GLuint, GLint*))                                                                 \
    X(void*, glMapBufferRange, (GLenum, GLintptr, GLsizeiptr, GLbitfield))                                             \
    X(GLboolean, glUnmapBuffer, (GLenum))                                                                              \
    X(void, glFlushMappedBufferRange, (GLenum, GLintptr, GLsizeiptr))                                                  \
    X(void, glInvalidateFramebuffer, (GLenum, GLsizei, const GLenum*))                                                 \
    X(void, glDrawArraysInstanced, (GLenum, GLint, GLsizei, GLsizei))                                                  \
    X(void, glDrawElementsInstanced, (GLenum, GLsizei, GLenum, const void*, GLsizei))                                  \
    X(void, glCopyBufferSubData, (GLenum, GLenum, GLintptr, GLintptr, GLsizeiptr))                                     \
    X(void, glDrawBuffers, (GLsizei, const GLenum*))                                                                   \
    X(void, glReadBuffer, (GLenum))                                                                                    \
    X(void, glBindBufferBase, (GLenum, GLuint, GLuint))                                                                \
    X(void, glGetActiveUniformsiv, (GLuint, GLsizei, const GLuint*, GLenum, GLint*))                                   \
    X(GLuint, glGetUniformBlockIndex, (GLuint, const GLchar*))                                                         \
    X(void, glGetActiveUniformBlockiv, (GLuint, GLuint, GLenum, GLint*))                                               \
    X(void, glGetActiveUniformBlockName, (GLuint, GLuint, GLsizei, GLsizei*, GLchar*))                                 \
    X(void, glUniformBlockBinding, (GLuint, GLuint, GLuint))                                                           \
    X(void, glVertexAttribIPointer, (GLuint, GLint, GLenum, GLsizei, const void*))                                     \
    X(void, glGetProgramBinary, (GLuint, GLsizei, GLsizei*, GLenum*, void*))                                           \
    X(void, glProgramBinary, (GLuint, GLenum, const void*, GLsizei))                                                   \
    X(void, glProgramParameteri, (GLuint, GLenum, GLint))                                                              \
    X(void, glGenSamplers, (GLsizei, GLuint*))                                                                         \
    X(void, glDeleteSamplers, (GLsizei, const GLuint*))                                                                \
    X(void, glBindSampler, (GLuint, GLuint))                                                                           \
    X(void, glSamplerParameteri, (GLuint, GLenum, GLint))                                                              \
    X(void, glGetInternalformativ, (GLenum, GLenum, GLenum, GLsizei, GLint*))                                          \
    X(GLsync, glFenceSync, (GLenum, GLbitfield))                                                                       \
    X(GLenum, glClientWaitSync, (GLsync, GLbitfield, GLuint64))                                                        \
    X(void, glDeleteSync, (GLsync))                                                                                    \
    X(void, glProgramUniform1fv, (GLuint, GLint, GLsizei, const GLfloat*))                                             \
    X(void, glProgramUniform1iv, (GLuint, GLint, GLsizei, const GLint*))                                               \
    X(void, glProgramUniform2fv, (GLuint, GLint, GLsizei, const GLfloat*))                                             \
    X(void, glProgramUniform2iv, (GLuint, GLint, GLsizei, const GLint*))                                               \
    X(void, glProgramUniform3fv, (GLuint, GLint, GLsizei, const GLfloat*))                                             \
    X(void, glProgramUniform3iv, (GLuint, GLint, GLsizei, const GLint*))                                               \
    X(void, glProgramUniform4fv, (GLuint, GLint, GLsizei, const GLfloat*))                                             \
    X(void, glProgramUniform4iv, (GLuint, GLint, GLsizei, const GLint*))                                               \
    X(void, glProgramUniformMatrix2fv, (GLuint, GLint, GLsizei, GLboolean, const GLfloat*))                            \
    X(void, glProgramUniformMatrix3fv, (GLuint, GLint, GLsizei, GLboolean, const GLfloat*))                            \
    X(void, glProgramUniformMatrix4fv, (GLuint, GLint, GLsizei, GLboolean, const GLfloat*))                            \
    X(void, glProgramUniformMatrix2x3fv, (GLuint, GLint, GLsizei, GLboolean, const GLfloat*))                          \
    X(void, glProgramUniformMatrix3x2fv, (GLuint, GLint, GLsizei, GLboolean, const GLfloat*))                          \
    X(void, glProgramUniformMatrix2x4fv, (GLuint, GLint, GLsizei, GLboolean, const GLfloat*))                          \
    X(void, glProgramUniformMatrix4x2fv, (GLuint, GLint, GLsizei, GLboolean, const GLfloat*))                          \
    X(void, glProgramUniformMatrix3x4fv, (GLuint, GLint, GLsizei, GLboolean, const GLfloat*))                          \
    X(void, glProgramUniformMatrix4x3fv, (GLuint, GLint, GLsizei, GLboolean, const GLfloat*))                          \
    X(void, glProgramUniform1uiv, (GLuint, GLint, GLsizei, const GLuint*))                                             \
    X(void, glProgramUniform2uiv, (GLuint, GLint, GLsizei, const GLuint*))                                             \
    X(void, glProgramUniform3uiv, (GLuint, GLint, GLsizei, const GLuint*))                                             \
    X(void, glProgramUniform4uiv, (GLuint, GLint, GLsizei, const GLuint*))                                             \
    X(void, glBindImageTexture, (GLuint, GLuint, GLint, GLboolean, GLint, GLenum, GLenum))                             \
    X(void, glDispatchCompute, (GLuint, GLuint, GLuint))                                                               \
    X(void, glGetProgramInterfaceiv, (GLuint, GLenum, GLenum, GLint*))                                                 \
    X(void, glGetProgramResourceName, (GLuint, GLenum, GLuint, GLsizei, GLsizei*, GLchar*))                            \
    X(void, glGetProgramResourceiv, (GLuint, GLenum, GLuint, GLsizei, const GLenum*, GLsizei, GLsizei*, GLint*))       \
    X(void, glDrawArraysIndirect, (GLenum, const void*))                                                               \
    X(void, glMemoryBarrier, (GLbitfield))                                                                             \
    X(void, glTexStorage2DMultisample, (GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLboolean))                         \
    X(void, glQueryCounter, (GLuint, GLenum))                                                                          \
    X(void, glGetQueryObjectui64v, (GLuint, GLenum, GLuint64*))                                                        \
    X(void, glDrawBuffer, (GLenum))                                                                                    \
    X(void, glPolygonMode, (GLenum, GLenum))                                                                           \
    X(void, glClearDepth, (double))                                                                                    \
    X(void, glDrawElementsBaseVertex, (GLenum, GLsizei, GLenum, const void*, GLint))                                   \
    X(void, glDrawElementsInstancedBaseVertex, (GLenum, GLsizei, GLenum, const void*, GLsizei, GLint))                 \
    X(void, glClearBufferData, (GLenum, GLenum, GLenum, GLenum, const void*))                                          \
    X(void, glClearBufferSubData, (GLenum, GLenum, GLintptr, GLsizeiptr, GLenum, GLenum, const void*))

// Slots filled only from the fallback and extension names.
#define KORVO_GLES_EXTRA_FUNCTIONS(X)                                                                                  \
    X(void, glPatchParameteri, (GLenum, GLint))                                                                        \
    X(void, glPatchParameterfv, (GLenum, const GLfloat*))                                                              \
    X(void, glBufferStorage, (GLenum, GLsizeiptr, const void*, GLbitfield))                                            \
    X(void, glFramebufferTexture2DMultisample, (GLenum, GLenum, GLenum, GLuint, GLint, GLsizei))                       \
    X(void, glResolveMultisampleFramebufferAPPLE, ())                                                                  \
    X(void, glDebugMessageControl, (GLenum, GLenum, GLenum, GLsizei, const GLuint*, GLboolean))                        \
    X(void, glDebugMessageCallback, (GLDEBUGPROC, const void*))                                                        \
    X(void, glDebugMessageInsert, (GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar*))                            \
    X(void, glObjectLabel, (GLenum, GLuint, GLsizei, const GLchar*))                                                   \
    X(void, glGetObjectLabel, (GLenum, GLuint, GLsizei, GLsizei*, GLchar*))                                            \
    X(void, glPushDebugGroup, (GLenum, GLuint, GLsizei, const GLchar*))                                                \
    X(void, glPopDebugGroup, ())                                                                                       \
    X(void, glPushGroupMarkerEXT, (GLsizei, const GLchar*))                                                            \
    X(void, glPopGroupMarkerEXT, ())                                                                                   \
    X(void, glLabelObjectEXT, (GLenum, GLuint, GLsizei, const GLchar*))                                                \
    X(void, glGetObjectLabelEXT, (GLenum, GLuint, GLsizei, GLsizei*, GLchar*))                                         \
    X(void*, glMapBuffer, (GLenum, GLenum))                                                                            \
    X(void, glTexPageCommitment, (GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLboolean))           \
    X(void, glBlendBarrier, ())

#define KORVO_GLES_FUNCTIONS(X) KORVO_GLES_CORE_FUNCTIONS(X) KORVO_GLES_EXTRA_FUNCTIONS(X)
