#include "game/automation/pages/PageObject.h"

#include <charconv>

namespace Game::Pages
{
String TextOf(const LabelRef& label) { return Live(label).get_text(); }
String TextOf(const Ref<ReravUveruv::UI::Text>& label) { return Live(label).get_text(); }

GameObjectRef Named(const GameObjectRef& parent, const char* name, bool partial)
{
    return Driver::FindIn(parent, By::Name, String(name), partial);
}

GameObjectRef Named(const ComponentRef& parent, const char* name, bool partial)
{
    return Driver::FindIn(parent, By::Name, String(name), partial);
}

GameObjects AllNamed(const GameObjectRef& parent, const char* name, bool partial)
{
    return Driver::FindAllIn(parent, By::Name, String(name), partial).value_or(GameObjects());
}

GameObjects AllNamed(const ComponentRef& parent, const char* name, bool partial)
{
    return Driver::FindAllIn(parent, By::Name, String(name), partial).value_or(GameObjects());
}

GameObjects AllNamed(const GameObjects& parents, const char* name, bool partial)
{
    return Driver::FindAllIn(parents, By::Name, String(name), partial).value_or(GameObjects());
}

int32_t ParseNumber(const std::string& text)
{
    if (text.empty())
        return 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (first != last && blank(*first))
        ++first;
    while (last != first && blank(last[-1]))
        --last;
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    int32_t value = 0;
    const std::from_chars_result read = std::from_chars(first, last, value);
    if (read.ec == std::errc::result_out_of_range)
        ScriptRuntime::ThrowCorlibException("OverflowException", "Value was either too large or too small for an Int32.");
    if (read.ec != std::errc() || read.ptr != last)
        ScriptRuntime::ThrowCorlibException("FormatException", "Input string was not in a correct format.");
    return value;
}
}
