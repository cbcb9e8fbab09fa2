// The hardware and usage report: its escaping and forms on given values, and the reports posted
// through the engine's web requests to a statistics double on 127.0.0.1 that parses the forms back.

#include "Runtime/Utilities/HardwareInfoReporter.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Export/WWW/WWWTestSupport.h"

#include "PlatformDependent/CommonApple/GlobalPreferences.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/Argv.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <utility>

namespace
{
using namespace HardwareInfoText;

const char kTestSalt[] = "0123456789abcdefghijklmnopqr"; // 28 characters

// [SECTION] Values in, texts out
TEST(HardwareInfoFormTest, EscapingAndDriverRemoval)
{
    EXPECT_EQ(EscapeFieldString("a b&c/\xC3\xA9"), "a+b%26c%2f%c3%a9");
    EXPECT_EQ(EscapeFieldString("750 x 1334"), "750+x+1334");
    EXPECT_EQ(EscapeFieldString("@;:<>=?\"'\\!#%+\x01\x7f~-_."),
              "%40%3b%3a%3c%3e%3d%3f%22%27%5c%21%23%25%2b%01%7f~-_.");
    EXPECT_EQ(EscapeFieldString(std::string("a\0b", 3)), "a%00b");

    EXPECT_EQ(RemoveDriverFromVersion("ES 3.0 build 17", "build 17"), "ES 3.0");
    EXPECT_EQ(RemoveDriverFromVersion("build 17 ES", "build 17"), "build 17 ES"); // at 0
    EXPECT_EQ(RemoveDriverFromVersion("Xbuild 17", "build 17"), "Xbuild 17");     // at 1
    EXPECT_EQ(RemoveDriverFromVersion("ES 3.0", ""), "ES 3.0");
    EXPECT_EQ(RemoveDriverFromVersion("ES 3.0", "none"), "ES 3.0");
}

HardwareSurvey SampleSurvey()
{
    HardwareSurvey s;
    s.os = "iOS 9.3";
    s.cpu = "arm v7";
    s.gfxName = "GPU&1";
    s.gfxVendor = "Vendor";
    s.gfxVersion = "ES 3.0";
    s.gfxDriver = "build 17";
    s.shaderLevel = 30;
    s.hasDevice = true;
    s.gfxApi = 11;
    s.cpuCount = 2;
    s.cpuFrequency = 0;
    s.ram = 1024;
    s.vram = 256;
    s.screenWidth = 750;
    s.screenHeight = 1334;
    s.dpi = 326;
    s.appId = "com.a b";
    s.uuid = "UU-ID";
    s.model = "iPhone8,1";
    s.build = "5.3.6p1";
    s.projectId = "pid";
    return s;
}

TEST(HardwareInfoFormTest, TheSurveyFieldsComeInOrderEscapedOrRaw)
{
    HardwareSurvey s = SampleSurvey();
    const std::string hash = SurveyCheckHash(kTestSalt, s);
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(BuildSurveyForm(s, kTestSalt),
              "os=iOS+9.3&cpu=arm+v7&gfxname=GPU%261&gfxvendor=Vendor&gfxversion=ES+3.0&gfxdriver=build+17&gfxshader=30"
              "&gfxapi=11&gfxtex=1&gfxrt=1&gfxflags=1&cpucount=2&cpufreq=0&ram=1024&vram=256&screen=750+x+1334&dpi=326"
              "&platform=8&flags=2112&hash=" + hash + "&appId=com.a+b&uuid=UU-ID&model=iPhone8,1&korvo=5.3.6p1"
              "&build=5.3.6p1&projectId=pid");
    // Without a device there is no API; without a project, no project field.
    s.hasDevice = false;
    s.projectId = "";
    const std::string form = BuildSurveyForm(s, kTestSalt);
    EXPECT_EQ(form.find("&gfxapi="), std::string::npos);
    EXPECT_EQ(form.find("&projectId="), std::string::npos);
    // The hash is MD5 over the salt and the six texts, nothing between them.
    HardwareSurvey moved = SampleSurvey();
    moved.uuid = "UU";
    moved.os = "-IDiOS 9.3";
    EXPECT_EQ(SurveyCheckHash(kTestSalt, moved), hash);
}

TEST(HardwareInfoFormTest, TheSessionFormBeginsWithItsSeparator)
{
    SessionReport s;
    s.projectId = "pid";
    s.language = "en";
    s.os = "iOS 9.3";
    s.appId = "a/b";
    s.uuid = "U";
    EXPECT_EQ(BuildSessionForm(s), "&projectId=pid&lang=en&korvo=5.3.6p1&os=iOS 9.3&appId=a%2fb&uuid=U&platform=8");
    s.projectId = "";
    s.hasAdId = true;
    s.adId = "AD";
    s.trackingEnabled = false;
    EXPECT_EQ(BuildSessionForm(s), "&adId=AD&limitAdTracking=1&lang=en&korvo=5.3.6p1&os=iOS 9.3&appId=a%2fb&uuid=U&platform=8");
}

TEST(HardwareInfoFormTest, BitSetsKeepTheirFixedBits)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    for (bool& b : caps.supportsTextureFormat)
        b = false;
    for (bool& b : caps.supportsRenderTextureFormat)
        b = false;
    caps.npotTextures = 0;
    caps.hasComputeShader = caps.hasInstancing = caps.hasRenderToCubemap = caps.hasShadows = false;
    caps.hasSparseTextures = 0;
    caps.has16BitFloatVertex = caps.hasSignedByteVertex = caps.gles.hasSRGBWriteControl = false;
    caps.prefersRenderTargetClear = caps.reportedCapability = caps.hasTimerQuery = caps.has3DTextures = false;
    caps.hasNativeDepthTexture = caps.hasNativeShadowMap = false;
    HardwareSurvey s = GatherHardwareSurvey();
    EXPECT_EQ(s.gfxTex, 1u);
    EXPECT_EQ(s.gfxRt, 1u);
    EXPECT_EQ(s.gfxFlags, 1u);
    EXPECT_EQ(s.flags, (1u << 6) | (1u << 11));
    caps.supportsTextureFormat[12] = caps.supportsTextureFormat[18] = true;
    caps.supportsRenderTextureFormat[13] = true;
    caps.npotTextures = 2;
    caps.has3DTextures = true;
    caps.hasNativeShadowMap = true;
    s = GatherHardwareSurvey();
    EXPECT_EQ(s.gfxTex, 1u | 2u | (1u << 9));
    EXPECT_EQ(s.gfxRt, 1u | (1u << 7));
    EXPECT_EQ(s.gfxFlags, 1u | 2u | (1u << 13));
    EXPECT_EQ(s.flags, (1u << 6) | (1u << 11) | (1u << 25));
    caps = saved;
}

// [SECTION] Reports at the statistics double
class StatisticsDouble
{
public:
    struct Request
    {
        std::string path, body, contentType;
        httplib::Params form;
    };
    StatisticsDouble()
    {
        for (const char* path : {kSurveyPath, kSessionPath})
            m_Server.Post(path, [this](const httplib::Request& request, httplib::Response& response) {
                std::lock_guard<std::mutex> lock(m_Mutex);
                httplib::Params form;
                httplib::detail::parse_query_text(request.body, form);
                m_Requests.push_back({request.path, request.body, request.get_header_value("Content-Type"), form});
                response.set_content("ok", "text/plain");
            });
        m_Server.set_keep_alive_max_count(1);
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        while (!m_Server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StatisticsDouble()
    {
        m_Server.stop();
        m_Thread.join();
    }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(m_Port); }
    std::vector<Request> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }

private:
    httplib::Server m_Server;
    std::thread m_Thread;
    int m_Port = 0;
    mutable std::mutex m_Mutex;
    std::vector<Request> m_Requests;
};

time_t s_Now = 1000000;
time_t TestClock() { return s_Now; }

class HardwareInfoReportTest : public wwwtest::WWWTest
{
protected:
    // Joins the classes the web world initialises on its first test.
    static void SetUpTestSuite() { RegisterClass_PlayerSettings(); }
    void SetUp() override
    {
        WWWTest::SetUp();
        settings = ProduceObject<PlayerSettings>();
        settings->submitAnalytics = true;
        settings->bundleIdentifier = "com.korvo.test";
        settings->cloudProjectId = "";
        SetManagerPtrInContext(0, settings);
        SetGlobalPreference(kSurveyDoneKey, "no");
        HardwareInfoReporter::ResetForTests();
        HardwareInfoReporter::SetStatisticsService(stats.Host(), kTestSalt);
        HardwareInfoReporter::SetClockForTests(&TestClock);
    }
    void TearDown() override
    {
        reporter.Shutdown();
        HardwareInfoReporter::ResetForTests();
        HardwareInfoReporter::SetClockForTests(nullptr);
        HardwareInfoReporter::SetStatisticsService("", "");
        SetManagerPtrInContext(0, nullptr);
        DestroySingleObject(settings);
        WWWTest::TearDown();
    }
    bool WaitForRequests(size_t count)
    {
        return WaitFor([&] { return stats.Requests().size() >= count; });
    }

    StatisticsDouble stats;
    PlayerSettings* settings = nullptr;
    HardwareInfoReporter reporter;
};

TEST_F(HardwareInfoReportTest, TheSurveyIsSentOncePerInstallationAsAForm)
{
    EXPECT_EQ(HardwareInfoReporter::RequestHeaders(), (std::map<std::string, std::string>{{"Content-Type", kFormType}}));
    reporter.ReportHardwareInfo();
    EXPECT_EQ(GetGlobalPreference(kSurveyDoneKey), "yes");
    ASSERT_TRUE(WaitForRequests(1));
    const StatisticsDouble::Request request = stats.Requests()[0];
    EXPECT_EQ(request.path, kSurveyPath);
    EXPECT_EQ(request.contentType, kFormType);
    EXPECT_EQ(request.body.rfind("os=", 0), 0u);
    EXPECT_EQ(request.form.find("appId")->second, "com.korvo.test");
    EXPECT_EQ(request.form.find("korvo")->second, kEngineVersion);
    EXPECT_EQ(request.form.count("projectId"), 0u);
    EXPECT_EQ(request.form.find("hash")->second.size(), 32u);

    // A second call neither registers again nor sends again; nor does a later run.
    reporter.ReportHardwareInfo();
    HardwareInfoReporter second;
    second.ReportHardwareInfo();
    EXPECT_EQ(PlayerCallbacks::Get().playerPauseChanged.Count(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(stats.Requests().size(), 1u);
}

TEST_F(HardwareInfoReportTest, DeviceTextsOfAnyBytesStayWellFormedFields)
{
    const std::string texts[] = {"a b", "x&y=z", "100%", std::string("nul\0byte", 8), "\xFF\xFE bad utf-8", "é/ü"};
    for (const std::string& text : texts)
    {
        settings->bundleIdentifier = text;
        SetGlobalPreference(kSurveyDoneKey, "no");
        const size_t before = stats.Requests().size();
        HardwareInfoReporter one;
        HardwareInfoReporter::ResetForTests();
        one.ReportHardwareInfo();
        ASSERT_TRUE(WaitForRequests(before + 1));
        const StatisticsDouble::Request request = stats.Requests().back();
        EXPECT_EQ(request.form.find("appId")->second, text);
        EXPECT_EQ(request.form.count("uuid"), 1u);
        one.Shutdown();
    }
}

TEST_F(HardwareInfoReportTest, NoSurveyWithoutAnalyticsOrService)
{
    settings->submitAnalytics = false;
    reporter.ReportHardwareInfo();
    EXPECT_EQ(PlayerCallbacks::Get().playerPauseChanged.Count(), 1u); // registered all the same
    settings->submitAnalytics = true;
    // A batch run sends none either.
    const char* batch[] = {"player", "-batchmode"};
    SetupArgv(2, batch);
    HardwareInfoReporter::ResetForTests();
    HardwareInfoReporter batchRun;
    batchRun.ReportHardwareInfo();
    const char* plain[] = {"player"};
    SetupArgv(1, plain);
    batchRun.Shutdown();
    // Nor one without the service's host and salt.
    HardwareInfoReporter::SetStatisticsService("", "");
    HardwareInfoReporter::ResetForTests();
    HardwareInfoReporter other;
    other.ReportHardwareInfo();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(stats.Requests().empty());
    EXPECT_EQ(GetGlobalPreference(kSurveyDoneKey), "no");
    other.Shutdown();
}

TEST_F(HardwareInfoReportTest, ASessionReportComesOnAResumeHalfAnHourAfterThePreviousPauseOrResume)
{
    SetGlobalPreference(kSurveyDoneKey, "yes");
    reporter.ReportHardwareInfo();
    auto pause = [](bool paused) { PlayerCallbacks::Get().playerPauseChanged.Invoke(paused); };
    s_Now = 1000000;
    pause(true);
    s_Now += 1799;
    pause(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(stats.Requests().empty());
    s_Now += 5000;
    pause(true);
    s_Now += 1800;
    pause(false);
    ASSERT_TRUE(WaitForRequests(1));
    const StatisticsDouble::Request request = stats.Requests()[0];
    EXPECT_EQ(request.path, kSessionPath);
    EXPECT_EQ(request.body.rfind("&", 0), 0u);
    EXPECT_EQ(request.form.find("appId")->second, "com.korvo.test");
    EXPECT_EQ(request.form.count("adId"), 0u);
}

template <int N>
void Filler(bool)
{
}
template <int... N>
void FillPauseCallbacks(std::integer_sequence<int, N...>)
{
    (PlayerCallbacks::Get().playerPauseChanged.Register(&Filler<N>), ...);
}
template <int... N>
void EmptyPauseCallbacks(std::integer_sequence<int, N...>)
{
    (PlayerCallbacks::Get().playerPauseChanged.Unregister(&Filler<N>), ...);
}

TEST_F(HardwareInfoReportTest, AFullPauseCallbackListLogsAndSendsNoSessions)
{
    SetGlobalPreference(kSurveyDoneKey, "yes");
    const unsigned room = 64 - PlayerCallbacks::Get().playerPauseChanged.Count();
    ASSERT_EQ(room, 64u);
    FillPauseCallbacks(std::make_integer_sequence<int, 64>());
    {
        LogCapture log;
        reporter.ReportHardwareInfo();
        bool logged = false;
        for (const auto& entry : log.Entries())
            logged |= entry.message.find("Callback registration failed. Increase kMaxCallback.") != std::string::npos;
        EXPECT_TRUE(logged);
    }
    s_Now += 100000;
    PlayerCallbacks::Get().playerPauseChanged.Invoke(false);
    EmptyPauseCallbacks(std::make_integer_sequence<int, 64>());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(stats.Requests().empty());
}
}
