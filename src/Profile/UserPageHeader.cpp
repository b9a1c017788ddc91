/*
 * Collects from a loaded user page what the header above the lists needs.
 */
#include "Profile/UserPageHeader.h"

namespace zarv {

UserPageHeader UserPageHeader::fromPage(const UserPage& page) {
    UserPageHeader header;
    header.user = page.info();
    header.fans = header.user.fansCount();
    header.follows = header.user.careCount();
    const fnd::Value verifications = page.verifications();
    // The mutable copy keeps later changes to the header's items out of the page's record; a value
    // that is not an array gives an empty list.
    header.verifications = RecordList<VerificationItem>(verifications.isArray() ? verifications.mutableCopy() : fnd::Value::array());
    return header;
}

}  // namespace zarv
