#pragma once
// The tutorial commands over the store: the tutorial's bundle bought (its results revealed without
// buy-again, continuing back to the tutorial), the results screen's continue leading out of the
// store, a store front entry shown on another layout, the
// normal store fronts restored, and a layout opened in the special-offer panel.

#include "game/features/tutorial/TutorialCommand.h"

namespace Game
{
// Completes on the answer, a failure too (no error panel: the tutorial goes on); with showResults,
// once the player continues out of the results.
class PurchaseBundleCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(PurchaseBundleCommand, TutorialCommand)
public:
    ScriptRuntime::String bundle{""};
    bool showResults = false;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Continuing the results screen then closes it and the store front, with no buy-again.
class CueClosePurchaseCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(CueClosePurchaseCommand, TutorialCommand)
public:
    void Execute(Done onComplete) override;
};

// Every store front entry of the name shows the layout symbol (none of the name: nothing).
class ReplaceStorefrontCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(ReplaceStorefrontCommand, TutorialCommand)
public:
    ScriptRuntime::String name{""};
    ScriptRuntime::String symbol{""};
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Completes on the server's answer, after closing an open store front; a failure keeps it waiting
// without an error panel.
class ResetStorefrontsCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(ResetStorefrontsCommand, TutorialCommand)
public:
    void Execute(Done onComplete) override;
};

class ShowStorefrontCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(ShowStorefrontCommand, TutorialCommand)
public:
    ScriptRuntime::String name{""};
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// The classes, and their types in the command table.
void RegisterTutorialStoreCommandClasses(ScriptRuntime::ImageBuilder& image);
}
