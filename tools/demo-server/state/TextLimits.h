#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace demo {

// Every text a person types that the server keeps or matches, by what it is.
enum class TextKind {
    keyword,            // a search's words, an item's or tag's name typed to link it
    nick,               // a profile's nick
    birthday,           // a profile's birthday ("yyyy-MM-dd")
    postTitle,          // a post's title
    paragraph,          // one text block of a post's body
    videoDescription,   // a video post's words
    reply,              // a reply to a post
    message,            // a private message
    messageAttachment,  // a private message's attachment (a media id, a card)
    entry,              // a campaign entry's words
    entryReply,         // a reply to a campaign entry
    review,             // a goods review
    postscript,         // an order's note to its store
    personName,         // who receives a parcel, who asks for after-sales
    mobile,             // a phone number typed into a form
    address,            // a receiving address
    afterSalesReason,   // why goods go back
    trackingNumber,     // a return parcel's courier number
    itemName,           // an item a user adds
    pictureTagName,     // a tag put on a picture
};

// The longest each kind of text may be, in UTF-16 units as the phone counts them (the length its
// field takes, or the app's own limit where it has one), and the words that name it in a refusal.
struct TextLimit {
    TextKind kind;
    int64_t units;
    std::string_view name;
};

// One row a kind, in the order of TextKind.
inline constexpr TextLimit kTextLimits[] = {
    {TextKind::keyword, 50, "搜索内容"},
    {TextKind::nick, 20, "昵称"},
    {TextKind::birthday, 20, "生日"},
    {TextKind::postTitle, 100, "标题"},
    {TextKind::paragraph, 5000, "每段正文"},
    {TextKind::videoDescription, 1000, "视频描述"},
    {TextKind::reply, 1000, "回复"},
    // The chat bar stops typing at 140; its emoji keys add past it.
    {TextKind::message, 500, "私信"},
    {TextKind::messageAttachment, 2000, "私信附件"},
    {TextKind::entry, 1000, "参与内容"},
    {TextKind::entryReply, 1000, "回复"},
    {TextKind::review, 500, "评价"},
    {TextKind::postscript, 200, "留言"},
    {TextKind::personName, 20, "姓名"},
    {TextKind::mobile, 20, "手机号"},
    {TextKind::address, 200, "地址"},
    {TextKind::afterSalesReason, 500, "售后原因"},
    {TextKind::trackingNumber, 30, "快递单号"},
    {TextKind::itemName, 30, "物品名称"},
    {TextKind::pictureTagName, 30, "标签"},
};

class TextLimits {
public:
    static const TextLimit& of(TextKind kind);
    // The text when it is within its kind's length; else an ApiError 400 that names the kind and
    // its length ("昵称不能超过20个字").
    static const std::string& checked(TextKind kind, const std::string& text);
    // The refusal's words for a text of the kind past its length.
    static std::string tooLong(TextKind kind);
};

}  // namespace demo
