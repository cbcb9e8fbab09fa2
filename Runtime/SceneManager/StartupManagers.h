#pragma once
// The classes the engine start reads from "globalgamemanagers" and "globalgamemanagers.assets":
// the input manager (slot 1, declared in Runtime/Input), the graphics settings (slot 6, declared in
// Runtime/Camera), the quality settings (slot 11, declared in Runtime/Graphics), and the
// preload-data asset (class 150), whose list names the objects to load with its file.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <string>
#include <vector>

class PreloadData : public NamedObject
{
    KORVO_DECLARE_OBJECT(PreloadData, NamedObject, 150)
    KORVO_DECLARE_SERIALIZE
public:
    PreloadData(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    // Appends the instance ID of every listed object (null entries included, as stored).
    void GetInstanceIDArray(dynamic_array<int>& out) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Assets, "m_Assets");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
    // Only the assets are references; the garbage collector does not follow them.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    std::vector<PPtr<Object>> m_Assets;
    // Names of the asset bundles whose preload objects load with the scene.
    std::vector<std::string> m_Dependencies;
};

// The registration hooks of the classes above; also installs the preload list's reader into the
// manager loading (SetPreloadDataInstanceIDsFunction).
void RegisterStartupManagerClasses();
