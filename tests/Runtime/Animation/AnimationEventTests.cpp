#include "Runtime/Animation/AnimationEventWindow.h"
#include "tests/Runtime/Animation/AnimationClipTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<float> Fired(float last, float now, bool reverse)
{
    std::vector<AnimationEvent> events;
    for (float t : {0.0f, 0.1f, 0.2f, 0.4f, 0.5f, 0.95f})
    {
        events.emplace_back();
        events.back().time = t;
    }
    std::vector<float> fired;
    VisitAnimationEventWindow(events, last, now, reverse, [&](AnimationEvent& e) { fired.push_back(e.time); });
    return fired;
}
}

TEST(AnimationEventWindow, FiresTheCrossedEventsInOrder)
{
    struct Case
    {
        float last, now;
        bool reverse;
        std::vector<float> fired;
    };
    const Case kCases[] = {
        {0.2f, 0.5f, false, {0.4f, 0.5f}},
        {0.9f, 0.1f, false, {0.95f, 0.0f}},
        {0.5f, 0.2f, true, {0.4f, 0.2f}},
        {0.5f, 0.3f, true, {0.4f}},
        {0.1f, 0.9f, true, {0.0f, 0.95f}},
        {0.4f, 0.4f, false, {}},
        {0.4f, 0.4f, true, {}},
        {-1.0f, 0.0f, false, {0.0f}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.fired, Fired(c.last, c.now, c.reverse)) << c.last << " -> " << c.now << (c.reverse ? " reverse" : "");
}

TEST(AnimationEventWindow, TheRecordKeepsItsFieldOrder)
{
    cliptest::StartUp();
    TypeTree tree;
    AnimationEvent e;
    ProxyTransfer proxy(tree, 0, &e, int(sizeof(e)));
    proxy.Transfer(e, "Base");
    const char* kNames[] = {"time", "functionName", "data", "objectReferenceParameter", "floatParameter",
                            "intParameter", "messageOptions"};
    const char* kTypes[] = {"float", "string", "string", "PPtr<Object>", "float", "int", "int"};
    TypeTreeIterator child = tree.Root().Children();
    for (size_t i = 0; i < 7; i++)
    {
        ASSERT_TRUE(child);
        EXPECT_STREQ(kNames[i], child.Name());
        EXPECT_STREQ(kTypes[i], child.Type().c_str());
        child = child.Next();
    }
    EXPECT_FALSE(child);
}
