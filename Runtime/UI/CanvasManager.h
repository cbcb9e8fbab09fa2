#pragma once
// The canvas manager: the list of canvases drawn on their own (every root canvas and every nested
// canvas that overrides sorting) in drawing order, the per-canvas sets of dirty canvas renderers,
// and the once-per-frame canvas update reached through the frame loop's canvas slots. Main thread
// only.

#include "Runtime/Jobs/Jobs.h"

#include <map>
#include <vector>

class Camera;

namespace UI
{
class Canvas;
class CanvasRenderer;

// List order of two canvases (true when a goes first): camera canvases by falling plane distance,
// overlays by rising sorting order of their sorting roots; other pairs are unordered. Not a strict
// weak order across render modes: sort with CanvasSortKey instead.
bool CompareFunc(const Canvas* a, const Canvas* b);

class CanvasManager
{
public:
    typedef std::vector<Canvas*> CanvasList;

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // The index of the canvas in the list, the list size when it is not listed.
    int GetRenderOrder(const Canvas* canvas) const;
    void MarkAllCanvasesDirty();
    void SortList();
    const CanvasList& GetCanvasList() const { return m_Canvases; }

    // A canvas's dirty set: its renderers once each, in address order, in a flat list that keeps
    // its capacity from frame to frame.
    typedef std::vector<CanvasRenderer*> DirtyList;

    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveAllDirtyRenderers(Canvas* canvas);
    // The dirty set of a canvas (null when it has none).
    const DirtyList* GetDirtyRenderers(const Canvas* canvas) const;
    // Syncs every dirty renderer of the canvas (set order) and empties its set; null is ignored.
    void UpdateDirtyRenderers(JobFence& fence, Canvas* canvas);

    // The frame's steps.
    void WillRenderCanvases();
    void UpdateCanvasRectTransform();
    void AlignCanvasRectTransformWithCamera();
    void RenderOverlays(int display);
    void EmitScreenSpaceCamerasGeometry();
    void EmitWorldGeometry();
    void EmitGeometryForCamera(Camera* camera);

private:
    // Runs the step on each canvas of a copy of the list (the step may add or remove canvases).
    void WalkCopy(void (*step)(Canvas*));

    CanvasList m_Canvases;
    CanvasList m_Walk; // the spare buffer WalkCopy copies into
    std::map<const Canvas*, DirtyList> m_DirtyRenderers;
    DirtyList m_Syncing; // the spare buffer UpdateDirtyRenderers swaps in
};

// The singleton (null before InitializeCanvasManager).
CanvasManager* GetCanvasManagerPtr();
CanvasManager& GetCanvasManager();
// Creates the manager, fills the six canvas slots of the player-loop table and registers the
// per-camera step with the standalone camera render.
void InitializeCanvasManager();
void CleanupCanvasManager();
// The per-camera step of a standalone camera render.
void EmitDataForCamera(Camera* camera);
// Every canvas drops its device data (device reset).
void UnloadAllCanvases();
} // namespace UI
