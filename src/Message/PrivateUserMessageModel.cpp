/*
 * Turns peer records into models and back into dictionaries. One column table drives both
 * directions, so a field added there is read by modelWithDic and written by toDic alike. Server
 * records are first cut down to a few fields and then take the same way in.
 */
#include "Message/PrivateUserMessageModel.h"

#include "Category/SafeAccess.h"
#include "Core/StoredColumns.h"
#include "Core/User.h"

namespace zarv {

const StoredTable<PrivateUserMessageModel>& PrivateUserMessageModel::storedTable() {
    using T = StoredTable<PrivateUserMessageModel>;
    using M = PrivateUserMessageModel;
    // Built on the first call and kept, so the returned reference stays valid. UID is unique: one
    // row per user.
    static const T table("PrivateUserTable", {
        T::column<&M::UID, &M::setUID>("UID", "longlong NOT NULL UNIQUE"),
        T::column<&M::nick, &M::setNick>("nick", "text"),
        T::column<&M::head, &M::setHead>("head", "text"),
        T::column<&M::vipType, &M::setVipType>("vipType", "int"),
        T::column<&M::gender, &M::setGender>("gender", "integer"),
        T::column<&M::lableIcon, &M::setLableIcon>("lableIcon", "text"),
        // Misspelt in the table as it has always been made.
        T::column<&M::isProve, &M::setIsProve>("isProve", "intger"),
    });
    return table;
}

std::shared_ptr<PrivateUserMessageModel> PrivateUserMessageModel::modelWithDic(const fnd::Value& dic) {
    return storedTable().model(dic);
}

std::shared_ptr<PrivateUserMessageModel> PrivateUserMessageModel::modelWithSeverDic(const fnd::Value& dic) {
    const User user(dic);
    // No record gives an empty model rather than null; storeCarried adds the result without
    // testing it.
    if (!user.exists()) return std::make_shared<PrivateUserMessageModel>();
    // Only these four; the texts as sent, so that a missing one stays absent.
    fnd::Value fields = fnd::Value::dict({{"UID", user.uid()}, {"gender", user.gender()}});
    if (user.hasHead()) safeSetObject(fields, user.head(), "head");
    if (user.hasNick()) safeSetObject(fields, user.nick(), "nick");
    return modelWithDic(fields);
}

fnd::Value PrivateUserMessageModel::toDic() const { return storedTable().fields(*this); }

}  // namespace zarv
