#pragma once

#include <memory>

#include "ui/ContentMode.h"
#include "ui/View.h"

namespace media {
class CaptureSession;
}

namespace ui {

// The live picture of a capture session: shows the session's latest frame whenever it is drawn,
// upright as a phone held in portrait shows it (nothing while the session is stopped or has no
// camera), aspect fill unless told otherwise.
// Holds the session weakly: the page that made the session owns it.
class CaptureVideoPreviewLayer : public View {
public:
    explicit CaptureVideoPreviewLayer(const std::shared_ptr<media::CaptureSession>& session, Rect frame = {});

    std::shared_ptr<media::CaptureSession> session() const { return session_.lock(); }
    ContentMode videoGravity() const { return videoGravity_; }
    void setVideoGravity(ContentMode mode) { videoGravity_ = mode; }

    void paint(Painter& painter) const override;

private:
    std::weak_ptr<media::CaptureSession> session_;
    ContentMode videoGravity_ = ContentMode::ScaleAspectFill;
};

}  // namespace ui
