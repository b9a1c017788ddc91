/*
 * Draws the capture session's newest upright frame, fitted by videoGravity_, each time the view is
 * painted; it requests no repaints itself.
 */
#include "ui/CaptureVideoPreviewLayer.h"

#include "media/CaptureSession.h"
#include "ui/Image.h"
#include "ui/Painter.h"

namespace ui {

CaptureVideoPreviewLayer::CaptureVideoPreviewLayer(const std::shared_ptr<media::CaptureSession>& session, Rect frame)
    : View(frame), session_(session) {
    setUserInteractionEnabled(false);
}

void CaptureVideoPreviewLayer::paint(Painter& painter) const {
    auto session = session_.lock();
    if (!session) return;
    // The app is held upright: the preview shows the camera's picture in portrait.
    auto frame = session->latestUprightFrame();
    if (frame.width == 0 || frame.height == 0) return;
    const Image picture(frame.width, frame.height, std::move(frame.rgba));
    painter.save();
    // Aspect fill can make the picture larger than the bounds, so the overflow is cut off here.
    painter.clipToRect(bounds());
    painter.drawImage(picture, bounds(), videoGravity_);
    painter.restore();
}

}  // namespace ui
