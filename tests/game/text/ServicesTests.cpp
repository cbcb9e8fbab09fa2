// The kit's fast actions and change events, the scratch pool and the small colour, vector and float
// functions.

#include "tests/game/text/TextKitTestSupport.h"

#include "game/text/services/EventManager.h"
#include "game/text/services/FastAction.h"
#include "game/text/services/StupidPool.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextKitTests
{
namespace
{
using namespace Game::Text;
using ReravUveruv::Color32;
using ReravUveruv::Vector3;

std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// A listener whose method is registered, so a delegate built again for it is the same listener.
class Listener : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Listener, ScriptingObject)
public:
    String name;
    std::function<void()> onCall;
    void OnCall()
    {
        Calls().push_back(name.ToUTF8());
        if (onCall)
            onCall();
    }
};

Ref<Listener> MakeListener(const char* name)
{
    Ref<Listener> listener = ScriptRuntime::New<Listener>();
    listener->name = String(name);
    return listener;
}
FastAction<>::Listener Of(const Ref<Listener>& listener) { return FastAction<>::Listener::Bind<&Listener::OnCall>(listener); }

class ServicesTest : public TextKitTest
{
protected:
    void SetUp() override
    {
        TextKitTest::SetUp();
        if (!ScriptRuntime::FindImage("TextKitServicesTests.dll"))
            ScriptRuntime::RegisterImage("TextKitServicesTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<Listener>("TextKitTests", "Listener").Method<&Listener::OnCall>("OnCall");
            });
        Calls().clear();
    }
};

TEST_F(ServicesTest, FastActionCallsEachListenerOnceInOrderAndComparesByValue)
{
    FastAction<> action;
    Ref<Listener> a = MakeListener("a"), b = MakeListener("b");
    action.Add(Of(a));
    action.Add(Of(b));
    action.Add(Of(a)); // built again: the same listener
    action.Call();
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Calls());
    action.Remove(Of(MakeListener("never added")));
    action.Remove(Of(a));
    Calls().clear();
    action.Call();
    EXPECT_EQ((std::vector<std::string>{"b"}), Calls());
    EXPECT_EQ(1u, action.Count());
}

TEST_F(ServicesTest, AListenerAddedDuringACallRunsInItAndOneRemovingItselfEndsTheCall)
{
    FastAction<> action;
    Ref<Listener> first = MakeListener("first"), quitter = MakeListener("quitter"), after = MakeListener("after"),
                  late = MakeListener("late");
    first->onCall = [&] {
        if (Calls().size() == 1)
            action.Add(Of(late));
    };
    quitter->onCall = [&] { action.Remove(Of(quitter)); };
    action.Add(Of(first));
    action.Add(Of(quitter));
    action.Add(Of(after));
    action.Call();
    // The quitter's node has no successor once unlinked: "after" and "late" wait for the next call.
    EXPECT_EQ((std::vector<std::string>{"first", "quitter"}), Calls());
    Calls().clear();
    action.Call();
    EXPECT_EQ((std::vector<std::string>{"first", "after", "late"}), Calls());

    // A listener added at the end during a call runs in that call.
    FastAction<> growing;
    Ref<Listener> adder = MakeListener("adder"), added = MakeListener("added");
    adder->onCall = [&] { growing.Add(Of(added)); };
    growing.Add(Of(adder));
    Calls().clear();
    growing.Call();
    EXPECT_EQ((std::vector<std::string>{"adder", "added"}), Calls());
}

TEST_F(ServicesTest, TheEventsAreMadeOnFirstUseAndTheWillRenderEventHooksTheCanvasesOnce)
{
    ReravUveruv::Canvas::willRenderCanvases = nullptr;
    EXPECT_FALSE(Lumi_EventManager::EventsExist());
    Ref<Listener> step = MakeListener("pre-render");
    Lumi_EventManager::willRenderEvent().Add(Of(step));
    Lumi_EventManager::Events();
    EXPECT_EQ(1u, ReravUveruv::Canvas::willRenderCanvases.Count());
    ReravUveruv::Canvas::SendWillRenderCanvases();
    EXPECT_EQ((std::vector<std::string>{"pre-render"}), Calls());

    int styleChanges = 0;
    Lumi_EventManager::Events().TEXT_STYLE_PROPERTY_EVENT.Add(
        FastAction<bool>::Listener::From([&](bool changed) { styleChanges += changed ? 1 : 100; }));
    Lumi_EventManager::ON_TEXT_STYLE_PROPERTY_CHANGED(true);
    EXPECT_EQ(1, styleChanges);

    // The reset hook unhooks the canvases and drops the events. The reset drops every wrapper, so
    // the world's script-made objects (its built-in language table) go first.
    ObjectApiTests::DestroyScriptMadeObjects();
    ScriptRuntime::ResetForTests();
    EXPECT_FALSE(Lumi_EventManager::EventsExist());
    EXPECT_EQ(0u, ReravUveruv::Canvas::willRenderCanvases.Count());
}

TEST_F(ServicesTest, LineAndCharacterBuffersGrowAsThePoolPromises)
{
    struct Case
    {
        int32_t asked, length;
    };
    for (const Case c : {Case{3, 4}, Case{1000, 1024}, Case{1100, 1356}, Case{500, 1356}})
        EXPECT_EQ(size_t(c.length), StupidPool::GetLineBuffer(c.asked).size()) << c.asked;

    std::vector<LMT_CharacterInfo>& ten = StupidPool::GetCharacterBuffer(10);
    EXPECT_EQ(10u, ten.size());
    ten[3].character = u'x';
    EXPECT_EQ(u'x', StupidPool::GetCharacterBuffer(9)[3].character) << "kept with what the last user left";
    std::vector<LMT_CharacterInfo>& eleven = StupidPool::GetCharacterBuffer(11);
    EXPECT_EQ(11u, eleven.size());
    EXPECT_EQ(0, eleven[3].character) << "a new array";

    std::vector<LMT_LineInfo>& lines = StupidPool::GetLineBuffer(2);
    lines[1].characterCount = 7;
    std::vector<LMT_LineInfo>& resized = StupidPool::ResizeLineBuffer(StupidPool::GetLineBuffer(2), 3000);
    EXPECT_EQ(3256u, resized.size());
    EXPECT_EQ(7, resized[1].characterCount);
    EXPECT_EQ(4u, StupidPool::GetCornerBuffer()->GetLength());
    EXPECT_EQ(0, StupidPool::GetTempUvBuffer()->Count());
}

TEST_F(ServicesTest, TheMeshPoolKeepsFiftyAndMarksItsMeshes)
{
    Ref<ReravUveruv::Mesh> first = StupidPool::GetMesh();
    EXPECT_EQ(ReravUveruv::HideFlags::HideAndDontSave, first->get_hideFlags());
    std::vector<Ref<ReravUveruv::Mesh>> meshes{first};
    for (int i = 1; i < 51; ++i)
        meshes.push_back(StupidPool::GetMesh());
    for (const Ref<ReravUveruv::Mesh>& mesh : meshes)
        StupidPool::ReturnMesh(mesh);
    EXPECT_EQ(50, StupidPool::PooledMeshCount());
    EXPECT_TRUE(meshes.back() == nullptr) << "the 51st is destroyed";
    EXPECT_EQ(meshes[49].Get(), StupidPool::GetMesh().Get()) << "the last pooled mesh comes out first";
    meshes.clear();
}

TEST(TextKitMath, FloatEqualityTintsAndComparisons)
{
    EXPECT_TRUE(LMT_Math::Equals(1.0f, 1.0000005f));
    EXPECT_FALSE(LMT_Math::Equals(1.0f, 1.00001f));
    const Color32 tinted = Lumi_ExtensionMethods::Tint(Color32(255, 128, 0, 255), Color32(128, 128, 128, 255));
    EXPECT_TRUE(Lumi_ExtensionMethods::Compare(Color32(128, 64, 0, 255), tinted)) << tinted.ToString();
    EXPECT_TRUE(Lumi_ExtensionMethods::Compare(Color32(255, 100, 0, 255), Lumi_ExtensionMethods::Tint(Color32(200, 50, 0, 255), 2.0f)));
    EXPECT_TRUE(Lumi_ExtensionMethods::CompareRGB(Color32(1, 2, 3, 4), Color32(1, 2, 3, 5)));
    EXPECT_FALSE(Lumi_ExtensionMethods::Compare(Color32(1, 2, 3, 4), Color32(1, 2, 3, 5)));
    EXPECT_TRUE(Lumi_ExtensionMethods::Compare(Vector3(1.04f, 2, 3), Vector3(1.01f, 2, 3), 10));
    EXPECT_FALSE(Lumi_ExtensionMethods::Compare(Vector3(1.04f, 2, 3), Vector3(1.01f, 2, 3), 100));
    const char16_t text[] = {u'a', u'b', 0, u'c'};
    EXPECT_EQ("ab", Lumi_ExtensionMethods::ArrayToString(text, 4).ToUTF8());
    EXPECT_EQ("a", Lumi_ExtensionMethods::ArrayToString(text, 1).ToUTF8());
}
}
}
