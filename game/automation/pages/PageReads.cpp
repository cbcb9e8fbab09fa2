#include "game/automation/pages/PageReads.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/pages/CrewPages.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/NumberText.h"

#include <limits>

namespace Game::Pages
{
LabelRef RichTextOf(const GameObjectRef& object) { return object ? object->GetComponent<Text::LumitextUI>() : nullptr; }

GameObjectRef Named(const GameObjects& parents, const char* name, bool partial)
{
    return Driver::FindIn(parents, By::Name, String(name), partial);
}

GameObjects DescendantsNamed(const GameObjectRef& object, const char* name)
{
    const String wanted(name);
    GameObjects named;
    for (const GameObjectRef& child : AutomationExtensions::GetChildrenFromTop(object))
        if (child->get_name() == wanted)
            named.push_back(child);
    return named;
}

const std::vector<Ref<Crew>>& PickerCrew(const ComponentRef& panel)
{
    static const std::vector<Ref<Crew>> s_None;
    const GameObjectRef picker = Named(panel, PageNames::kCrewPicker, true);
    if (!picker)
    {
        Assert::Fail(PageNames::kCrewPickerMissing);
        return s_None;
    }
    return Live(picker->GetComponent<SelectCrewPanel>()).get_AllCrew();
}

int32_t ParseInteger(const String& text)
{
    return int32_t(ParseIntegerText(text.ToUTF8(), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace Game::Pages
