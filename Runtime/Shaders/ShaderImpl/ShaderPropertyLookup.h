#pragma once
// Resolving a property for a draw: the material's sheet first, then the global sheet, then the
// device's built-in value or a default. PropertyLocation tells where the value came from.

#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include <cstdint>

class ShaderPropertySheet;

namespace Vistrel
{
namespace shaderprops
{
enum PropertySource : int32_t
{
    kSourceMaterial = 0,
    kSourceGlobal = 1,
    kSourceBuiltin = 2,
    kSourceNoName = 3,
    kSourceDefault = 4,
};

struct PropertyLocation
{
    int32_t offset = -1; // value offset in the sheet, the built-in index, or -1
    int32_t source = kSourceDefault;
};

float GetFloat(const ShaderPropertySheet* material, const ShaderPropertySheet* global, const FastPropertyName& name,
               PropertyLocation& location);
const Vector4f* GetVector(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                          const FastPropertyName& name, PropertyLocation& location);
// The 16 floats of the matrix (sheet values sit at 4-byte boundaries).
const float* GetMatrix(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                       const FastPropertyName& name, PropertyLocation& location);
const uint32_t* GetComputeBuffer(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                 const FastPropertyName& name, PropertyLocation& location);
const TexEnv* GetTexEnv(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                        const FastPropertyName& name, TextureDimension dimension, PropertyLocation& location);
} // namespace shaderprops

// The current device's environment of a built-in texture name; null when it has no texture, or
// when dimension is not any and differs from the environment's.
TexEnv* GetBuiltinTexEnv(const FastPropertyName& name, TextureDimension dimension);

extern Vector4f kDefaultVector;
extern uint32_t kDefaultComputeBufferID;
} // namespace Vistrel
