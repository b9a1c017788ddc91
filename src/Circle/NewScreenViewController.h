#pragma once

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

// The community search page, least form: the community tab hands it the tags of its last reply.
class NewScreenViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    const fnd::Value& tagsArray() const { return tagsArray_; }
    void setTagsArray(const fnd::Value& tags) { tagsArray_ = tags; }

private:
    fnd::Value tagsArray_;
};

}  // namespace zarv
