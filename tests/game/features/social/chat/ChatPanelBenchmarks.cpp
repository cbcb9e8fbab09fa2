// The chat screen's view of a channel showing 100 messages: one live message appended (the unread
// message taken, its sender record read, one row made) against the view rebuilt from every kept
// message, each with the frame that follows (the old rows' destruction and the layout).
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/player/Account.h"
#include "game/features/social/chat/ChatPanel.h"
#include "game/features/social/chat/ChatScreen.h"
#include "game/features/social/notification/Notification.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kShown = 100;
const std::string kChannel = "fleet.9";

// The UI harness, kept to the end of the process.
class ChatWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}
    ChatWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
    }
    void Frame() { RunFrames(1); }
};

ChatWorld& World()
{
    static ChatWorld* s_World = new ChatWorld();
    return *s_World;
}

Ref<ChatMsg> Message(int64_t sent)
{
    const Ref<ChatMsg> message = ScriptRuntime::New<ChatMsg>();
    message->senderId = 17;
    message->senderName = String("Vo");
    message->message = String("a message of an ordinary length, " + std::to_string(sent));
    message->sentTime = sent;
    message->timeToken = 17000000000000000 + sent;
    message->parameters = ScriptRuntime::NewArray<String>(1);
    (*message->parameters)[0] = String(R"({"id":17,"display_name":"Vorna"})");
    return message;
}

// The screen built, showing the channel's 100 kept messages.
struct ShownChannel
{
    ShownChannel()
    {
        GameTests::FileAccount()->playerId = 42;
        note = Notification::get_instance();
        for (int i = 0; i < kShown; ++i)
            note->QueueOldChatMessage(kChannel, Message(i + 1));
        screen = Screens::BuildChatPanel(Screens::ScreenStyle());
        panel = screen.root->GetComponent<ChatPanel>();
        World().Frame();
        panel->ShowChat(ChatInfo::Make(String("Wolves"), String(kChannel), String("fleet"), false));
        World().Frame();
    }
    ~ShownChannel()
    {
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(screen.root.Get()));
        note->_oldChats.clear();
        note->_newChats.clear();
        World().Frame();
    }
    Ref<Notification> note;
    Screens::BuiltScreen screen;
    Ref<ChatPanel> panel;
};

void BM_ChatViewAppendOne(benchmark::State& state)
{
    World();
    ShownChannel shown;
    int64_t sent = kShown;
    for (auto _ : state)
    {
        shown.note->QueueNewChatMessage(kChannel, Message(++sent));
        shown.panel->ViewChatContents(String(kChannel), ChatPanel::ViewMode::New);
        World().Frame();
        state.PauseTiming(); // back to 100 rows
        const Ref<ReravUveruv::Transform> last = shown.panel->contentContainer->GetChild(shown.panel->contentContainer->get_childCount() - 1);
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(last->get_gameObject().Get()));
        state.ResumeTiming();
    }
    state.counters["rows"] = double(shown.panel->contentContainer->get_childCount());
}
BENCHMARK(BM_ChatViewAppendOne);

void BM_ChatViewRebuildAll(benchmark::State& state)
{
    World();
    ShownChannel shown;
    for (auto _ : state)
    {
        shown.panel->ViewChatContents(String(kChannel), ChatPanel::ViewMode::All);
        World().Frame();
    }
    state.counters["rows"] = double(shown.panel->contentContainer->get_childCount());
}
BENCHMARK(BM_ChatViewRebuildAll);
} // namespace
