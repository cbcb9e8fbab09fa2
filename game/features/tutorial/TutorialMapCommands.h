#pragma once
// The tutorial commands over the sector map and the ship's travel.

#include "game/features/tutorial/TutorialCommand.h"

namespace Game
{
// Completes once the server confirms the travel (a failure shows the error panel and waits).
class ForceTravelCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(ForceTravelCommand, TutorialCommand)
public:
    ScriptRuntime::String place{""};
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// The classes, and their types in the command table.
void RegisterTutorialMapCommandClasses(ScriptRuntime::ImageBuilder& image);
}
