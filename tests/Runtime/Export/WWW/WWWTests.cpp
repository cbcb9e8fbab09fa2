// The engine web request over the real transport, shell connection and loopback server: request
// headers and methods, progress and errors, the completion wait, cancelling, and bundle downloads
// decoded by the web stream while they arrive.

#include "tests/Runtime/Export/WWW/WWWTestSupport.h"
#include "tests/Runtime/Export/WWW/ScriptWWWTestSupport.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWW.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Misc/CachedWWW.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace wwwtest;

namespace
{
// Holds the request it is given for the scope.
struct Held
{
    WWW* request;
    explicit Held(WWW* r) : request(r) {}
    ~Held() { request->Release(); }
    WWW* operator->() const { return request; }
    WWW& operator*() const { return *request; }
};

int s_Callbacks = 0, s_Cleanups = 0;
void CountCallback(Object*, void*) { ++s_Callbacks; }
void CountCleanup(void*) { ++s_Cleanups; }

std::vector<std::string> BundleKeys(const AssetBundle& bundle)
{
    std::vector<std::string> keys;
    for (const auto& entry : bundle.m_Container)
        keys.push_back(entry.first);
    return keys;
}
}

class WWWRequestTest : public WWWTest
{
protected:
    void SetUp() override
    {
        WWWTest::SetUp();
        s_Callbacks = s_Cleanups = 0;
    }
};

// [SECTION] Requests

TEST_F(WWWRequestTest, VersionHeaderGoesExactlyToHttpSchemesAndReplacesTheCallersValue)
{
    const std::string httpUpper = "HTTP://" + Server().HttpURL("/echo").substr(7);
    const struct
    {
        std::string url;
        WWW::WWWHeaders headers;
        std::string expected;
    } kCases[] = {
        {Server().HttpURL("/echo"), {}, "5.3.6p1"},
        {Server().HttpsURL("/echo"), {}, "5.3.6p1"},
        {Server().HttpURL("/echo"), {{"x-korvo-version", "old"}}, "5.3.6p1"},
        {Server().HttpURL("/echo"), {{"X-Korvo-Version", "old"}}, "5.3.6p1"},
        {httpUpper, {}, "absent"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.url);
        Held request(Get(c.url, c.headers));
        ASSERT_TRUE(RunUntilDone(*request));
        EXPECT_EQ(request->GetError(), nullptr);
        EXPECT_EQ(Header(*request, "X-Echo-Korvo-Version"), c.expected) << "sent once, with the engine's value";
    }
    // A file URL is not sent through a server; its request carries no version header.
    Held file(Get("file:///etc/hostname"));
    EXPECT_EQ(static_cast<iPhoneWWW&>(*file).GetRequestHeaders().Get("X-Korvo-Version"), nullptr);
    EXPECT_EQ(file->GetType(), 1);
}

TEST_F(WWWRequestTest, BodyLengthChoosesTheMethodAndTheUploadCompletesWithTheResponse)
{
    const struct
    {
        int length;
        const char* method;
    } kCases[] = {{0, "GET"}, {1, "POST"}, {5, "POST"}, {-3, "GET"}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.length);
        Held request(WWW::Create(Server().HttpURL("/echo").c_str(), "abcde", c.length, {}, true, false, Hash128(), 0));
        ASSERT_TRUE(RunUntilDone(*request));
        EXPECT_EQ(Header(*request, "X-Echo-Method"), c.method);
        EXPECT_EQ(Body(*request), std::string("abcde").substr(0, c.length > 0 ? c.length : 0));
        // 1 once a response byte arrived; an empty answer brings none.
        EXPECT_EQ(request->GetUploadProgress(), c.length > 0 ? 1.0f : 0.0f);
        EXPECT_EQ(request->GetProgress(), 1.0f);
        EXPECT_EQ(request->GetETA(), 0.0);
    }
    Held none(WWW::Create(Server().HttpURL("/echo").c_str(), nullptr, 4, {}, true, false, Hash128(), 0));
    ASSERT_TRUE(RunUntilDone(*none));
    EXPECT_EQ(Header(*none, "X-Echo-Method"), "GET") << "no body pointer, no body";
}

TEST_F(WWWRequestTest, ErrorStatusKeepsItsBodyAndRedirectsAreFollowed)
{
    Held missing(Get(Server().HttpURL("/status/404")));
    ASSERT_TRUE(RunUntilDone(*missing));
    ASSERT_NE(missing->GetError(), nullptr);
    EXPECT_STREQ(missing->GetError(), "Not Found");
    EXPECT_EQ(Body(*missing), "status 404");

    Held moved(Get(Server().HttpURL("/redirect/302")));
    ASSERT_TRUE(RunUntilDone(*moved));
    EXPECT_EQ(moved->GetError(), nullptr);
    EXPECT_EQ(Body(*moved), "hello");
    EXPECT_EQ(moved->GetKorvoWebStream(), nullptr);
    EXPECT_STREQ(moved->GetUrl(), Server().HttpURL("/redirect/302").c_str());
}

TEST_F(WWWRequestTest, ProgressWithoutLengthIsHalfBeforeTheFirstByteThenReceivedOverCapacity)
{
    Held request(Get(Server().HttpURL("/held")));
    // Headers arrive, the body waits for the release.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(request->GetProgress(), 0.5f);
    EXPECT_EQ(request->GetSize(), 0u);
    EXPECT_FALSE(request->IsDone());
    Server().ReleaseHeld();
    ASSERT_TRUE(WaitFor([&] { return request->GetSize() > 0; }));
    const float progress = request->GetProgress();
    EXPECT_GT(progress, 0.0f);
    EXPECT_LE(progress, 1.0f);
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(Body(*request), "tickticktickticktick");
}

TEST_F(WWWRequestTest, EtaUsesAtLeastATenthOfASecond)
{
    VirtualClock clock(100.0);
    SetClock(&clock);
    const double start = GetTimeSinceStartup();
    EXPECT_DOUBLE_EQ(CalculateEta(10, 110, start), 1.0) << "100 left at 10 per 0.1 s";
    clock.Advance(2.0);
    EXPECT_DOUBLE_EQ(CalculateEta(10, 110, start), 20.0);
    EXPECT_DOUBLE_EQ(CalculateEta(200, 110, start), 0.0) << "never negative";
    SetClock(nullptr);
}

// [SECTION] Waiting for completion

TEST_F(WWWRequestTest, CallWhenDoneOnADoneRequestCallsBackInTheNextFrameOnly)
{
    Held request(Get(Server().HttpURL("/hello")));
    ASSERT_TRUE(RunUntilDone(*request));
    Object* owner = unloadtest::MakeAsset("owner", false);
    request->CallWhenDone(&CountCallback, owner, nullptr, &CountCleanup);
    EXPECT_EQ(s_Callbacks, 0) << "never during the call";
    EXPECT_EQ(request->GetRefCount(), 2);
    m_Delayed->Update(DelayedCallManager::kCallInFrame);
    EXPECT_EQ(s_Callbacks, 0) << "not in the frame it was made in";
    Frame();
    EXPECT_EQ(s_Callbacks, 1);
    EXPECT_EQ(s_Cleanups, 1);
    Frame();
    EXPECT_EQ(s_Callbacks, 1);
    EXPECT_EQ(request->GetRefCount(), 1);
    DestroySingleObject(owner);
}

TEST_F(WWWRequestTest, CallWhenDoneForADestroyedObjectOnlyCleansUp)
{
    Held request(Get(Server().HttpURL("/held")));
    Object* owner = unloadtest::MakeAsset("owner", false);
    request->CallWhenDone(&CountCallback, owner, nullptr, &CountCleanup);
    Frame();
    Frame();
    EXPECT_EQ(s_Callbacks, 0);
    DestroySingleObject(owner);
    Server().ReleaseHeld();
    ASSERT_TRUE(RunUntilDone(*request));
    Frame();
    Frame();
    EXPECT_EQ(s_Callbacks, 0);
    EXPECT_EQ(s_Cleanups, 1);
    EXPECT_EQ(request->GetRefCount(), 1);
}

TEST_F(WWWRequestTest, AWaiterCancelledFromInsideItsOwnCallbackIsCleanedUpOnceAfterIt)
{
    // A callback that tears its owner down (a game restart from a request's reply) cancels the
    // call it runs in; the record stays valid until it returns.
    Held request(Get(Server().HttpURL("/hello")));
    ASSERT_TRUE(RunUntilDone(*request));
    Object* owner = unloadtest::MakeAsset("owner", false);
    static DelayedCallManager* s_Manager = nullptr;
    s_Manager = m_Delayed;
    request->CallWhenDone(
        [](Object*, void*) {
            ++s_Callbacks;
            s_Manager->ClearAll();
            EXPECT_EQ(s_Cleanups, 0) << "not while the callback runs";
        },
        owner, nullptr, &CountCleanup);
    Frame();
    Frame();
    EXPECT_EQ(s_Callbacks, 1);
    EXPECT_EQ(s_Cleanups, 1);
    EXPECT_EQ(request->GetRefCount(), 1);
    DestroySingleObject(owner);
}

TEST_F(WWWRequestTest, CancelEndsThePlainAndTheStreamedRequestForEveryWaiter)
{
    Held plain(Get(Server().HttpURL("/stall")));
    ASSERT_TRUE(WaitFor([&] { return plain->GetSize() > 0; }));
    EXPECT_TRUE(plain->Cancel());
    EXPECT_TRUE(plain->IsDone());
    plain->BlockUntilDone();
    EXPECT_EQ(Body(*plain).substr(0, 1), "x") << "what arrived is kept";

    ServeBundle("cancelled", 200000, true);
    Held bundle(Get(Server().HttpURL("/blob/cancelled?slice=8192&hold=1")));
    Object* owner = unloadtest::MakeAsset("owner", false);
    bundle->CallWhenDone(&CountCallback, owner, nullptr, &CountCleanup);
    ASSERT_TRUE(WaitFor([&] { return bundle->GetKorvoWebStream() != nullptr; }));
    EXPECT_FALSE(bundle->IsDone());
    EXPECT_TRUE(bundle->Cancel());
    bundle->BlockUntilDone(); // returns: the stream was fed its final slice
    EXPECT_TRUE(bundle->IsDone());
    ASSERT_NE(bundle->GetError(), nullptr) << "a cut-off bundle is a failure";
    Frame();
    Frame();
    EXPECT_EQ(s_Callbacks, 1) << "the waiting coroutine resumes";
    EXPECT_EQ(ExtractAssetBundle(*bundle), nullptr);
    Server().ReleaseHeld();
    DestroySingleObject(owner);
}

// [SECTION] Bundle downloads

TEST_F(WWWRequestTest, BundleConvertsWhileItDownloadsAndIsDoneAfterDecodingAndTheFrameUpdate)
{
    const bundleload::Bytes archive = ServeBundle("hero", 300000, true);
    for (const char* length : {"1", "0"})
    {
        SCOPED_TRACE(length);
        Server().ClearRequestLog();
        Held request(Get(Server().HttpURL(std::string("/blob/hero?slice=16384&pause=2&hold=1&length=") + length)));
        ASSERT_TRUE(WaitFor([&] { return request->GetKorvoWebStream() != nullptr; }));
        KorvoWebStream* stream = request->GetKorvoWebStream();
        // Before the last slice: the converter has read the archive's header.
        ASSERT_TRUE(WaitFor([&] { return stream->GetEstimatedDownloadSize() > 0; }));
        EXPECT_EQ(stream->GetEstimatedDownloadSize(), archive.size());
        EXPECT_FALSE(stream->IsAllDataFed());
        EXPECT_FALSE(request->IsDone());
        // From the next slice on, without a length too: received over the archive's size.
        ASSERT_TRUE(WaitFor([&] { return request->GetProgress() < 1.0f && request->GetSize() > 100000; }));
        // Without a length the progress divides by the larger of the archive's size and the buffer's
        // capacity, which depends on how the slices arrived: it is above 0 and at most the received
        // share, read after it (the download goes on meanwhile).
        const float progress = request->GetProgress();
        const float received = float(request->GetSize()) / float(archive.size());
        EXPECT_GT(progress, 0.0f);
        EXPECT_LE(progress, received + 0.01f);
        Server().ReleaseHeld();
        request->BlockUntilDone();
        EXPECT_TRUE(stream->IsAllDataFed());
        EXPECT_EQ(stream->GetBytesFed(), archive.size());
        EXPECT_TRUE(request->IsDone()) << "the blocking wait runs the stream's frame step";
        EXPECT_EQ(request->GetError(), nullptr);
        AssetBundle* bundle = ExtractAssetBundle(*request);
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(BundleKeys(*bundle).size(), 4u);
        EXPECT_EQ(ExtractAssetBundle(*request), bundle) << "one ID, completed once";
        EXPECT_EQ(Server().CountRequests("/blob/hero"), 1);
        UnloadAssetBundle(*bundle, true);
    }
}

TEST_F(WWWRequestTest, StreamIsFinishedOnlyAfterTheNextFrameUpdate)
{
    ServeBundle("frame");
    Held request(Get(Server().HttpURL("/blob/frame")));
    ASSERT_TRUE(WaitFor([&] { return request->HasDownloadedOrMayBlock(); }));
    KorvoWebStream* stream = request->GetKorvoWebStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsAllDataFed());
    EXPECT_FALSE(stream->IsFinished());
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(KorvoWebStream::GetListedCount(), 1);
    GetEnginePlayerLoopServices().UpdateAllWebStreams(); // the player loop's web-stream slot
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(KorvoWebStream::GetListedCount(), 0);
    AssetBundle* bundle = ExtractAssetBundle(*request);
    ASSERT_NE(bundle, nullptr);
    UnloadAssetBundle(*bundle, true);
}

TEST_F(WWWRequestTest, AStreamFinishedBeforeTheBodyIsCompleteLeavesTheRequestNotDone)
{
    // The connection thread feeds the stream its last slice, then sets the body's complete flag; a
    // frame in between finishes the stream. Until the flag the bundle cannot be taken out, so the
    // request is not done (a reader would see a successful download without a bundle).
    auto* fake = new scriptwww::FakeRequest();
    Held request(fake);
    fake->body = AsString(ServeBundle("early"));
    fake->FeedKorvoWebStream(false);
    KorvoWebStream* stream = request->GetKorvoWebStream();
    ASSERT_NE(stream, nullptr);
    fake->FeedKorvoWebStream(true);
    Frame();
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(ExtractAssetBundle(*request), nullptr);
    fake->complete = true;
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetError(), nullptr);
    AssetBundle* bundle = ExtractAssetBundle(*request);
    ASSERT_NE(bundle, nullptr);
    UnloadAssetBundle(*bundle, true);
}

TEST_F(WWWRequestTest, FirstChunkShorterThanTheSignatureMakesAPlainDownload)
{
    const bundleload::Bytes archive = ServeBundle("short");
    Held request(Get(Server().HttpURL("/blob/short?slice=3&length=0")));
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->GetKorvoWebStream(), nullptr);
    EXPECT_EQ(Body(*request), AsString(archive));
    EXPECT_EQ(ExtractAssetBundle(*request), nullptr);
}

TEST_F(WWWRequestTest, CrcMismatchAtTheFinalSliceFailsTheStreamWithTheLoadsMessage)
{
    ServeBundle("crc");
    LogCapture log;
    Held request(Get(Server().HttpURL("/blob/crc?slice=4096"), {}, false, 0x1234));
    ASSERT_TRUE(RunUntilDone(*request));
    KorvoWebStream* stream = request->GetKorvoWebStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsFailed());
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_NE(stream->GetError().find("CRC Mismatch. Provided 1234"), std::string::npos) << stream->GetError();
    ASSERT_NE(request->GetError(), nullptr) << "the decoder's error is reported";
    EXPECT_EQ(std::string(request->GetError()), stream->GetError() + " URL: " + request->GetUrl());
    EXPECT_EQ(ExtractAssetBundle(*request), nullptr);
    EXPECT_EQ(CountBundles(), 0);
}

TEST_F(WWWRequestTest, GarbageAfterTheSignatureEndsTheRequestFailedWithoutTheRestOfTheBody)
{
    bundleload::Bytes archive = ServeBundle("garbage", 400000, true);
    const bundleload::Bytes noise = archivetest::Noise(archive.size(), 99);
    for (size_t i = 120; i < archive.size(); ++i)
        archive[i] = noise[i];
    Server().ServeBlob("garbage", AsString(archive));
    Held request(Get(Server().HttpURL("/blob/garbage?slice=8192&pause=3&hold=1")));
    ASSERT_TRUE(RunUntilDone(*request)) << "done at the failure, the last slice still held";
    EXPECT_FALSE(request->HasDownloadedOrMayBlock());
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_NE(std::string(request->GetError()).find(" URL: "), std::string::npos);
    Server().ReleaseHeld();
    request->BlockUntilDone();
    EXPECT_EQ(ExtractAssetBundle(*request), nullptr);
}

TEST_F(WWWRequestTest, ParallelRequestsAndBundleDownloads)
{
    const int kBundles = 4, kPlain = 4;
    for (int i = 0; i < kBundles; ++i)
        ServeBundle("parallel" + std::to_string(i), 60000, true);
    std::vector<WWW*> requests;
    for (int i = 0; i < kBundles; ++i)
        requests.push_back(Get(Server().HttpURL("/blob/parallel" + std::to_string(i) + "?slice=4096&length=" +
                                                (i % 2 ? "0" : "1"))));
    for (int i = 0; i < kPlain; ++i)
        requests.push_back(Get(Server().HttpsURL("/large?size=300000")));
    for (WWW* request : requests)
        ASSERT_TRUE(RunUntilDone(*request));
    for (int i = 0; i < kBundles; ++i)
    {
        AssetBundle* bundle = ExtractAssetBundle(*requests[i]);
        ASSERT_NE(bundle, nullptr) << i;
        UnloadAssetBundle(*bundle, true);
    }
    for (int i = kBundles; i < kBundles + kPlain; ++i)
        EXPECT_EQ(requests[i]->GetSize(), 300000u);
    for (WWW* request : requests)
        request->Release();
}

// [SECTION] The stream list

TEST_F(WWWRequestTest, ReleasingAndCleanupTakeStreamsOffTheList)
{
    KorvoWebStream* dropped = new KorvoWebStream("http://a/b", Hash128(), 0, false);
    dropped->Retain();
    KorvoWebStream* kept = new KorvoWebStream("http://a/c", Hash128(), 0, false);
    kept->Retain();
    kept->Retain();
    KorvoWebStream* listed = new KorvoWebStream("http://a/d", Hash128(), 0, false);
    listed->Retain();
    EXPECT_EQ(KorvoWebStream::GetListedCount(), 3);
    dropped->Release();
    EXPECT_EQ(KorvoWebStream::GetListedCount(), 2) << "off the list before it is destroyed";
    KorvoWebStream::CleanupKorvoWebStreams(); // releases `listed`, and `kept` once
    EXPECT_EQ(KorvoWebStream::GetListedCount(), 0);
    EXPECT_EQ(kept->GetRefCount(), 1);
    KorvoWebStream::InitializeKorvoWebStreams();
    kept->Release(); // unlisted: nothing of the old list is touched
    EXPECT_EQ(KorvoWebStream::GetListedCount(), 0);
}
