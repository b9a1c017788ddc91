#include <gtest/gtest.h>

#include "Post/TagImageView.h"
#include "UIDriver.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace zarv::test {
namespace {

TEST(TagImageViewTest, PictureAndTagRecordsAsTheTagMoveCopiesThem) {
    auto view = TagImageView::create({0, 0, 200, 100});
    auto tags = fnd::Value::array({fnd::Value::dict({{"name", "包"}, {"left", 50}, {"top", 20}}),
                                   fnd::Value::dict({{"name", "鞋"}, {"left", "10"}, {"top", 90}})});
    view->setTagModels(tags);
    ASSERT_EQ(view->tagLabels().size(), 2u);
    EXPECT_EQ(view->tagLabels()[0]->frame().origin, (ui::Point{100, 20}));
    EXPECT_EQ(view->tagLabels()[1]->frame().origin, (ui::Point{20, 90}));
    EXPECT_TRUE(view->tagModels().sharesStorageWith(tags));

    // A new picture fills the view and drops the labels.
    auto picture = ui::Image::solid(ui::Color::white(), {10, 10});
    view->setImage(picture);
    EXPECT_EQ(view->showImg(), picture);
    EXPECT_TRUE(view->tagLabels().empty());
    auto inner = findAll<ui::ImageView>(view);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0]->frame(), (ui::Rect{0, 0, 200, 100}));
    EXPECT_TRUE(inner[0]->clipsToBounds());
}

}  // namespace
}  // namespace zarv::test
