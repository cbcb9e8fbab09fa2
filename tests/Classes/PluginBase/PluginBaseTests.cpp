#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/PluginBase/RenderPluginArrayDelegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Calls;

class ActiveOnly : public KorvoListener<ActiveOnly, LifeCycleListener>
{
public:
    void didBecomeActive(const NSNotification&) override { s_Calls.push_back("active"); }
};

class UrlListener : public KorvoListener<UrlListener, AppDelegateListener>
{
public:
    void onOpenURL(const NSNotification& n) override { s_Calls.push_back("url " + n.userInfo.at("url")); }
    void willTerminate(const NSNotification&) override { s_Calls.push_back("terminate"); }
};

class Silent : public KorvoListener<Silent, AppDelegateListener>
{
};

// Render delegates: one lacks onFrameResolved.
class FrameDelegate : public KorvoListener<FrameDelegate, RenderPluginDelegate>
{
public:
    explicit FrameDelegate(std::string name) : m_Name(std::move(name)) {}
    void onFrameResolved() override { s_Calls.push_back(m_Name + " frame"); }
    void didEnterBackground(const NSNotification&) override { s_Calls.push_back(m_Name + " background"); }
    std::string m_Name;
};
class InitOnly : public KorvoListener<InitOnly, RenderPluginDelegate>
{
public:
    void mainDisplayInited(KorvoDisplaySurfaceBase* surface) override
    {
        RenderPluginDelegate::mainDisplayInited(surface);
        s_Calls.push_back("init");
    }
};

class PluginBaseTest : public ::testing::Test
{
protected:
    void SetUp() override { s_Calls.clear(); }
    void TearDown() override
    {
        for (const void* o : m_Registered)
            NSNotificationCenter::defaultCenter().removeObserver(o);
    }
    void Post(const char* name, std::map<std::string, std::string> info = {})
    {
        NSNotificationCenter::defaultCenter().postNotificationName(name, &m_App, info);
    }
    int m_App = 0;
    std::vector<const void*> m_Registered;
};
}

TEST_F(PluginBaseTest, ListenersHearExactlyTheEventsTheyImplement)
{
    EXPECT_EQ(SelectorBit(kSelDidBecomeActive), ActiveOnly().respondedSelectors());
    EXPECT_EQ(SelectorBit(kSelOnOpenURL) | SelectorBit(kSelWillTerminate), UrlListener().respondedSelectors());

    ActiveOnly active;
    KorvoRegisterLifeCycleListener(&active);
    KorvoRegisterLifeCycleListener(&active);
    UrlListener url;
    KorvoRegisterAppDelegateListener(&url);
    Silent silent;
    const size_t before = NSNotificationCenter::defaultCenter().observerCount();
    KorvoRegisterAppDelegateListener(&silent);
    EXPECT_EQ(before, NSNotificationCenter::defaultCenter().observerCount());
    m_Registered = {&active, &url, &silent};

    for (const char* name : {UIApplicationDidFinishLaunchingNotification, UIApplicationWillResignActiveNotification,
                             UIApplicationDidEnterBackgroundNotification, kKorvoDidReceiveLocalNotification})
        Post(name);
    EXPECT_TRUE(s_Calls.empty());
    Post(UIApplicationDidBecomeActiveNotification);
    Post(kKorvoOnOpenURL, {{"url", "korvo://open?x=1"}});
    Post(UIApplicationWillTerminateNotification);
    EXPECT_EQ((std::vector<std::string>{"active", "active", "url korvo://open?x=1", "terminate"}), s_Calls);
}

TEST_F(PluginBaseTest, ObserversFilterBySenderAndJoinFromTheNextPost)
{
    NSNotificationCenter center;
    int a = 0, b = 0;
    center.addObserver(&a, [&](const NSNotification&) { s_Calls.push_back("a"); }, "n", &a);
    center.addObserver(&b, [&](const NSNotification&) {
        s_Calls.push_back("b");
        center.addObserver(&b, [](const NSNotification&) { s_Calls.push_back("late"); }, "n");
    }, "n");
    center.postNotificationName("n", &b);
    EXPECT_EQ((std::vector<std::string>{"b"}), s_Calls);
    s_Calls.clear();
    center.postNotificationName("n", &a);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "late"}), s_Calls);
    center.removeObserver(&b);
    EXPECT_EQ(1u, center.observerCount());
}

TEST_F(PluginBaseTest, ArrayDelegateForwardsInOrderToThoseThatRespond)
{
    RenderPluginArrayDelegate array;
    auto first = std::make_shared<FrameDelegate>("first");
    auto init = std::make_shared<InitOnly>();
    auto second = std::make_shared<FrameDelegate>("second");
    array.delegateArray = {first, init, second};
    m_Registered = {&array, first.get(), init.get(), second.get()};

    array.onFrameResolved();
    EXPECT_EQ((std::vector<std::string>{"first frame", "second frame"}), s_Calls);

    // Before mainDisplayInited the array hears no life-cycle event.
    s_Calls.clear();
    Post(UIApplicationDidEnterBackgroundNotification);
    EXPECT_TRUE(s_Calls.empty());

    KorvoDisplaySurfaceBase* surface = reinterpret_cast<KorvoDisplaySurfaceBase*>(&m_App);
    array.mainDisplayInited(surface);
    EXPECT_EQ(surface, array.mainDisplaySurface);
    EXPECT_EQ(surface, init->mainDisplaySurface);
    EXPECT_EQ(surface, first->mainDisplaySurface); // the base stores it for every delegate
    EXPECT_EQ((std::vector<std::string>{"init"}), s_Calls);

    // The array forwards the life-cycle event; the delegates registered themselves too, through the
    // base's mainDisplayInited, so each hears it twice.
    s_Calls.clear();
    Post(UIApplicationDidEnterBackgroundNotification);
    EXPECT_EQ((std::vector<std::string>{"first background", "second background", "first background",
                                        "second background"}),
              s_Calls);
}
