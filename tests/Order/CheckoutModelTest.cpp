/*
 * Checks CheckoutModel's submit states and its total without a page or a server. One table walks a
 * single model through a row of taps: check() gives the verdict, orderSent() makes the model busy
 * and orderAnswered() frees it again. The other table gives a fresh model a sum in fen and
 * compares the text in yuan.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Order/CheckoutModel.h"

namespace zarv::test::checkout_model_test {
namespace {

using Submit = CheckoutModel::Submit;

TEST(CheckoutModelTest, OneOrderAtATimeAndNoneWithoutAnAddress) {
    struct Step {
        const char* name;
        bool hasAddress;
        Submit expected;
        bool sendIt;
        bool answer;
    };
    // Each step taps the submit button; "sendIt" sends what may be sent, "answer" has the server
    // answer before the next tap.
    const std::vector<Step> steps = {
        {"no address yet", false, Submit::NoAddress, true, false},
        {"an address", true, Submit::Send, true, false},
        {"a second tap while the order is out", true, Submit::Busy, true, false},
        {"still out, and the address gone", false, Submit::Busy, true, true},
        {"answered: the next order may go", true, Submit::Send, false, false},
        {"sent and answered", true, Submit::Send, true, true},
        {"answered again", false, Submit::NoAddress, false, false},
    };
    CheckoutModel model;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const Submit turn = model.check(s.hasAddress);
        EXPECT_EQ(turn, s.expected);
        // A Send verdict alone does not make the model busy: the fifth step gets Send without
        // calling orderSent(), so the sixth gets Send again.
        if (s.sendIt && turn == Submit::Send) model.orderSent();
        EXPECT_EQ(model.ordering(), s.expected == Submit::Busy || (s.sendIt && turn == Submit::Send));
        if (s.answer) model.orderAnswered();
    }
}

TEST(CheckoutModelTest, TheTotalIsTheServersFenInYuan) {
    struct Case {
        int64_t fen;
        const char* yuan;
    };
    // 1 fen needs the padding zero in 0.01, and 600000000123 fen does not fit in 32 bits.
    for (const auto& c : std::vector<Case>{{0, "0.00"}, {1, "0.01"}, {1999, "19.99"}, {129800, "1298.00"}, {600000000123, "6000000001.23"}}) {
        CheckoutModel model;
        model.setTotalfee(c.fen);
        EXPECT_EQ(model.totalfee(), c.fen);
        EXPECT_EQ(model.totalYuan(), c.yuan) << c.fen;
    }
}

}  // namespace
}  // namespace zarv::test::checkout_model_test
