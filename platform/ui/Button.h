#pragma once

#include <map>
#include <optional>

#include "ui/AttributedText.h"
#include "ui/Control.h"
#include "ui/Image.h"

namespace ui {

class ImageView;
class Label;

enum class ButtonType { Custom, System };

// A button with a title, a picture and a background picture per state. A state without its own
// value shows the normal state's (the phone's fallback). The title and the picture are shown by
// the titleLabel() and imageView() subviews, laid out side by side (picture first) in the
// content rectangle.
class Button : public Control {
public:
    explicit Button(Rect frame = {}, ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, uint32_t state = Normal);
    void setTitleColor(Color color, uint32_t state = Normal);
    void setAttributedTitle(const AttributedText& title, uint32_t state = Normal);
    void setImage(ImagePtr image, uint32_t state = Normal);
    void setBackgroundImage(ImagePtr image, uint32_t state = Normal);

    // The values for a state with the fallback to normal.
    std::string titleForState(uint32_t state) const;
    Color titleColorForState(uint32_t state) const;
    std::optional<AttributedText> attributedTitleForState(uint32_t state) const;
    ImagePtr imageForState(uint32_t state) const;
    ImagePtr backgroundImageForState(uint32_t state) const;

    // The values for the current state.
    std::string currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    ImagePtr currentImage() const { return imageForState(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Sub-parts: fonts, alignment and line settings go through titleLabel(); content mode through
    // imageView(). Made on first use.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(EdgeInsets e) { contentEdgeInsets_ = e; setNeedsLayout(); }
    EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(EdgeInsets e) { titleEdgeInsets_ = e; setNeedsLayout(); }
    EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(EdgeInsets e) { imageEdgeInsets_ = e; setNeedsLayout(); }
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool a) { adjustsImageWhenHighlighted_ = a; }
    // While set, highlight changes are ignored: the button never shows its pressed look.
    bool ignoresHighlight() const { return ignoresHighlight_; }
    void setIgnoresHighlight(bool ignores) { ignoresHighlight_ = ignores; }

    // Pictures by address for a state (through ImageCache::shared()); the placeholder shows until
    // the picture is loaded. A later call for the same state wins.
    using URLCompletion = std::function<void(ImagePtr image, const std::string& error, const std::string& url)>;
    void setImageWithURL(const std::string& url, uint32_t state, ImagePtr placeholder = nullptr, URLCompletion completion = {});
    void setBackgroundImageWithURL(const std::string& url, uint32_t state, ImagePtr placeholder = nullptr,
                                   URLCompletion completion = {});

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    Rect contentRect() const;
    Rect titleRect() const;
    Rect imageRect() const;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    std::string displayedText() const override { return currentTitle(); }
    void paint(Painter& painter) const override;

private:
    struct StateContent {
        std::optional<std::string> title;
        std::optional<AttributedText> attributedTitle;
        std::optional<Color> titleColor;
        ImagePtr image;
        ImagePtr backgroundImage;
    };
    const StateContent* content(uint32_t state) const;
    // Pushes the current state's title and picture into the sub-parts.
    void updateContent();
    void syncParts();
    Size titleSize() const;
    Size imageSize() const;
    void layoutParts(Rect& image, Rect& title) const;

    ButtonType type_;
    std::map<uint32_t, StateContent> states_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentEdgeInsets_, titleEdgeInsets_, imageEdgeInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool ignoresHighlight_ = false;
    std::map<std::pair<uint32_t, bool>, uint64_t> urlGenerations_;
};

}  // namespace ui
