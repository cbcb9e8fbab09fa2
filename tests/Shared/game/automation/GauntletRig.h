#pragma once
// The gauntlet screens as fixtures on the page rig: skill widgets, the home screen awake with its
// five roster slots, a picker card per roster name and the crew picker listing the roster.
//
//   RosterScreen({"A", "B"})   the registered home screen; its slots and cards are buttons

#include "tests/Shared/game/automation/PageSideRig.h"

#include "game/automation/pages/GauntletPages.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/TileScreens.h"

#include <string>
#include <vector>

namespace DriverTests
{
class GauntletRig : public PageSideRig
{
protected:
    Ref<Game::Text::LumitextUI> RichText(const char* name, const GameObjectRef& parent, const char* text)
    {
        return RichLabel(name, parent, text)->GetComponent<Game::Text::LumitextUI>();
    }
    // A skill widget named for the finds under the parent, showing the skill and its minimum.
    Ref<Game::SkillDisplay> SkillWidget(const GameObjectRef& parent, Game::Skill skill, const char* minimum)
    {
        const GameObjectRef object = Rect(Game::ConflictPageNames::kSkillDisplay, parent);
        const Ref<Game::SkillDisplay> display = object->AddComponent<Game::SkillDisplay>();
        display->skill = skill;
        display->minText = RichText("min", object, minimum);
        return display;
    }
    // A crew card (a button) named for the gauntlet picker, showing the crew name.
    Ref<Game::CrewCard> Card(const std::string& crew, const GameObjectRef& parent)
    {
        const GameObjectRef object = Button((std::string(Game::GauntletPageNames::kCrewCard) + "." + crew).c_str(), parent);
        const Ref<Game::CrewCard> card = object->AddComponent<Game::CrewCard>();
        card->nameText = RichText("name", object, crew.c_str());
        return card;
    }
    static Ref<Game::OwnedCrew> Member(const std::string& name)
    {
        Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
        crew->Init();
        crew->symbol = crew->name = crew->shortName = String(name);
        return crew;
    }
    Ref<Game::GauntletPanel> RosterScreen(const std::vector<std::string>& roster)
    {
        const GameObjectRef object = Rect("GauntletPanel");
        const Ref<Game::GauntletPanel> panel = object->AddComponent<Game::GauntletPanel>();
        Seconds(1); // its start-up runs with nothing to wire
        for (int i = 0; i < Game::GauntletPageTexts::kSlots; ++i)
            Button((std::string(Game::GauntletPageNames::kCrewSlot) + "." + std::to_string(i)).c_str(), object);
        std::vector<Ref<Game::Crew>> crew;
        for (const std::string& name : roster)
        {
            Card(name, object);
            crew.push_back(Member(name));
        }
        const Game::Screens::BuiltScreen picker = Game::Screens::BuildCrewPicker({}, Game::Screens::TileRefs::Bare, object);
        picker.root->GetComponent<Game::SelectCrewPanel>()->SetExtraCrew(crew);
        return panel;
    }
};
} // namespace DriverTests
