#pragma once

namespace zarv::test {

// The phone numbers the tests type: the demo data's phone users (tools/demo-server/data/seed/users.json)
// and people it does not know. Invented: a mainland mobile number begins 13 to 19, these begin 109,
// so no one's phone is behind them; the app's and the server's checks ask for 1 and ten more digits.
inline constexpr const char* kXiaomanMobile = "10900200852";  // 王小曼, uid 200852
inline constexpr const char* kXiaolinMobile = "10900200731";  // 爱摄影的小林, uid 200731
// 林晓, whom 王小曼 sends her parcels to (seed/addresses.json, address 71), and 陈佳, whose address
// the tests add.
inline constexpr const char* kLinXiaoMobile = "10900500071";
inline constexpr const char* kChenJiaMobile = "10900500073";
// The after-sales desk that takes returned goods (exchange/info.json).
inline constexpr const char* kAfterSalesDeskMobile = "10900600508";
// Numbers no seed user has: a sign-in with one makes a new user.
inline constexpr const char* kNewcomerMobile = "10900300001";
inline constexpr const char* kOtherNewcomerMobile = "10900300002";

}  // namespace zarv::test
