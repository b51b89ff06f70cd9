#pragma once

namespace lumora {

// The scene graph every Lumora window draws with, chosen before the application object exists.
// OpenGL, since mpv's render API draws the picture in the scene's own pass. No depth or stencil
// buffer: the scene is flat, its clips are axis-aligned rectangles (scissored) and the video node
// is not depth-aware, so the renderer draws every item back to front anyway. Without a GPU each of
// those buffers was still cleared at every frame, a whole window of memory for nothing.
void configureSceneGraph();

} // namespace lumora
