#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

// The generic post list, least form: its bar and the list it was made for (kind 3 is the posts
// of one tag, with the tag id; kind 5 the posts of one word of an item, with the word record
// {id, name, articleid}, which asks for its first page); the rows come with the full page.
class TopicListViewController : public QAVBaseViewController {
public:
    TopicListViewController(int64_t listEnum, int64_t attributeId, const fnd::Value& attributeDic);
    void viewDidLoad() override;

    // The list kind.
    int64_t listEnum() const { return listEnum_; }
    // The id the list is about (a tag id for kind 3).
    int64_t attributeId() const { return attributeId_; }
    // Extra parameters of the list, or nil.
    const fnd::Value& attributeDic() const { return attributeDic_; }
    // Kind 5: the word's id, from the record (the attribute id is not used).
    int64_t wordid() const;

private:
    int64_t listEnum_ = 0;
    int64_t attributeId_ = 0;
    fnd::Value attributeDic_;
};

}  // namespace zarv
