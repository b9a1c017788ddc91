#pragma once

#include <memory>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Widgets/PhotokitController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// A picker of one album's media at a time: the page's own header (back button, title, the album
// arrow, a right button) over a grid, and the album list that slides down from under the header
// when the title is tapped. The shade under the list closes it; a row closes it and picks that
// album. The page fetches the albums, adds what its header needs beyond these and fills the grid
// through the three grid calls; this class builds the header and the list and answers the list.
class AlbumSelectPage : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    static constexpr const char* kCameraRollTitle = "相机胶卷";
    static constexpr const char* kArrowImageName = "选择照片箭头";
    static constexpr double kHeadHeight = 65;
    static constexpr double kAlbumRowHeight = 60;

    // What a person touches.
    void btnHeadAction();
    void hiddenGroupSelectView();
    virtual void selectAlbumGroup(const AlbumGroup& group) = 0;

    // The album list's rows here, the grid's from the page.
    int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

protected:
    // fadesAlbumList: the list also fades out as it slides up, and in as it slides down.
    explicit AlbumSelectPage(bool fadesAlbumList = false);
    ~AlbumSelectPage() override;

    // The grid under the header, white and without separators; the page registers its cell and
    // puts it in the view.
    void buildGridTableView();
    // The header: its line, the back button, the title, the arrow, the title's button and the
    // right button's frame and corners (the page gives it the rest).
    void buildHead(double titleY, double arrowY);
    // The album list for allGroupArray_ (closed), and its shade, above the grid.
    void buildAlbumList();
    // The arrow just after a centred text of that width, never nearer the edge than 80 points.
    void placeHeadArrow(double textWidth);
    // The camera roll, else the first album; nil without albums.
    const AlbumGroup* defaultAlbumGroup() const;

    virtual int64_t numberOfGridRows() = 0;
    virtual std::shared_ptr<ui::TableViewCell> gridCellForRow(ui::TableView& tableView, ui::IndexPath indexPath) = 0;
    virtual double gridRowHeight() = 0;

    std::vector<AlbumGroup> allGroupArray_;
    bool groupShown_ = false;

    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<ui::View> groupSelectView_;
    std::shared_ptr<ui::TableView> groupSelectTableView_;
    std::shared_ptr<ui::View> headView_;
    std::shared_ptr<ui::Button> headLeftBtn_;
    std::shared_ptr<ui::Label> headTitleLab_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Button> headBtn_;
    std::shared_ptr<ui::Button> headRightBtn_;

private:
    // Slides the list down under the header (turning the arrow over) or back up out of sight.
    void slideAlbumList(bool open);

    bool fadesAlbumList_;
};

}  // namespace zarv
