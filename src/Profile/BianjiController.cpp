/*
 * Lets the signed-in user edit a profile. The choosers write each new value into a member and
 * reload the table, whose sections read those same members again beside the fetched profile. The
 * avatar goes its own way: it is shown at once, uploaded, then saved by its own request, and taken
 * back if either step fails. The other choices wait in their members until the save button sends
 * them in one request, whose success closes the page. viewDidLoad must build the sections before
 * the table that uses them, and the table before the fetch whose answer reloads it.
 */
#include "Profile/BianjiController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVFileUpLoadOperation.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Profile/BirthdayCell.h"
#include "Profile/DizhiCell.h"
#include "Profile/FetchMyInfo.h"
#include "Profile/GenderCell.h"
#include "Profile/NameCell.h"
#include "Profile/TouxiangCell.h"
#include "Widgets/Palette.h"
#include "Widgets/PhotoSelectViewController.h"
#include "Widgets/QAVPickerView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/SectionList.h"
#include "Widgets/TextInputViewController.h"
#include "Widgets/TableOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/OperationQueue.h"
#include "foundation/UserDefaults.h"
#include "ui/ActionSheet.h"
#include "ui/NavigationController.h"

namespace zarv {

BianjiController::BianjiController() = default;
BianjiController::~BianjiController() = default;

void BianjiController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    auto bar = setupLightBar("编辑个人信息");
    bar->setupRightStr("保存");
    bar->setupRightEnabled(true);
    bar->headBtnRight()->setFrame({bar->bounds().width() - 62, 27.5, 52, 25});
    bar->setupLeftImage(ui::Image::named("关闭"));

    sections_ = makeSections();
    myTableView_ = pageTable(*this, {.id = "page.list", .owner = TableOwner::Rows, .sections = sections_, .insetTop = 65, .startAtTop = true});
    // The sections dequeue by these classes, so a new kind of row has to be registered here as
    // well.
    registerCells<TouxiangCell, NameCell, GenderCell, DizhiCell, BirthdayCell>(*myTableView_);
    myTableView_->registerCellClass("BianjiGap", [](const std::string& id) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, id);
        cell->setBackgroundColor(Palette::groupBackground);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return cell;
    });

    // The answer replaces infoDict_ alone. Anything the user chose while it was on its way sits in
    // other members and is not lost.
    fetchMyInfo(env(), fnd::bindWeak(this, [](BianjiController& self, const User& info) {
        self.infoDict_ = info;
        self.myTableView_->reloadData();
    }));
}

namespace {

// A tap runs the row's choice, then lets the row go.
std::function<void(ui::TableView&, ui::IndexPath)> choosing(std::function<void()> choose) {
    return [choose](ui::TableView& table, ui::IndexPath path) {
        choose();
        table.deselectRow(path, true);
    };
}

// One row of a value the user chose (or the profile's own), under a thin line.
template <class Cell>
TableSection valueSection(const std::optional<std::string>& chosen, const User& info, std::function<void()> choose) {
    // chosen and info are references to the controller's members, so a reload picks up a new value
    // without rebuilding the section. The section must therefore not be used once the controller
    // is gone.
    return {.height = [](int64_t, double) { return static_cast<double>(NameCell::kHeight); },
            .cell = [&chosen, &info](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<Cell>(path);
                cell->showValue(chosen, info);
                return cell;
            },
            .select = choosing(choose),
            .headerHeight = [](double) { return 0.5; }};
}

}  // namespace

// The controller owns sections_, which holds these handlers, so they are bound weakly: a strong
// capture would be a cycle that keeps the page alive.
std::shared_ptr<SectionList> BianjiController::makeSections() {
    auto picker = [this](int32_t mode) { return fnd::bindWeak(this, [mode](BianjiController& self) { self.showPicker(mode); }); };
    TableSection avatar{
        .rows = [] { return int64_t{2}; },
        .height = [](int64_t row, double) { return row == 0 ? 10.0 : TouxiangCell::kHeight; },
        .cell = fnd::bindWeak(this, [](BianjiController& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            // Row 0 is the ten-point strip above the avatar; the avatar itself is row 1.
            if (path.row == 0) return table.dequeueReusableCell("BianjiGap");
            auto cell = table.dequeue<TouxiangCell>(path);
            if (self.touxiangImage_) {
                // A load begun earlier for the server's picture could finish later and cover the
                // chosen one, so it is cancelled first.
                cell->iconView()->cancelImageLoad();
                cell->iconView()->setImage(self.touxiangImage_);
            } else {
                cell->setTouxiangCellWithDict(self.infoDict_);
            }
            return cell;
        }),
        .select = choosing(fnd::bindWeak(this, &BianjiController::chooseAvatar)),
        .headerHeight = [](double) { return 0.5; }};
    return SectionList::make({avatar, valueSection<NameCell>(nickStr_, infoDict_, fnd::bindWeak(this, &BianjiController::chooseNick)),
                              valueSection<GenderCell>(genderStr_, infoDict_, fnd::bindWeak(this, &BianjiController::chooseGender)),
                              valueSection<DizhiCell>(cityString_, infoDict_, picker(kPickerArea)),
                              valueSection<BirthdayCell>(birthdayStr_, infoDict_, picker(kPickerDate))});
}

// --- avatar

void BianjiController::chooseAvatar() {
    auto picker = std::make_shared<PhotoSelectViewController>();
    picker->setTitleString("选择头像");
    picker->setMaxSelectCount(1);
    // The picker stores this function in its own callbacks. A strong capture would make the picker
    // own itself.
    const std::function<void()> pop = fnd::bindWeak(picker.get(), [](PhotoSelectViewController& p) { p.pop(); });
    picker->setPhotoSelectViewControllerSuccess(
        [weak = fnd::weakSelfAs<BianjiController>(this),
         pop](ui::ImagePtr image) {
            // Without an image, or with this page gone, nothing is uploaded, but the picker is
            // still popped.
            if (auto self = weak.lock(); self && image) {
                self->touxiangImage_ = image;
                self->myTableView_->reloadData();
                self->uploadAvatar(image);
            }
            pop();
        },
        pop);
    push(picker);
}

// Two requests run in turn: the upload, then, from its success callback, the save that passes on
// the uploaded file's mid. The uid is read now, so the save goes to the account that started the
// upload. The environment is captured as well, so that the save needs nothing from the page.
void BianjiController::uploadAvatar(const ui::ImagePtr& image) {
    auto record = std::make_shared<QAVUpLoadFileModel>();
    record->setContentData(image->jpegData(0.8));
    record->setFileType(std::string("png"));
    const int64_t uid = env().selfUid();
    std::weak_ptr<BianjiController> weak = fnd::weakSelfAs<BianjiController>(this);
    const std::function<void(const QAVFileUpLoadOperation::Record&)> refused =
        fnd::bindWeak(this, [image](BianjiController& self, const QAVFileUpLoadOperation::Record& uploaded) {
            self.avatarSaveRefused(image, uploaded);
        });
    // The avatar is saved once uploaded, whether or not the page is still open.
    auto done = [weak, uid, refused, environment = environment()](const QAVFileUpLoadOperation::Record& uploaded) {
        // A later press of the save button takes the picture's mid from this record.
        if (auto self = weak.lock()) self->fileModelD_ = uploaded;
        // Only the picture's id is filled in; the other fields go as empty strings and zeros. No
        // success callback is passed, because the new avatar is already on show.
        environment->network()->zarvWoDeBianjiWithUid(
            uid, uploaded->mid(), "", 0, 0, "", nullptr,
            [refused, uploaded](int64_t, const std::string&, const fnd::Value&) { refused(uploaded); });
    };
    auto failed = [weak, image](const QAVFileUpLoadOperation::Record&, const fnd::Value&) {
        if (auto self = weak.lock()) self->avatarUploadFailed(image);
    };
    fnd::OperationQueue::mainQueue()->addOperation(
        QAVFileUpLoadOperation::initFileUpLoadFor(environment(), record, nullptr, done, failed, nullptr));
}

// Both comparisons protect a newer choice. If picture B was chosen while the save of A was out,
// touxiangImage_ holds B, so the refusal of A leaves B on show.
void BianjiController::avatarSaveRefused(const ui::ImagePtr& image, const QAVFileUpLoadOperation::Record& uploaded) {
    // The server keeps the avatar it had (the client has shown why): the page shows that one
    // again, and a later save sends no picture.
    if (fileModelD_ == uploaded) fileModelD_.reset();
    if (touxiangImage_ == image) touxiangImage_.reset();
    myTableView_->reloadData();
}

void BianjiController::avatarUploadFailed(const ui::ImagePtr& image) {
    // The picture was not saved: the avatar shown goes back to the one the server has.
    if (touxiangImage_ == image) touxiangImage_.reset();
    myTableView_->reloadData();
    showProgressViewWithText("图片上传失败", kProgressError);
}

// --- texts and pickers

void BianjiController::chooseNick() {
    auto input = std::make_shared<TextInputViewController>();
    // Whatever text arrives is stored. Even an empty one makes the optional hold a value, so it
    // counts as chosen.
    input->setupTextInputComplete(fnd::bindWeak(this, [](BianjiController& self, const std::string& text) {
                                      self.nickStr_ = text;
                                      self.myTableView_->reloadData();
                                  }),
                                  std::nullopt, std::string("确定"));
    push(input);
}

// The answer is matched by button title, so nothing depends on which index the sheet gives its
// cancel button. genderStr_ feeds the row and gender_ feeds the save, so the two must change
// together, with the same codes GenderCell reads: 1 for 男, 2 for 女.
void BianjiController::chooseGender() {
    auto sheet = ui::ActionSheet::create("选择性别", {}, "取消", "", {"男", "女"});
    sheet->setClickedHandler(fnd::bindWeak(this, [](BianjiController& self, ui::ActionSheet& s, int64_t index) {
        const std::string title = s.buttonTitleAtIndex(index);
        if (title == "男") {
            self.genderStr_ = "男";
            self.gender_ = 1;
        } else if (title == "女") {
            self.genderStr_ = "女";
            self.gender_ = 2;
        } else {
            // Cancelling keeps the earlier choice and needs no reload.
            return;
        }
        self.myTableView_->reloadData();
    }));
    sheet->showInView(view());
}

// One picker serves both city and birthday, according to mode. The result comes back later through
// one of the two delegate methods below.
void BianjiController::showPicker(int32_t mode) {
    auto picker = QAVPickerView::initWithFrame(view()->bounds(), mode);
    picker->setDelegate(fnd::weakSelfAs<LY_DateSelectDelegate>(this));
    picker->setUserInteractionEnabled(true);
    view()->addSubview(picker);
    picker->selfShowView();
}

// The age and the constellation are ignored; only the date text is kept, for the row and for the
// save.
void BianjiController::dateSelectDoneWhitAge(int32_t, const std::string&, const std::string& date) {
    birthdayStr_ = date;
    myTableView_->reloadData();
}

// The text is for the row and the number for the save, so both are stored together.
void BianjiController::AreaSelectDoneWhitCityStr(const std::string& cityStr, int64_t cityNumber) {
    cityString_ = cityStr;
    city_ = cityNumber;
    myTableView_->reloadData();
}

// --- leaving

void BianjiController::btnRight() {
    // The mid is 0 while no upload has finished, or after its save was refused. If an upload is
    // still running, its own save sends the picture later.
    const int64_t mid = fileModelD_ ? fileModelD_->mid() : 0;
    // Fields left alone go as empty optionals, or as 0 for gender and city. A failed save only
    // shows a message, so the page stays open with its choices.
    env().network()->zarvWoDeBianjiFields(
        env().selfUid(), mid, nickStr_, gender_, city_, birthdayStr_,
        fnd::bindWeak(this, [](BianjiController& self, int64_t, const std::string&, const fnd::Value&) {
            // The delegate hears of the save before the page closes, and not at all in a first
            // login.
            if (!self.firstLogin_) {
                if (auto d = self.delegate()) d->bianjicontrollerWithBianjiController(self, *self.headNavigationView()->headBtnRight());
            }
            self.close();
        }),
        showFailureOnly);
}

void BianjiController::btnLeft() { close(); }

// firstLogin_ must match how the page was opened: dismissing ends a presentation, while pop goes
// back one page in a navigation stack.
void BianjiController::close() {
    if (firstLogin_) {
        dismissViewController(true);
    } else {
        pop();
    }
}

}  // namespace zarv
