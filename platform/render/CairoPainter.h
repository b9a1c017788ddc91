#pragma once

#include <cstdint>
#include <vector>

#include "render/DeviceGeometry.h"
#include "render/PictureCache.h"
#include "ui/Painter.h"

using cairo_t = struct _cairo;

namespace render {

// ui::Painter on a cairo context. Text goes through ui::TextMeasurer::draw, so it is laid out
// exactly as the views measured it. Pictures without pixels draw as a light grey box with the
// picture's name.
class CairoPainter : public ui::Painter {
public:
    // Draws into the context, which it does not own. Pictures are drawn from the cache's prepared
    // pixels and scaled copies: the cache of the renderer that paints.
    CairoPainter(cairo_t* cairoContext, PictureCache& pictures);

    cairo_t* cairoContext() const { return cr_; }
    // The number of save() calls not yet restored; restoreTo() unwinds to an earlier depth (the
    // renderer does so after each view's paint()).
    size_t depth() const { return alphas_.size() - 1; }
    void restoreTo(size_t depth);
    // restore() below this depth is ignored (a view's paint() cannot undo the renderer's state).
    void setRestoreFloor(size_t depth) { floor_ = depth; }

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;
    void clipToRect(const ui::Rect& rect, double cornerRadius) override;
    void clipToRoundedRect(const ui::Rect& rect, const ui::CornerRadii& radii) override;
    void setAlpha(double alpha) override;

    void blurBackdrop(const ui::Rect& rect, double radius, double cornerRadius) override;
    void fillRect(const ui::Rect& rect, ui::Color color, double cornerRadius) override;
    void strokeRect(const ui::Rect& rect, ui::Color color, double lineWidth, double cornerRadius) override;
    void fillRoundedRect(const ui::Rect& rect, ui::Color color, const ui::CornerRadii& radii) override;
    void strokeRoundedRect(const ui::Rect& rect, ui::Color color, double lineWidth, const ui::CornerRadii& radii) override;
    void strokeDashedRect(const ui::Rect& rect, ui::Color color, double lineWidth, const std::vector<double>& pattern) override;
    void drawLine(ui::Point from, ui::Point to, ui::Color color, double lineWidth) override;
    void drawImage(const ui::Image& image, const ui::Rect& rect, ui::ContentMode mode) override;
    void drawImagePart(const ui::Image& image, const ui::Rect& source, const ui::Rect& rect) override;
    void drawText(const ui::AttributedText& text, const ui::Rect& rect, const ui::Font& font, ui::Color color,
                  const ui::TextLayoutOptions& options) override;
    using ui::Painter::drawText;

    // The box shown for a picture the bundle does not have.
    void drawMissingImage(const std::string& name, const ui::Rect& rect);

    // A picture left out while the cache's worker makes it (PicturePlan): the job, and the device
    // pixels (whole ones) it would have covered.
    struct PictureLater {
        uint64_t job = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const PictureLater&) const = default;
    };
    // While set, a picture that is not ready may be left out (planPicture) and is noted there,
    // for a renderer that draws its place again once it is ready.
    void setPicturesLater(std::vector<PictureLater>* into) { later_ = into; }
    // Whether the view being drawn showed a picture at its place on the last frame (set per view
    // by such a renderer).
    void setPlaceShowedPicture(bool showed) { placeShowedPicture_ = showed; }

private:
    double alpha() const { return alphas_.back(); }
    void setColor(ui::Color color);
    // Paints the picture as the cache's drawing has it, the matrix mapping the picture's part
    // (sourcePixel its first pixel) into its rectangle, the clip within shown.
    void paintPicture(const PictureCache::Drawing& drawing, ui::Point sourcePixel, const Box& shown);

    cairo_t* cr_;
    PictureCache& cache_;
    std::vector<PictureLater>* later_ = nullptr;
    bool placeShowedPicture_ = false;
    std::vector<double> alphas_{1.0};
    size_t floor_ = 0;
};

}  // namespace render
