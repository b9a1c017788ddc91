/*
 * Builds private messages from dictionaries through one column table, which pairs each stored
 * column with its getter and setter. A server dictionary is first turned into the store's fields,
 * so both sources share one path.
 */
#include "Core/PrivateChatMessageModel.h"

#include "Core/ServerChatMessage.h"
#include "Core/StoredColumns.h"

namespace zarv {

const StoredTable<PrivateChatMessageModel>& PrivateChatMessageModel::storedTable() {
    using T = StoredTable<PrivateChatMessageModel>;
    using M = PrivateChatMessageModel;
    // Built on the first call and kept, so the returned reference stays valid. UNIQUE allows one
    // row per messageId; popId, aId, nick and head have no column.
    static const T table("PrivateMessageTable", {
        T::column<&M::messageId, &M::setMessageId>("messageId", "longlong NOT NULL UNIQUE"),
        T::column<&M::fromUserId, &M::setFromUserId>("fromUserId", "longlong"),
        T::column<&M::toUserId, &M::setToUserId>("toUserId", "longlong"),
        T::column<&M::content, &M::setContent>("content", "text"),
        T::column<&M::excontent, &M::setExcontent>("excontent", "text"),
        T::column<&M::messageType, &M::setMessageType>("messageType", "integer"),
        T::column<&M::createTime, &M::setCreateTime>("createTime", "longlong"),
        T::column<&M::status, &M::setStatus>("status", "integer"),
        T::column<&M::local, &M::setLocal>("local", "integer"),
        T::column<&M::soundPlay, &M::setSoundPlay>("soundPlay", "integer"),
        T::column<&M::sendFailedStr, &M::setSendFailedStr>("sendFailedStr", "text"),
    });
    return table;
}

std::shared_ptr<PrivateChatMessageModel> PrivateChatMessageModel::modelWithDic(const fnd::Value& dic) {
    // The table knows only its own columns, so nick and head must be set separately below.
    auto m = storedTable().model(dic);
    // The sender's nick and avatar, joined to a page of the store.
    m->setNick(storedText(dic, "nick"));
    m->setHead(storedText(dic, "head"));
    return m;
}

std::shared_ptr<PrivateChatMessageModel> PrivateChatMessageModel::modelWithSeverDic(const fnd::Value& dic) {
    const ServerChatMessage server(dic);
    // Callers must check for this null before using the message.
    if (!server.exists()) return nullptr;
    return modelWithDic(server.storedFields());
}

}  // namespace zarv
