#pragma once
// The server object classes of this folder, the voyage records the captain holds and the voyage
// service.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
// A voyage of the captain (the last of the captain's list is the active one).
class Voyage : public RootObject
{
    KORVO_SCRIPT_CLASS(Voyage, RootObject)
public:
    int32_t secondsBetweenDilemmas; // voyage time of the next dilemma
    float voyageDuration;           // elapsed voyage time
    float recallTimeLeft;           // seconds until a recall completes
    float secondsTilDeath;          // seconds until the crew is lost
    int32_t state;                  // 2: finished with its details still to see

    float get_SecondsTilDeath() const { return secondsTilDeath; }
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kVoyage); }
    void Serialize(IStreamSerializer& stream) override;
};

// A voyage that can be started.
class VoyageDescription : public RootObject
{
    KORVO_SCRIPT_CLASS(VoyageDescription, RootObject)
public:
    ScriptRuntime::String symbol;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kVoyageDescription); }
    void Serialize(IStreamSerializer& stream) override;
};

// The texts of voyage summaries.
KORVO_DATA_RECORD(VoyageSummaryFlavor)
};

// The voyages of the captain. Until the voyages land, a finished voyage is the one set as
// `completed`, and a refresh is recorded ("VoyageService.RefreshVoyage(<id>)") and answered at once.
class VoyageService final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(VoyageService, ScriptingObject)
public:
    ScriptRuntime::Ref<Voyage> completed;

    static ScriptRuntime::Ref<VoyageService> get_Instance();
    // The captain's last voyage, or none.
    ScriptRuntime::Ref<Voyage> FindActive() const;
    // A finished voyage, or none.
    ScriptRuntime::Ref<Voyage> FindCompleted() const { return completed; }
    void RefreshVoyage(int32_t voyageId, ScriptRuntime::Delegate<void()> onDone);
};

// The voyage screens the map's voyage button opens (their contents land with the voyages).
class VoyageDetailsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VoyageDetailsPanel, UIPanel)
};

class VoyageSummaryPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VoyageSummaryPanel, UIPanel)
};

class VoyageSelectPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VoyageSelectPanel, UIPanel)
};

void RegisterVoyagesClasses(ScriptRuntime::ImageBuilder& image);
}
