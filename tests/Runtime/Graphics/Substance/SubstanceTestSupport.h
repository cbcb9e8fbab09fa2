#pragma once
// The procedural material tests' world: the object system with the texture, material and
// procedural classes (registered through the test-only registration) and a fake package asset,
// a logging recording device, a package of two graphs for the stand-in kit, and builders of
// procedural textures and materials over it.

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <string>
#include <vector>

namespace substancetest
{
// A package asset that owns its archive data.
class FakeSubstanceArchive : public SubstanceArchive
{
    KORVO_DECLARE_OBJECT(FakeSubstanceArchive, SubstanceArchive, 310)
public:
    FakeSubstanceArchive(MemLabelIdentifier label, ObjectCreationMode mode) : SubstanceArchive(label, mode) {}
    ~FakeSubstanceArchive() override;
    SubstanceArchiveData* GetArchiveData() override { return data; }
    void SetPackage(const std::string& text);

    SubstanceArchiveData* data = nullptr;
};

// Graph "Wood": $outputsize (1, int2), $randomseed (2, int), color (3, float4) and time ($time,
// 4, float); outputs 10 (solid, the colour input) and 11 (gradient, green). Graph "Stone": rough
// (21, float); output 30 (solid blue). Graph "Etched": pattern (41, image); output 50 (the image).
extern const char* const kPackage;

void StartSubstanceObjectsOnce();
RecordingGfxDevice& Device();

FakeSubstanceArchive* MakeArchive(const std::string& package = kPackage);
// A texture of the output with that package UID (its linked UID the same), Format 1 (RAW) unless
// given; awake (with its placeholder).
ProceduralTexture* MakeTexture(uint32_t packageUID, int format = 1, int usageMode = 0);
// The inputs of "Wood" as stored (identifiers resolved, color alters output 10).
std::vector<SubstanceInput> WoodInputs();

struct MaterialSetup
{
    FakeSubstanceArchive* archive = nullptr;
    std::vector<ProceduralTexture*> textures;
    std::string prototype = "Wood";
    int behavior = kProceduralGenerate;
    uint32_t flags = 0;
    std::vector<SubstanceInput> inputs = WoodInputs();
    Hash128 hash;
    bool awake = true;
};
ProceduralMaterial* MakeMaterial(const MaterialSetup& setup);

// Destroys every procedural material and texture and fake package left.
void DestroyAllSubstanceObjects();

// The substance system with its worker and one package of kPackage: made by Start; Stop waits for
// the work, destroys every procedural object and the system.
struct SubstanceRig
{
    void Start();
    void Stop();
    SubstanceSystem* system = nullptr;
    FakeSubstanceArchive* archive = nullptr;
};

// Records the references a remap visits, leaving them as they are.
struct RecordingRemap : GenerateIDFunctor
{
    std::vector<int> seen;
    int GenerateInstanceID(int instanceID, TransferMetaFlags) override
    {
        seen.push_back(instanceID);
        return instanceID;
    }
};

// The device calls of that op.
std::vector<GfxCall> CallsOf(const std::string& op);
} // namespace substancetest
