#include "game/core/config/WebCache.h"

#include "game/core/config/Config.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/Protocol.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace Game
{
using ReravUveruv::Texture2D;
using ReravUveruv::WWW;
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Web = Protocol::WebContent;

namespace
{
std::map<std::string, Ref<WWW>>& Requests()
{
    static std::map<std::string, Ref<WWW>> s_Requests;
    return s_Requests;
}
[[maybe_unused]] const bool s_RequestsReset =
    (ScriptRuntime::RegisterResetHook("WebCache.requests", [] { Requests().clear(); }), true);

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void LogWebError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }
void LogWebLine(const std::string& text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(text).Get())); }

// The whole file, or false when it cannot be read.
bool ReadFile(const std::string& file, std::string& out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes the file (its folder made first); false when it cannot be written.
bool WriteFile(const std::string& file, const void* data, size_t size)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

Ref<ReravUveruv::Bytes> BytesOf(const std::string& data)
{
    Ref<ReravUveruv::Bytes> bytes = ScriptRuntime::NewArray<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), bytes->begin());
    return bytes;
}

uint64_t Fnv1a64(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The download's address: the absolute address, or the game server's and the path joined by one
// separator, and the revision query when there is a revision.
std::string RequestUrl(const std::string& path, const String& revision)
{
    std::string url;
    if (StartsWith(path, Web::kHttpPrefix) || StartsWith(path, Web::kHttpsPrefix))
        url = path;
    else
    {
        url = Config::GetString(String(Protocol::ConfigKey::kGameServer)).ToUTF8();
        const bool separated = (!url.empty() && url.back() == '/') || (!path.empty() && path[0] == '/');
        url += (separated || url.empty() ? "" : "/") + path;
    }
    if (!revision.IsEmpty())
        url += Web::kRevisionQuery + WWW::EscapeURL(revision).ToUTF8();
    return url;
}
}

// [SECTION] Files
std::string WebCache::CacheKey(const std::string& path)
{
    if (StartsWith(path, Web::kHttpPrefix) || StartsWith(path, Web::kHttpsPrefix))
        return path.substr(path.find(Web::kSchemeSeparator) + 3);
    return path;
}

std::string WebCache::NormalizeKey(const std::string& key)
{
    std::string out;
    out.reserve(key.size());
    for (char c : key)
    {
        const char unit = c == '\\' ? '/' : c;
        if (unit == '/' && (out.empty() || out.back() == '/'))
            continue; // leading and repeated separators
        out.push_back(unit);
    }
    return out;
}

std::string WebCache::CacheFolder()
{
    return ReravUveruv::Application::get_persistentDataPath().ToUTF8() + "/" + Web::kCacheFolder;
}

std::string WebCache::CacheFileForKey(const std::string& key) { return CacheFileIn(CacheFolder(), key); }

std::string WebCache::CacheFileIn(const std::string& folder, const std::string& key)
{
    char name[17];
    std::snprintf(name, sizeof(name), "%016llx", static_cast<unsigned long long>(Fnv1a64(NormalizeKey(key))));
    return folder + "/" + name;
}

bool WebCache::RevisionMatches(const std::string& file, String revision, const std::string& key)
{
    if (revision.IsEmpty())
        return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    std::string stored;
    return ReadFile(file + Web::kRevisionSuffix, stored) && stored == revision.ToUTF8() + "\n" + key;
}

void WebCache::WriteRevisionKey(const std::string& file, String revision, const std::string& key)
{
    if (file.empty() || revision.IsEmpty())
        return;
    const std::string text = revision.ToUTF8() + "\n" + key;
    WriteFile(file + Web::kRevisionSuffix, text.data(), text.size());
}

String WebCache::GenerateRevisionKey()
{
    const int64_t ticks = ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_now());
    const std::time_t seconds = std::time_t((ticks - ReravUveruv::kDateTimeTicksAtUnixEpoch) / 10000000);
    std::tm parts{};
    gmtime_r(&seconds, &parts); // the ticks are local time already
    char text[32];
    std::strftime(text, sizeof(text), Web::kRevisionKeyFormat, &parts);
    return String(text);
}

void WebCache::Clear()
{
    std::error_code error;
    std::filesystem::remove_all(CacheFolder(), error);
}

// [SECTION] Downloads
Ref<WWW> WebCache::FindOrCreateRequest(String path, String url, bool* created)
{
    const std::string key = path.ToUTF8();
    auto found = Requests().find(key);
    if (created)
        *created = found == Requests().end();
    if (found != Requests().end())
        return found->second;
    Ref<WWW> request = WWW::New(url);
    Requests()[key] = request;
    return request;
}

int32_t WebCache::RequestsInFlight() { return int32_t(Requests().size()); }

namespace
{
// Forgets the path's entry when it is still this request.
void ForgetRequest(const String& path, const Ref<WWW>& request)
{
    auto found = Requests().find(path.ToUTF8());
    if (found != Requests().end() && found->second.Get() == request.Get())
        Requests().erase(found);
}
}

void WebCache::GetBytes(Runner runner, String path, BytesCallback onBytes, String revision)
{
    if (path.IsEmpty())
        return;
    const std::string text = path.ToUTF8();
    if (StartsWith(text, Web::kLocalFilePrefix))
    {
        runner->StartCoroutine(LoadBytesInternal(path, path, onBytes, revision, true));
        return;
    }
    const std::string key = CacheKey(text);
    const std::string file = CacheFileForKey(key);
    std::string stored;
    if (RevisionMatches(file, revision, key) && ReadFile(file, stored))
    {
        if (onBytes)
            onBytes(BytesOf(stored));
        return;
    }
    runner->StartCoroutine(LoadBytesInternal(path, String(RequestUrl(text, revision)), onBytes, revision, false));
}

KORVO_COROUTINE IEnumeratorRef WebCache::LoadBytesInternal(String path, String url, BytesCallback onBytes,
                                                           String revision, bool skipCache)
{
    const Ref<WWW> request = FindOrCreateRequest(path, url);
    co_yield request;
    ForgetRequest(path, request);
    const String error = request->get_error();
    if (!error.IsEmpty())
    {
        LogWebError(Web::kDownloadFailed + error.ToUTF8() + "\n" + url.ToUTF8());
        co_return;
    }
    const Ref<ReravUveruv::Bytes> bytes = request->get_bytes();
    if (!skipCache && bytes)
    {
        const std::string key = CacheKey(path.ToUTF8());
        const std::string file = CacheFileForKey(key);
        if (WriteFile(file, bytes->begin(), bytes->GetLength()))
            WriteRevisionKey(file, revision, key);
    }
    if (onBytes)
        onBytes(bytes);
}

KORVO_COROUTINE IEnumeratorRef WebCache::GetText(String path, TextCallback onText, String revision)
{
    const std::string key = path.ToUTF8();
    const std::string file = CacheFileForKey(key);
    std::string stored;
    if (RevisionMatches(file, revision, key) && ReadFile(file, stored))
    {
        if (onText)
            onText(String(stored));
        co_return;
    }
    const String url(RequestUrl(key, revision));
    bool created = false;
    const Ref<WWW> request = FindOrCreateRequest(path, url, &created);
    co_yield request;
    ForgetRequest(path, request);
    const String error = request->get_error();
    if (!error.IsEmpty())
    {
        LogWebLine(Web::kTextDownloadFailed + url.ToUTF8() + "\n" + error.ToUTF8());
        co_return;
    }
    const String text = request->get_text();
    if (created)
    {
        const std::string utf8 = text.ToUTF8();
        if (WriteFile(file, utf8.data(), utf8.size()))
            WriteRevisionKey(file, revision, key);
    }
    if (onText)
        onText(text);
}

void WebCache::LoadString(Runner runner, String path, TextCallback onText, String revision)
{
    runner->StartCoroutine(GetText(path, onText, revision));
}

void WebCache::LoadTexture(Runner runner, String path, TextureCallback onTexture, String revision,
                           ReravUveruv::TextureWrapMode wrapMode, bool mipmaps, bool linear, int32_t formatIndex,
                           ReravUveruv::FilterMode filterMode, int32_t anisoLevel)
{
    const ReravUveruv::TextureFormat format = textureFormats[formatIndex >= 0 && formatIndex < 5 ? formatIndex : 0];
    GetBytes(runner, path, BytesCallback::From([=](Ref<ReravUveruv::Bytes> bytes) {
                 if (!bytes || bytes->GetLength() == 0)
                     return;
                 Ref<Texture2D> texture = Texture2D::New(4, 4, format, mipmaps, linear);
                 texture->LoadImage(bytes);
                 texture->set_name(path);
                 texture->set_wrapMode(wrapMode);
                 texture->set_filterMode(filterMode);
                 texture->set_anisoLevel(anisoLevel);
                 texture->Apply(mipmaps, true);
                 if (onTexture)
                     onTexture(texture);
             }),
             revision);
}

// [SECTION] The image cache
Ref<WebImageCacheHandle> WebImageCacheHandle::AddReference()
{
    ++references;
    return Ref<WebImageCacheHandle>(this);
}

void WebImageCacheHandle::RemoveReference()
{
    if (--references <= 0)
        Destroy(true);
}

Ref<ReravUveruv::Sprite> WebImageCacheHandle::get_Sprite()
{
    if (!sprite && texture)
    {
        sprite = ReravUveruv::Sprite::Create(
            texture, ReravUveruv::Rect{0.0f, 0.0f, float(texture->get_width()), float(texture->get_height())},
            ReravUveruv::Vector2{0.0f, 0.0f}, 100.0f);
        if (sprite)
            sprite->set_name(path);
    }
    return sprite;
}

void WebImageCacheHandle::Request(String revision)
{
    const Ref<WebImageCache> cache = owner.Lock();
    if (!cache)
        return;
    const Ref<WebImageCacheHandle> self(this);
    WebCache::LoadTexture(Ref<ReravUveruv::ViroZizuvadez>(cache.Get()), path,
                          WebCache::TextureCallback::From([self](Ref<Texture2D> loaded) { self->OnRequestComplete(loaded); }),
                          revision, ReravUveruv::TextureWrapMode(1), false, false, 0, ReravUveruv::FilterMode(1), 1);
}

void WebImageCacheHandle::OnRequestComplete(Ref<Texture2D> loaded)
{
    texture = loaded;
    if (references <= 0)
        Destroy(true);
}

void WebImageCacheHandle::Destroy(bool removeFromCache)
{
    if (texture)
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(texture.Get()));
    if (sprite)
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(sprite.Get()));
    texture = nullptr;
    sprite = nullptr;
    if (removeFromCache)
        if (const Ref<WebImageCache> cache = owner.Lock())
            cache->RemoveHandle(path);
}

String WebImageCache::NormalizePath(String path)
{
    std::string text = path.IsNull() ? std::string() : path.ToUTF8();
    if (!text.empty() && text[0] == '/')
        text.erase(0, 1);
    if (text.find(Web::kImageFolderMarker) == std::string::npos)
        text = Web::kImageFolderPrefix + text;
    const auto endsWith = [&](const char* ending) {
        const std::string tail = ending;
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (!endsWith(Web::kImageEnding) && !endsWith(Web::kOtherImageEnding))
        text += Web::kImageEnding;
    for (char& c : text)
        if (c == '"')
            c = '/';
    return String(text);
}

Ref<WebImageCacheHandle> WebImageCache::GetImage(String path, String revision)
{
    const String normalized = NormalizePath(path);
    const std::u16string key(normalized.Units());
    for (const auto& [name, handle] : m_Handles)
        if (name == key)
            return handle->AddReference();
    Ref<Handle> handle = ScriptRuntime::New<Handle>();
    handle->owner = Ref<WebImageCache>(this);
    handle->path = normalized;
    m_Handles.emplace_back(key, handle);
    handle->AddReference();
    handle->Request(revision);
    return handle;
}

void WebImageCache::RemoveHandle(String path)
{
    const std::u16string key(path.Units());
    for (auto it = m_Handles.begin(); it != m_Handles.end(); ++it)
        if (it->first == key)
        {
            m_Handles.erase(it);
            return;
        }
}

void WebImageCache::OnDisable()
{
    const auto handles = std::move(m_Handles);
    m_Handles.clear();
    for (const auto& entry : handles)
        entry.second->Destroy(false);
}

void RegisterWebCacheClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<WebImageCacheHandle>("", "WebImageCacheHandle")
        .Field("path", &WebImageCacheHandle::path)
        .Field("texture", &WebImageCacheHandle::texture)
        .Field("sprite", &WebImageCacheHandle::sprite)
        .Field("references", &WebImageCacheHandle::references);
    auto builder = image.Class<WebImageCache>("", "WebImageCache");
    SingletonMessages(builder);
    builder.Messages();
}
}
