// The web content cache against the loopback game server: shared downloads, revisions, texts,
// textures, failures, the revision key, the cache files' names and the image cache's handles.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/TestPaths.h"

#include "game/core/config/Config.h"
#include "game/core/config/WebCache.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/Protocol.h"

#include "Runtime/ScriptApi/Application.h"

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

namespace GameTests
{
namespace
{
using Game::WebCache;
using Game::WebImageCache;
namespace Web = Game::Protocol::WebContent;
using Reply = GameServerDouble::Reply;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

Reply Body(const std::string& body, bool hold = false)
{
    Reply reply;
    reply.body = body;
    reply.hold = hold;
    return reply;
}

std::string Text(const Ref<ReravUveruv::Bytes>& bytes)
{
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->begin()), bytes->GetLength()) : "<none>";
}

class WebCacheTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        root = korvotest::MakeTempDir("webcache");
        SetKorvoDirectoryRoots((root + "/app").c_str(), (root + "/home").c_str());
        server.reset(new GameServerDouble());
        AddTextResource(Game::Protocol::ConfigResource::kDefault,
                        std::string("{\"") + Game::Protocol::ConfigKey::kGameServer + "\":\"" + server->BaseUrl() + "\"}");
        Game::Config::Init();
        runner = Ref<ReravUveruv::ViroZizuvadez>(WebImageCache::get_instance().Get());
    }
    void TearDown() override
    {
        runner = nullptr;
        loop->Frame();
        GameWorld::TearDown();
        server.reset();
        SetKorvoDirectoryRoots(nullptr, nullptr);
    }
    WebCache::BytesCallback Recorder(const std::string& name)
    {
        return WebCache::BytesCallback::From([this, name](Ref<ReravUveruv::Bytes> bytes) { events.push_back(name + ":" + Text(bytes)); });
    }
    bool WaitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 5000 && !done(); ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    size_t CallsOf(const std::string& path) const
    {
        size_t n = 0;
        for (const GameServerDouble::Call& call : server->Calls())
            n += call.path == path;
        return n;
    }

    std::string root;
    std::unique_ptr<GameServerDouble> server;
    Ref<ReravUveruv::ViroZizuvadez> runner;
    std::vector<std::string> events;
};

TEST_F(WebCacheTest, ConcurrentRequestsForOnePathShareOneDownloadAndBothGetTheBytes)
{
    server->Content("/img/a.bin", {Body("first", true), Body("second")});
    WebCache::GetBytes(runner, String("/img/a.bin"), Recorder("one"), String("r1"));
    WebCache::GetBytes(runner, String("/img/a.bin"), Recorder("two"), String("r1"));
    EXPECT_EQ(WebCache::RequestsInFlight(), 1);
    ASSERT_TRUE(WaitFor([&] { return server->Held() == 1; }));
    server->Release();
    ASSERT_TRUE(WaitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"one:first", "two:first"}));
    EXPECT_EQ(CallsOf("/img/a.bin"), 1u);
    EXPECT_EQ(WebCache::RequestsInFlight(), 0);
    EXPECT_EQ(server->Calls()[0].query, (std::vector<std::pair<std::string, std::string>>{{"rev", "r1"}}));

    // The stored copy of the revision comes at once, before the call returns.
    events.clear();
    WebCache::GetBytes(runner, String("/img/a.bin"), Recorder("cached"), String("r1"));
    EXPECT_EQ(events, (std::vector<std::string>{"cached:first"}));
    EXPECT_EQ(CallsOf("/img/a.bin"), 1u);

    // Another revision downloads again and overwrites the copy.
    events.clear();
    WebCache::GetBytes(runner, String("/img/a.bin"), Recorder("new"), String("r2"));
    ASSERT_TRUE(WaitFor([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], "new:second");
    std::ifstream stored(WebCache::CacheFileForKey("/img/a.bin"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "second");
    EXPECT_EQ(CallsOf("/img/a.bin"), 2u);

    // Without a revision every request downloads (and still stores).
    events.clear();
    for (int i = 0; i < 2; ++i)
        WebCache::GetBytes(runner, String("/img/a.bin"), Recorder("plain"), String());
    ASSERT_TRUE(WaitFor([&] { return events.size() == 2; })) << "both share the one in flight";
    WebCache::GetBytes(runner, String("/img/a.bin"), Recorder("plain"), String());
    ASSERT_TRUE(WaitFor([&] { return events.size() == 3; }));
    EXPECT_EQ(CallsOf("/img/a.bin"), 4u);
}

TEST_F(WebCacheTest, AFailedDownloadIsLoggedAndCallsNothing)
{
    WebCache::GetBytes(runner, String("/missing.bin"), Recorder("x"), String("r1"));
    WebCache::LoadString(runner, String("/missing.txt"), WebCache::TextCallback::From([&](String) { events.push_back("text"); }),
                         String("r1"));
    ASSERT_TRUE(WaitFor([&] { return WebCache::RequestsInFlight() == 0 && server->Calls().size() == 2; }));
    for (int i = 0; i < 3; ++i)
        loop->Frame();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log->Take(0, Web::kDownloadFailed));
    EXPECT_TRUE(log->Take(3, Web::kTextDownloadFailed));
    EXPECT_FALSE(std::filesystem::exists(WebCache::CacheFileForKey("/missing.bin")));
    WebCache::GetBytes(runner, String(""), Recorder("empty"), String("r1"));
    EXPECT_EQ(server->Calls().size(), 2u) << "an empty path does nothing";
}

TEST_F(WebCacheTest, TextsAreStoredAndReadBackForTheirRevision)
{
    server->Content("/motd.txt", {Body("hello \xC3\xA9")});
    std::vector<std::string> texts;
    const auto onText = WebCache::TextCallback::From([&](String text) { texts.push_back(text.ToUTF8()); });
    WebCache::LoadString(runner, String("/motd.txt"), onText, String("7"));
    ASSERT_TRUE(WaitFor([&] { return texts.size() == 1; }));
    WebCache::LoadString(runner, String("/motd.txt"), onText, String("7"));
    ASSERT_TRUE(WaitFor([&] { return texts.size() == 2; }));
    EXPECT_EQ(texts, (std::vector<std::string>{"hello \xC3\xA9", "hello \xC3\xA9"}));
    EXPECT_EQ(CallsOf("/motd.txt"), 1u);
}

TEST_F(WebCacheTest, TextureFormatsByIndexAndNoTextureOfAnEmptyBody)
{
    const int expected[] = {5, 3, 10, 12, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(int(WebCache::textureFormats[i]), expected[i]);

    server->Content("/tex.png", {Body("")});
    std::vector<Ref<ReravUveruv::Texture2D>> textures;
    const auto onTexture = WebCache::TextureCallback::From([&](Ref<ReravUveruv::Texture2D> t) { textures.push_back(t); });
    WebCache::LoadTexture(runner, String("/tex.png"), onTexture, String(), ReravUveruv::TextureWrapMode(1), false, false, 0,
                          ReravUveruv::FilterMode(1), 1);
    ASSERT_TRUE(WaitFor([&] { return CallsOf("/tex.png") == 1 && WebCache::RequestsInFlight() == 0; }));
    loop->Frame();
    EXPECT_TRUE(textures.empty()) << "an empty body calls nothing";
}

TEST_F(WebCacheTest, TheRevisionKeyIsTheLocalYearDayHourAndMinute)
{
    SetWallTime(1.8e9, 3600); // 2027-01-15 08:00 UTC, 09:00 local
    EXPECT_EQ(WebCache::GenerateRevisionKey().ToUTF8(), "20270150900");
    SetWallTime(1.8e9 + 350 * 86400 + 23 * 60, -3 * 3600);
    EXPECT_EQ(WebCache::GenerateRevisionKey().ToUTF8(), "20273650523");
}

TEST_F(WebCacheTest, CacheFilesAreNamedByTheKeysHashInsideTheFolderAndClearRemovesThem)
{
    const std::string folder = WebCache::CacheFolder();
    EXPECT_EQ(folder, ReravUveruv::Application::get_persistentDataPath().ToUTF8() + "/" + Web::kCacheFolder);
    const std::string escapes[] = {"../../etc/passwd", "/abs/path", std::string("a\0b", 3), "..", "x/../../y", "C:\\win"};
    for (const std::string& key : escapes)
    {
        const std::string file = WebCache::CacheFileForKey(key);
        EXPECT_EQ(std::filesystem::path(file).lexically_normal().parent_path().string(), folder) << key;
        EXPECT_EQ(file.size(), folder.size() + 17) << key;
    }
    EXPECT_EQ(WebCache::CacheKey("https://cdn.test/a/b.png"), "cdn.test/a/b.png");
    EXPECT_EQ(WebCache::CacheKey("/a/b.png"), "/a/b.png");
    EXPECT_EQ(WebCache::CacheFileForKey("/a//b.png"), WebCache::CacheFileForKey("a/b.png")) << "the normalised key";
    EXPECT_NE(WebCache::CacheFileForKey("a/b.png"), WebCache::CacheFileForKey("a/c.png"));

    server->Content("/k.bin", {Body("k")});
    WebCache::GetBytes(runner, String("/k.bin"), Recorder("k"), String("r"));
    ASSERT_TRUE(WaitFor([&] { return events.size() == 1; }));
    const std::string file = WebCache::CacheFileForKey("/k.bin");
    std::ifstream revision(file + Web::kRevisionSuffix);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(revision), {}), "r\n/k.bin") << "the key kept for inspection";
    EXPECT_FALSE(WebCache::RevisionMatches(file, String("r"), "/other.bin")) << "another key never matches";
    EXPECT_TRUE(WebCache::RevisionMatches(file, String("r"), "/k.bin"));
    WebCache::Clear();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(WebCacheTest, TheImageCacheCountsReferencesPerNormalisedPath)
{
    const std::pair<const char*, const char*> paths[] = {
        {"/crew/a", "images/crew/a.png"},
        {"images/crew/a.jpg", "images/crew/a.jpg"},
        {"x\"y", "images/x/y.png"},
    };
    for (const auto& [path, normalized] : paths)
        EXPECT_EQ(WebImageCache::NormalizePath(String(path)).ToUTF8(), normalized) << path;

    server->Content("/images/crew/a.png", {Body("")});
    Ref<WebImageCache> cache = WebImageCache::get_instance();
    Ref<WebImageCache::Handle> first = cache->GetImage(String("/crew/a"), String());
    Ref<WebImageCache::Handle> second = cache->GetImage(String("crew/a"), String());
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->references, 2);
    EXPECT_EQ(cache->HandleCount(), 1);
    ASSERT_TRUE(WaitFor([&] { return WebCache::RequestsInFlight() == 0 && CallsOf("/images/crew/a.png") == 1; }));
    loop->Frame();
    first->RemoveReference();
    EXPECT_EQ(cache->HandleCount(), 1);
    second->RemoveReference();
    EXPECT_EQ(cache->HandleCount(), 0) << "the last reference removes the handle";
    EXPECT_FALSE(first->get_Loaded()) << "an empty body gives no texture";
}
}
}
