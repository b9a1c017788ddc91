#pragma once

#include <cstdint>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "Core/Tag.h"
#include "Item/SearchTopBar.h"
#include "Widgets/EqualSpaceFlowLayout.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/SearchBar.h"

namespace zarv {

// The category page: a search bar, the entry to the weekly item ranking with its banner, and the
// server's tags as round buttons in a wrapping grid. A tag or a text opens the screening results;
// the shopping mode hides the ranking entry and opens the results on the goods tab.
class LeibieController : public QAVBaseViewController,
                         public ui::CollectionViewDataSource,
                         public EqualSpaceFlowLayoutDelegate,
                         public ui::SearchBarDelegate {
public:
    static constexpr double kItemHeight = 30;
    static constexpr double kMinItemWidth = 70;

    bool isShopping() const { return isShopping_; }
    void setIsShopping(bool v) { isShopping_ = v; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The interface's actions.
    void backBtnClick();

    int64_t numberOfItems(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView&, ui::IndexPath path) override;
    ui::Size sizeForItem(ui::CollectionView&, const ui::CollectionViewFlowLayout&, ui::IndexPath path) override;
    bool shouldSelectItem(ui::CollectionView&, ui::IndexPath) override { return true; }
    void didSelectItem(ui::CollectionView&, ui::IndexPath path) override;

    bool searchBarShouldBeginEditing(ui::SearchBar&) override { return true; }
    void searchBarSearchButtonClicked(ui::SearchBar&) override;

    const RecordList<Tag>& btnArray() const { return btnArray_; }

private:
    void updateFenLeiBtnView();
    void setFlowLayout();

    void paiHangBtnClick();

    void buildViews();

    bool isShopping_ = false;
    RecordList<Tag> btnArray_;
    double bViewConstrint_ = 96;

    SearchTopBar topBar_;
    std::shared_ptr<ui::View> paiHangView_;
    std::shared_ptr<ui::ImageView> paihangImage_;
    std::shared_ptr<ui::Label> fenLeiLabel_;
    std::shared_ptr<ui::CollectionView> collectionView_;
};

}  // namespace zarv
