#pragma once
// The bundled first scene drawn by a hand-written OpenGL ES 3 loop, for comparison with the
// player's frame: per frame a 1024-texel shadow map of the crate and the ground, the two lit,
// textured and shadowed, the sky sphere of the engine's vertex count behind them, and the canvas'
// quads (the button and the glyphs of both texts) blended over the picture, then a flush as the
// player's present does. Its own surfaceless EGL context and framebuffer of the given size.

// The process CPU time of one frame in microseconds, averaged over the frames after a warm-up;
// negative when OpenGL ES 3 is not available.
double HandWrittenSceneFrameCpuUs(int width, int height, int frames);
