#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Value.h"

namespace zarv {

// The base of the app's stored records (chat messages, upload records, pictures, tags, payment):
// the reserve numbers and texts that mirror the tables' reserve columns, the text of a failed
// send, building from a server dictionary or a result row, and two JSON helpers. The chat store's
// records list their columns once in a StoredTable.
//
// A text that may be nil is a std::optional<std::string>.
class QAVBaseModel {
public:
    QAVBaseModel() = default;
    virtual ~QAVBaseModel() = default;

    // A record with the defaults; the base reads nothing from the dictionary (subclasses do).
    static std::shared_ptr<QAVBaseModel> modelWithDic(const fnd::Value& dic);

    // A record of class Model from the current row of a query, handed over as a dictionary of
    // column name to value: each record class reads rows with its own dictionary reader.
    template <class Model = QAVBaseModel>
    static std::shared_ptr<Model> modelWithFMResultSet(const fnd::Value& row) {
        return Model::modelWithDic(row);
    }

    // The value a JSON text holds (bare numbers and texts included); nil when the argument is not
    // a string or the text is not JSON.
    static fnd::Value toArrayOrNSDictionary(const fnd::Value& text);
    // An array or dictionary as pretty-printed JSON text; the empty text for nil and for the empty
    // string; nothing (nil) for any other value, which JSON text cannot start from.
    static std::optional<std::string> toJsonString(const fnd::Value& value);

    int32_t reserveInt1() const { return reserveInt1_; }
    void setReserveInt1(int32_t v) { reserveInt1_ = v; }
    int32_t reserveInt2() const { return reserveInt2_; }
    void setReserveInt2(int32_t v) { reserveInt2_ = v; }
    int64_t reserveLonglong1() const { return reserveLonglong1_; }
    void setReserveLonglong1(int64_t v) { reserveLonglong1_ = v; }
    int64_t reserveLonglong2() const { return reserveLonglong2_; }
    void setReserveLonglong2(int64_t v) { reserveLonglong2_ = v; }
    const std::optional<std::string>& reserveText1() const { return reserveText1_; }
    void setReserveText1(std::optional<std::string> v) { reserveText1_ = std::move(v); }
    const std::optional<std::string>& reserveText2() const { return reserveText2_; }
    void setReserveText2(std::optional<std::string> v) { reserveText2_ = std::move(v); }
    const std::optional<std::string>& sendFailedStr() const { return sendFailedStr_; }
    void setSendFailedStr(std::optional<std::string> v) { sendFailedStr_ = std::move(v); }

private:
    int32_t reserveInt1_ = 0;
    int32_t reserveInt2_ = 0;
    int64_t reserveLonglong1_ = 0;
    int64_t reserveLonglong2_ = 0;
    std::optional<std::string> reserveText1_ = std::string();
    std::optional<std::string> reserveText2_ = std::string();
    std::optional<std::string> sendFailedStr_;
};

}  // namespace zarv
