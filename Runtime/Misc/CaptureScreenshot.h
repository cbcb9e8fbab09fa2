#pragma once
// Screenshots: a script's request is recorded and taken at the end of the frame, after rendering
// and before present, optionally at a multiple of the screen size (the cameras render once per
// tile with sub-pixel projection shifts and the tiles are interleaved). The picture is written as
// an RGB PNG on a writer thread; the next capture waits for the previous write.

#include <string>

// Records a request for name under the persistent data path; a later request in the same frame
// replaces it. The multiplier is clamped to 0..16. A name that is absolute or holds a ".."
// component would leave that folder: it is refused with an error and nothing is queued.
void QueueScreenshot(const std::string& name, int superSize);
bool IsScreenshotQueued();
// Takes the queued screenshot from the bound back buffer (main thread); nothing when none is queued.
void UpdateCaptureScreenshot();
// Waits until the last screenshot is written.
void FinishAllCaptureScreenshot();

// The queued request, for tests: the full path ("" when none) and the multiplier.
std::string GetQueuedScreenshotPath();
int GetQueuedScreenshotSuperSize();
