#pragma once
// The server object classes of this folder, the voyage records the captain holds and the voyage
// service.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"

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

// The voyages of the captain.
class VoyageService final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(VoyageService, ScriptingObject)
public:
    static ScriptRuntime::Ref<VoyageService> get_Instance();
    // The captain's last voyage, or none.
    ScriptRuntime::Ref<Voyage> FindActive() const;
};

void RegisterVoyagesClasses(ScriptRuntime::ImageBuilder& image);
}
