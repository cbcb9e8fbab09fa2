#pragma once
// The internal calls of the script StaticBatchingUtility: its batching records turned into combine
// records for the engine's vertex and index combining. An element array of another element size
// raises ArgumentException before anything is read.

#include "Platform/ScriptRuntime/ScriptingTypes.h"

// A new mesh named meshName holding the vertices of the records' meshes (instance IDs that resolve
// to no mesh give null meshes, which the combining skips).
ScriptingObject* StaticBatchingUtility_CUSTOM_InternalCombineVertices(ScriptingArray* meshes, ScriptingString* meshName);
// One sub-mesh per record; the mesh is then no longer readable, keeps its indices and is uploaded.
// A null mesh does nothing.
void StaticBatchingUtility_CUSTOM_InternalCombineIndices(ScriptingArray* subMeshes, ScriptingObject* combinedMesh);
