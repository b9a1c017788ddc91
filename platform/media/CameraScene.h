#pragma once

#include <cstdint>

#include "media/Bitmap.h"

namespace media {

// What the synthetic camera sees: a corner of a room by a window, a wooden desk with a steaming
// mug, a notebook, a plant and a lamp, drawn once for each frame size (with cairo) a little wider
// than the frame. Frame n shows it through a hand-held camera that sways slowly from side to side
// (one sway in six seconds at 30 frames a second), so that successive frames move as a picture
// does while the person holding the phone breathes. A frame holds the things on the desk whole in
// its first square (the top one upright, the left one landscape: what the app's square viewfinder
// and square export keep), with the room around them. Any thread: the drawn rooms are kept, a few
// sizes at most, under a lock.
class CameraScene {
public:
    static constexpr int kFramesPerSway = 180;

    // Paints frame n over picture at its width × height, reusing its pixel buffer; an empty
    // picture for a size of 0.
    static void paint(int64_t n, Bitmap& picture);
};

}  // namespace media
