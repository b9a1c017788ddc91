#pragma once

#include <cstdint>

namespace media {

// The output of a capture session that hands out the camera's frames as pixel buffers in the
// format asked for. Nothing reads the frames here; the session only records the output.
class CaptureVideoDataOutput {
public:
    enum class PixelFormat : uint32_t { BGRA32 = 0x42475241, YUV420 = 0x34323076 };

    PixelFormat pixelFormat() const { return pixelFormat_; }
    void setPixelFormat(PixelFormat format) { pixelFormat_ = format; }
    bool alwaysDiscardsLateVideoFrames() const { return discardsLate_; }
    void setAlwaysDiscardsLateVideoFrames(bool discards) { discardsLate_ = discards; }

private:
    PixelFormat pixelFormat_ = PixelFormat::YUV420;
    bool discardsLate_ = true;
};

}  // namespace media
