#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "media/Bitmap.h"

namespace media {

// What the synthetic camera sees: a corner of a room by a window, a wooden desk with a steaming
// mug, a notebook, a plant and a lamp, drawn once for each frame size (with cairo) a little wider
// than the frame. Frame n shows it through a hand-held camera that sways slowly from side to side
// (one sway in six seconds at 30 frames a second), so that successive frames move as a picture
// does while the person holding the phone breathes. A frame holds the things on the desk whole in
// its first square (the top one upright, the left one landscape: what the app's square viewfinder
// and square export keep), with the room around them.
//
// A scene keeps the rooms it drew (a few sizes at most, 4 MB each at the largest preset) for as
// long as it lives, and no longer: the camera holds one while it runs and a recording while its
// frames are written, so that a camera put away keeps no picture of the room. Any thread: the
// rooms are kept under a lock.
class CameraScene {
public:
    static constexpr int kFramesPerSway = 180;

    CameraScene();
    ~CameraScene();
    CameraScene(const CameraScene&) = delete;
    CameraScene& operator=(const CameraScene&) = delete;

    // Paints frame n over picture at its width × height, reusing its pixel buffer; an empty
    // picture for a size of 0.
    void paint(int64_t n, Bitmap& picture);

    // Drawn rooms that some scene still keeps, of every scene (tests).
    static int roomsKept();

private:
    struct Room;
    std::shared_ptr<const Room> roomFor(int w, int h);

    std::mutex mutex_;
    std::list<std::shared_ptr<const Room>> rooms_;  // the last used first
};

}  // namespace media
