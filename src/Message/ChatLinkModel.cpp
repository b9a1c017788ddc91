/*
 * Ties the fields of a conversation row to the columns of ChatLinkTable in one list. modelWithDic
 * and toDic both go through that list, so reading and writing a row use the same names.
 */
#include "Message/ChatLinkModel.h"

#include "Core/StoredColumns.h"

namespace zarv {

const StoredTable<ChatLinkModel>& ChatLinkModel::storedTable() {
    using T = StoredTable<ChatLinkModel>;
    using M = ChatLinkModel;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. A field left out of this list is carried by neither modelWithDic nor toDic.
    static const T table("ChatLinkTable", {
        T::column<&M::meUID, &M::setMeUID>("meUID", "longlong"),
        T::column<&M::linkNick, &M::setLinkNick>("linkNick", "text"),
        // The table spells the avatar's column in lower case.
        T::column<&M::linkHead, &M::setLinkHead>("linkhead", "text", "linkHead"),
        T::column<&M::contentNick, &M::setContentNick>("contentNick", "text"),
        T::column<&M::content, &M::setContent>("content", "text"),
        T::column<&M::messageId, &M::setMessageId>("messageId", "longlong"),
        T::column<&M::top, &M::setTop>("top", "int"),
        T::column<&M::unread, &M::setUnread>("unread", "int"),
        T::column<&M::showPoint, &M::setShowPoint>("showPoint", "int"),
        T::column<&M::local, &M::setLocal>("local", "int"),
        T::column<&M::messageType, &M::setMessageType>("messageType", "int"),
        T::column<&M::messageCreateTime, &M::setMessageCreateTime>("messageCreateTime", "longlong"),
        T::column<&M::linkType, &M::setLinkType>("linkType", "int"),
        T::column<&M::linkToId, &M::setLinkToId>("linkToId", "longlong"),
        T::derived("meUID_LinkToId", "Text NOT NULL UNIQUE",
                   [](const M& l) {
                       // Owner 12 and peer 345 give "12_345". The underscore keeps pairs apart
                       // that would otherwise run together, such as 1 with 23 and 12 with 3.
                       return fnd::Value(std::to_string(l.meUID()) + "_" + std::to_string(l.linkToId()));
                   }),
    });
    return table;
}

std::shared_ptr<ChatLinkModel> ChatLinkModel::modelWithDic(const fnd::Value& dic) {
    return storedTable().model(dic);
}

fnd::Value ChatLinkModel::toDic() const { return storedTable().fields(*this); }

}  // namespace zarv
