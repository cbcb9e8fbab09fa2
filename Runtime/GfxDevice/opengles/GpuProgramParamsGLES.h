#pragma once
// Reflection of a linked OpenGL ES program: its uniforms, uniform blocks, samplers, images,
// storage blocks and atomic counters become the program's GpuProgramParameters under engine
// property names. The n-th sampler found is given texture unit n, written into the program once.
// The program must be current (glUniform1i sets the units).

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/IncludesGLES.h"

class PropertyNamesSet;

void FillParamsBaseGLES(unsigned int program, GpuProgramParameters& params, PropertyNamesSet* names);

// The engine name of a remapped GLSL name; for "hlslcc_zcmp"-prefixed names the rest of the
// name; otherwise null.
const char* GetGLSLPropertyNameRemapGLES(const char* name);

// endsWithIndex0 (when given): length >= 4 and the name ends in "[0]". True when size > 1 or the
// name ends in "[0]".
bool IsShaderParameterArray(const char* name, unsigned int length, int size, bool* endsWithIndex0);

// nameBuffer holds the GLSL name of nameLength characters (the base name of an array);
// propertyName is what a single value is recorded as.
void AddSizedVectorParamGLES(GpuProgramParameters& params, ShaderParamType type, GLuint program, int dimension,
                             int location, int count, int constantBuffer, const char* propertyName,
                             const char* nameBuffer, int nameLength, PropertyNamesSet* names);
void AddSizedMatrixParamGLES(GpuProgramParameters& params, GLuint program, int rows, int columns, int location,
                             int count, int constantBuffer, const char* propertyName, const char* nameBuffer,
                             int nameLength, PropertyNamesSet* names);
