/*
 * Checks the device's identity and settings together with the random helpers. Resetting the
 * process state stands for a new launch, and moving the sandbox home before such a reset stands
 * for a reinstall.
 */
#include "foundation/Device.h"

#include <regex>
#include <set>

#include "ZarvTest.h"
#include "foundation/ProcessState.h"
#include "foundation/Random.h"
#include "foundation/Sandbox.h"

namespace zarv::test {
namespace {

using fnd::Device;

using DeviceTest = ZarvTest;

TEST_F(DeviceTest, VendorIdentifierIsStableWithinAnInstallOnly) {
    // The shape of an uppercase version 4 UUID: the third group starts with 4, and the fourth with
    // 8, 9, A or B.
    const std::regex uuidV4("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::string id = Device::identifierForVendor();
    EXPECT_TRUE(std::regex_match(id, uuidV4)) << id;
    fnd::ProcessState::reset();  // a new launch
    EXPECT_EQ(Device::identifierForVendor(), id);

    fnd::Sandbox::setHome(tempDir() / "reinstalled");
    fnd::ProcessState::reset();
    EXPECT_NE(Device::identifierForVendor(), id);

    Device::setIdentifierForVendor("TEST-ID");
    EXPECT_EQ(Device::identifierForVendor(), "TEST-ID");
}

TEST_F(DeviceTest, DefaultsComeBackAfterAReset) {
    EXPECT_EQ(Device::systemVersion(), "10.3.1");
    EXPECT_EQ(Device::name(), "Zarv Simulator");
    EXPECT_EQ(Device::model(), "iPhone");
    EXPECT_EQ(Device::screenScale(), 2.0);
    Device::setSystemVersion("9.0");
    Device::setScreenScale(3);
    EXPECT_EQ(Device::systemVersion(), "9.0");
    fnd::ProcessState::reset();
    EXPECT_EQ(Device::systemVersion(), "10.3.1");
    EXPECT_EQ(Device::screenScale(), 2.0);
}

TEST_F(DeviceTest, RandomValuesStayInRange) {
    EXPECT_EQ(fnd::Random::bytes(33).size(), 33u);
    // A bound of 0 leaves no valid result, and the answer is 0; a bound of 1 can give nothing
    // else.
    EXPECT_EQ(fnd::Random::uniform(0), 0u);
    EXPECT_EQ(fnd::Random::uniform(1), 0u);
    std::set<uint32_t> seen;
    for (int i = 0; i < 200; ++i) {
        uint32_t v = fnd::Random::uniform(3);
        ASSERT_LT(v, 3u);
        seen.insert(v);
    }
    // With 200 draws from three values, the chance of missing one is about 3 * (2/3)^200, far too
    // small to make this check flaky.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NE(fnd::Random::uuidString(), fnd::Random::uuidString());
}

}  // namespace
}  // namespace zarv::test
