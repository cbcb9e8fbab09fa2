#include "game/presentation/RenderingStack.h"

#include "game/core/protocol/PresentationProtocol.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <map>
#include <string>

namespace Game
{
namespace
{
namespace Texts = Protocol::Presentation::FrozenFrame;

std::vector<int32_t>& ModeStack()
{
    static std::vector<int32_t> stack{RenderingStack::kSpaceWorld};
    return stack;
}

std::map<int32_t, RenderingStack::View>& ModeViews()
{
    static std::map<int32_t, RenderingStack::View> views;
    return views;
}

std::string FormatMode(std::string text, int32_t first, int32_t second = 0)
{
    const auto replace = [&text](const std::string& mark, int32_t value) {
        if (const size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), std::to_string(value));
    };
    replace("{0}", first);
    replace("{1}", second);
    return text;
}

ScriptRuntime::Ref<ScriptingObject> LogLine(const std::string& text) { return ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(text).Get()); }
}

void RenderingStack::SetView(int32_t mode, View view) { ModeViews()[mode] = view; }

void RenderingStack::Push(int32_t mode)
{
    if (ModeStack().back() == mode)
    {
        ReravUveruv::Debug::LogWarning(LogLine(FormatMode(Texts::kRepeatedPush, mode)));
        return;
    }
    Hide(ModeStack().back());
    ModeStack().push_back(mode);
    Show(mode);
}

void RenderingStack::Pop(int32_t mode)
{
    std::vector<int32_t>& stack = ModeStack();
    if (stack.back() != mode)
    {
        ReravUveruv::Debug::LogError(LogLine(FormatMode(Texts::kPopNotOnTop, mode, stack.back())));
        return;
    }
    if (stack.size() == 1)
    {
        ReravUveruv::Debug::LogError(LogLine(FormatMode(Texts::kPopBase, mode)));
        return;
    }
    stack.pop_back();
    Hide(mode);
    // The hide may have reset the stack; show whatever is on top now.
    Show(ModeStack().back());
}

void RenderingStack::Reset()
{
    ModeStack().assign(1, kSpaceWorld);
}

void RenderingStack::Hide(int32_t mode)
{
    const auto found = ModeViews().find(mode);
    if (found != ModeViews().end() && found->second.hide)
        found->second.hide();
}

void RenderingStack::Show(int32_t mode)
{
    const auto found = ModeViews().find(mode);
    if (found != ModeViews().end() && found->second.show)
        found->second.show();
}

const std::vector<int32_t>& RenderingStack::Modes() { return ModeStack(); }
}
