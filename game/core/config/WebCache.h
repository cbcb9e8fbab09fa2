#pragma once
// WebCache: a disk cache of bytes, texts and textures fetched over HTTP (a path below the game
// server's address, or an absolute address), validated by a revision text. Concurrent requests
// for one path share one download. WebImageCache hands out reference-counted handles to textures
// loaded through it.
//
// Cache files are named by a hash of the normalised key (the path, or the address after its
// scheme), so no key can name a file outside the cache folder. The revision file beside each item
// holds its revision and, on the next line, the key; a stored copy counts only when both match.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <string>

namespace Game
{
class WebCache
{
public:
    using String = ScriptRuntime::String;
    using Bytes = ReravUveruv::Bytes;
    using BytesCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Bytes>)>;
    using TextureCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<ReravUveruv::Texture2D>)>;
    using TextCallback = ScriptRuntime::Delegate<void(String)>;
    using Runner = ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez>;

    // ARGB32, RGB24, DXT1, DXT5, Alpha8.
    static constexpr ReravUveruv::TextureFormat textureFormats[5] = {
        ReravUveruv::TextureFormat(5), ReravUveruv::TextureFormat(3), ReravUveruv::TextureFormat(10),
        ReravUveruv::TextureFormat(12), ReravUveruv::TextureFormat(1)};

    // The bytes go to onBytes: at once from a stored copy of the revision, else once downloaded (a
    // failure is logged and calls nothing). An empty path does nothing.
    static void GetBytes(Runner runner, String path, BytesCallback onBytes, String revision);
    // A texture of the format index (0..4; another index is ARGB32) made from the bytes.
    static void LoadTexture(Runner runner, String path, TextureCallback onTexture, String revision,
                            ReravUveruv::TextureWrapMode wrapMode, bool mipmaps, bool linear, int32_t formatIndex,
                            ReravUveruv::FilterMode filterMode, int32_t anisoLevel);
    static ScriptRuntime::IEnumeratorRef GetText(String path, TextCallback onText, String revision);
    static void LoadString(Runner runner, String path, TextCallback onText, String revision);
    static ScriptRuntime::IEnumeratorRef LoadBytesInternal(String path, String url, BytesCallback onBytes, String revision,
                                                           bool skipCache);

    // The download in flight for the path, or a new one registered under it.
    static ScriptRuntime::Ref<ReravUveruv::WWW> FindOrCreateRequest(String path, String url, bool* created = nullptr);
    static int32_t RequestsInFlight();

    // [SECTION] Files
    // The key of a request path: an absolute HTTP or HTTPS address after its scheme, else the path.
    static std::string CacheKey(const std::string& path);
    static std::string NormalizeKey(const std::string& key);
    // The cache folder, and the file of a key inside it.
    static std::string CacheFolder();
    static std::string CacheFileForKey(const std::string& key);
    // The file of a key inside the folder: the folder, a separator and 16 hex digits.
    static std::string CacheFileIn(const std::string& folder, const std::string& key);
    static bool RevisionMatches(const std::string& file, String revision, const std::string& key);
    static void WriteRevisionKey(const std::string& file, String revision, const std::string& key);
    // The local time as yyyy DDD HH mm, without separators.
    static String GenerateRevisionKey();
    static void Clear();
};

class WebImageCache;

// A texture of the image cache, with its references.
class WebImageCacheHandle final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(WebImageCacheHandle, ScriptingObject)
public:
    ScriptRuntime::WeakRef<WebImageCache> owner;
    ScriptRuntime::String path;
    ScriptRuntime::Ref<ReravUveruv::Texture2D> texture;
    ScriptRuntime::Ref<ReravUveruv::Sprite> sprite;
    int32_t references;

    ScriptRuntime::Ref<WebImageCacheHandle> AddReference();
    void RemoveReference();
    bool get_Loaded() const { return bool(texture); }
    ScriptRuntime::Ref<ReravUveruv::Texture2D> get_Texture2D() const { return texture; }
    // Made once from the whole texture: pivot (0, 0), 100 pixels per unit, named after the path.
    ScriptRuntime::Ref<ReravUveruv::Sprite> get_Sprite();
    void Request(ScriptRuntime::String revision);
    void OnRequestComplete(ScriptRuntime::Ref<ReravUveruv::Texture2D> loaded);
    void Destroy(bool removeFromCache);
};

class WebImageCache final : public SingletonViroZizuvadez<WebImageCache, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(WebImageCache, ReravUveruv::ViroZizuvadez)
public:
    using Handle = WebImageCacheHandle;

    ScriptRuntime::Ref<Handle> GetImage(ScriptRuntime::String path, ScriptRuntime::String revision);
    void RemoveHandle(ScriptRuntime::String path);
    int32_t HandleCount() const { return int32_t(m_Handles.size()); }
    static ScriptRuntime::String NormalizePath(ScriptRuntime::String path);
    void OnDisable();

private:
    std::vector<std::pair<std::u16string, ScriptRuntime::Ref<Handle>>> m_Handles;
};

void RegisterWebCacheClasses(ScriptRuntime::ImageBuilder& image);
}
