#pragma once
// Texture data on its way to GL: formats the GPU cannot sample are converted or decompressed in
// software, then every face and level is uploaded. Sparse (tiled, partly resident) textures keep
// their tile layout here.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Graphics/Image.h"

#include <utility>

class ApiGLES;

namespace gles
{
// The format actually sent to GL for an engine format.
TextureFormat UploadFormat(TextureFormat format);
// Bytes of all levels of one face (or of all depth slices) in `format`; 0 for a bad size.
size_t TextureDataSize(TextureFormat format, int width, int height, int depth, int mipCount);
// faceDataSize: the bytes of one cube face (the stride between faces), or of all the data for 2D
// and 3D; a software decode reads no further. Returns the byte size of all levels in the upload
// format; 0 when nothing was uploaded.
int UploadTexture(ApiGLES* api, GLuint name, TextureDimension dim, TextureFormat format, const void* data,
                  int faceDataSize, int width, int height, int depth, int mipCount, unsigned uploadFlags,
                  TextureColorSpace colorSpace, TextureUsageMode usage);
void UploadTexture2DSubData(ApiGLES* api, GLuint name, TextureFormat format, const void* data, int mip, int x, int y,
                            int width, int height, TextureColorSpace colorSpace);

struct SparseTextureInfoGLES
{
    int width = 0, height = 0, tileWidth = 1, tileHeight = 1, sparseLevels = 0;
    gl::TexFormat format = gl::kTexFormatNone;
};
// (tile width, tile height); (1, 1) with nothing stored on failure.
std::pair<int, int> CreateSparseTextureGLES(ApiGLES* api, TextureID texture, int width, int height,
                                            gl::TexFormat format, int mipCount);
void UploadSparseTextureTileGLES(ApiGLES* api, TextureID texture, int tileX, int tileY, int mip,
                                 const unsigned char* data);
void DeleteSparseTextureGLES(TextureID texture);
const SparseTextureInfoGLES* FindSparseTextureGLES(TextureID texture);
void DestroySparseTexturesGLES();
}
