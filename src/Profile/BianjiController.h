#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "Core/QAVUpLoadFileModel.h"
#include "Core/User.h"
#include "Profile/BianjiControllerDelegate.h"
#include "Widgets/LY_DateSelectDelegate.h"
#include "foundation/Value.h"
#include "ui/Image.h"
#include "ui/TableView.h"

namespace zarv {

class ProfileValueCell;
class QAVTableView;
class SectionList;

// "编辑个人信息": avatar, nickname, gender, city and birthday of the signed-in user. A chosen
// avatar is uploaded and saved on its own (also when the page was closed meanwhile); the other
// fields are saved together with "保存", only those chosen in this visit. Right after a first
// phone sign-in (setFirstLogin(true)) saving and closing end the whole login presentation.
class BianjiController : public QAVBaseViewController,
                         public LY_DateSelectDelegate {
public:
    BianjiController();
    ~BianjiController() override;

    void viewDidLoad() override;
    // "关闭": leaves without saving.
    void btnLeft() override;
    // "保存".
    void btnRight() override;

    void setFirstLogin(bool v) { firstLogin_ = v; }
    std::shared_ptr<BianjiControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<BianjiControllerDelegate>& d) { delegate_ = d; }

    void dateSelectDoneWhitAge(int32_t age, const std::string& constellation, const std::string& date) override;
    void AreaSelectDoneWhitCityStr(const std::string& cityStr, int64_t cityNumber) override;

    const User& infoDict() const { return infoDict_; }
    int64_t gender() const { return gender_; }
    int64_t city() const { return city_; }

private:
    // The avatar, then a row for each value the user chooses (or the profile's own).
    std::shared_ptr<SectionList> makeSections();
    void close();
    void chooseAvatar();
    void uploadAvatar(const ui::ImagePtr& image);
    void avatarUploadFailed(const ui::ImagePtr& image);
    void avatarSaveRefused(const ui::ImagePtr& image, const std::shared_ptr<QAVUpLoadFileModel>& uploaded);
    void chooseNick();
    void chooseGender();
    void showPicker(int32_t mode);

    bool firstLogin_ = false;
    std::weak_ptr<BianjiControllerDelegate> delegate_;
    User infoDict_;
    ui::ImagePtr touxiangImage_;
    std::shared_ptr<QAVUpLoadFileModel> fileModelD_;
    std::optional<std::string> nickStr_;
    int64_t gender_ = 0;
    std::optional<std::string> genderStr_;
    int64_t city_ = 0;
    std::optional<std::string> cityString_;
    std::optional<std::string> birthdayStr_;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> myTableView_;
};

}  // namespace zarv
