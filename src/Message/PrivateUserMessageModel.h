#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/QAVBaseModel.h"
#include "foundation/Value.h"

namespace zarv {

template <class Model>
class StoredTable;

// One chat peer: the nick and avatar of the other side of a private conversation.
class PrivateUserMessageModel : public QAVBaseModel {
public:
    // Reads the field names (`UID`, `nick`, `head`, `lableIcon`, `vipType`, `gender`, `isProve`
    // and the reserve fields).
    static std::shared_ptr<PrivateUserMessageModel> modelWithDic(const fnd::Value& dic);
    // A server user record: `uid` (as `UID`), `nick`, `head` and `gender`; anything that is not a
    // dictionary gives a peer with the defaults (UID 0).
    static std::shared_ptr<PrivateUserMessageModel> modelWithSeverDic(const fnd::Value& dic);
    // The fields as a dictionary of field names (absent texts left out).
    fnd::Value toDic() const;
    // The chat store's peer table (PrivateUserTable).
    static const StoredTable<PrivateUserMessageModel>& storedTable();

    int64_t UID() const { return UID_; }
    void setUID(int64_t v) { UID_ = v; }
    const std::optional<std::string>& nick() const { return nick_; }
    void setNick(std::optional<std::string> v) { nick_ = std::move(v); }
    const std::optional<std::string>& head() const { return head_; }
    void setHead(std::optional<std::string> v) { head_ = std::move(v); }
    int32_t vipType() const { return vipType_; }
    void setVipType(int32_t v) { vipType_ = v; }
    int32_t gender() const { return gender_; }
    void setGender(int32_t v) { gender_ = v; }
    const std::optional<std::string>& lableIcon() const { return lableIcon_; }
    void setLableIcon(std::optional<std::string> v) { lableIcon_ = std::move(v); }
    int32_t isProve() const { return isProve_; }
    void setIsProve(int32_t v) { isProve_ = v; }

private:
    int64_t UID_ = 0;
    std::optional<std::string> nick_ = std::string();
    std::optional<std::string> head_ = std::string();
    int32_t vipType_ = 0;
    int32_t gender_ = 0;
    std::optional<std::string> lableIcon_ = std::string();
    int32_t isProve_ = 0;
};

}  // namespace zarv
