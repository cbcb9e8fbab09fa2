#pragma once
// Helpers of the content build: textures computed in code, shader texts read from files and baked
// into shader assets, and stand-ins for objects of other files that written objects refer to.

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "tools/content/ContentBundles.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class SerializedFileWriter;
class Shader;
class Texture;
namespace Korvo
{
class GameObject;
class Material;
}
class Object;
class ZamoScript;

// [SECTION] Scenes
// (CollectHierarchy and AttachScriptAssets: tools/content/ContentBundles.h)
// Adds the script asset of each of the objects' script objects (components, and assets without a
// game object), once each, with a script type (scriptTypes maps the script's instance ID to it),
// from pathID on. False, logged, when a script object has no script.
bool AddSceneScripts(SerializedFileWriter& writer, const std::vector<Object*>& objects, int64_t& pathID,
                     std::map<int, int>& scriptTypes);
// Adds the objects from pathID on, the script components with their script's type.
void AddSceneObjects(SerializedFileWriter& writer, const std::vector<Object*>& objects, int64_t& pathID,
                     const std::map<int, int>& scriptTypes);

// The whole file, or empty (logged) when it cannot be read.
std::string ReadContentFile(const std::string& path);

// A texture of one level and its mipmaps whose pixel (x, y) the function gives, RGBA with u and v
// of the pixel's centre in 0..1. Alpha8 keeps alpha only, RGB24 drops it.
Texture2D* MakeComputedTexture(const char* name, int width, int height, TextureFormat format, TextureWrapMode wrap,
                               const std::function<ColorRGBAf(float u, float v)>& pixel);

// A material over the shader (a stand-in for a shader of another file or of bytes): its stored
// textures and colours are written as saved properties, which a stand-in's missing parse keeps.
Korvo::Material* MakeContentMaterial(const char* name, Shader& shader);
void SaveMaterialTexture(Korvo::Material& material, const char* property, Texture* texture,
                         const Vector2f& scale = Vector2f(1, 1));
void SaveMaterialColor(Korvo::Material& material, const char* property, const ColorRGBAf& color);

// Bakes the shader text and queues it at the path ID under the object name; false (logged) when
// the text does not bake.
bool AddBakedShader(SerializedFileWriter& writer, int64_t pathID, const std::string& objectName,
                    const std::string& text);

// Objects that stand for objects of other files (or for data the writer queues as bytes): each is
// mapped in the writer to its file and path ID and destroyed with the set.
class ReferenceStandIns
{
public:
    ~ReferenceStandIns();
    template <class T>
    T* Make(SerializedFileWriter& writer, int localFileIndex, int64_t pathID)
    {
        T* object = ProduceObject<T>();
        Map(writer, *object, localFileIndex, pathID);
        return object;
    }
    void Map(SerializedFileWriter& writer, Object& object, int localFileIndex, int64_t pathID);

private:
    std::vector<Object*> m_Objects;
};
