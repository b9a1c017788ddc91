#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

// The campaign home page, least form: its bar and the campaign id it was opened with; the
// entries and the sign-up come with the full page.
class ShowZarvMainViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // The campaign to show.
    int64_t actNumber() const { return actNumber_; }
    void setActNumber(int64_t v) { actNumber_ = v; }
    // A campaign record (`id`, `head`, …): the campaign id comes from its `id`.
    const fnd::Value& actDic() const { return actDic_; }
    void setActDic(const fnd::Value& act);

private:
    int64_t actNumber_ = 0;
    fnd::Value actDic_;
};

}  // namespace zarv
