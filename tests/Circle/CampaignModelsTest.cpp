#include <gtest/gtest.h>

#include "Circle/CampaignEntryModel.h"
#include "Circle/CampaignHomeHeader.h"

namespace zarv::test {
namespace {

using V = fnd::Value;

const V kOpened = V::dict({{"id", 31}, {"c", "湖边的清晨"}, {"praise", 10}, {"user", V::dict({{"uid", 7}, {"nick", "山野"}})}});

// The opener's entry shows at once; the author, the likes and what shares carry wait for a reply.
TEST(CampaignEntryModelTest, TheOpenersEntryShowsUntilAReplyHoldsOne) {
    const CampaignEntryModel opened = CampaignEntryModel::fromSummary(ActJoinSummary(kOpened));
    EXPECT_EQ(opened.entry.content(), "湖边的清晨");
    EXPECT_FALSE(opened.author.exists());
    EXPECT_EQ(opened.praiseTotal, 0);
    EXPECT_EQ(opened.shareURL, "");

    const CampaignEntryModel answered = CampaignEntryModel::fromReply(
        ActReply(V::dict({{"info", V::dict({{"id", 31}, {"c", "湖边的清晨（改）"}, {"praise", 12}, {"user", V::dict({{"uid", 7}})}})},
                          {"praise", 1},
                          {"sharetitle", "晨跑打卡"},
                          {"share", "http://127.0.0.1/share/act/31"}})),
        opened);
    EXPECT_EQ(answered.entry.content(), "湖边的清晨（改）");
    EXPECT_EQ(answered.author.uid(), 7);
    EXPECT_EQ(answered.praiseTotal, 12);
    EXPECT_TRUE(answered.praised);
    EXPECT_EQ(answered.shareTitle, "晨跑打卡");
    EXPECT_EQ(answered.shareURL, "http://127.0.0.1/share/act/31");

    // A reply without the entry keeps the one shown, but not its author or its likes.
    const CampaignEntryModel without = CampaignEntryModel::fromReply(ActReply(V::dict({{"praise", 2}, {"share", "http://127.0.0.1/s"}})), answered);
    EXPECT_EQ(without.entry.content(), "湖边的清晨（改）");
    EXPECT_FALSE(without.author.exists());
    EXPECT_EQ(without.praiseTotal, 0);
    EXPECT_FALSE(without.praised);
    EXPECT_EQ(without.shareURL, "http://127.0.0.1/s");
}

// The opener's campaign shows until the first page of entries; each first page replaces the
// campaign, its kind, the user's own entry and what shares carry, a page without them too.
TEST(CampaignHomeHeaderTest, EachFirstPageReplacesTheCampaignAndTheOwnEntry) {
    const CampaignHomeHeader opened = CampaignHomeHeader::fromCampaign(ActSummary(V::dict({{"id", 601}, {"title", "晒晒你的车"}, {"type", 1}})));
    EXPECT_EQ(opened.act.title(), "晒晒你的车");
    EXPECT_TRUE(opened.isVideo);
    EXPECT_EQ(opened.ownEntryRows(), 0);

    const CampaignHomeHeader page = CampaignHomeHeader::fromPage(ActReply(V::dict({
        {"act", V::dict({{"id", 601}, {"title", "晒晒你的车"}, {"type", 2}})},
        {"me", kOpened},
        {"sharetitle", "晒晒你的车"},
        {"share", "http://127.0.0.1/share/act/601"},
    })));
    EXPECT_FALSE(page.isVideo);
    EXPECT_EQ(page.ownEntryRows(), 1);
    EXPECT_EQ(page.ownEntry.id(), 31);
    EXPECT_EQ(page.shareURL, "http://127.0.0.1/share/act/601");

    const CampaignHomeHeader empty = CampaignHomeHeader::fromPage(ActReply(V::dict({{"me", V::array()}})));
    EXPECT_FALSE(empty.act.exists());
    EXPECT_FALSE(empty.isVideo);
    EXPECT_EQ(empty.ownEntryRows(), 0);
    EXPECT_EQ(empty.shareTitle, "");
}

}  // namespace
}  // namespace zarv::test
