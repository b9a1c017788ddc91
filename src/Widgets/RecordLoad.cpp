/*
 * Supplies the failure callback apart from the RecordLoad template, whose header can then do with
 * a forward declaration of the page class.
 */
#include "Widgets/RecordLoad.h"

#include "Core/QAVBaseViewController.h"
#include "foundation/BindWeak.h"

namespace zarv {

std::function<void(const std::string& reason)> loadFailureViewOf(QAVBaseViewController& page) {
    return fnd::bindWeak(&page, [](QAVBaseViewController& self, const std::string& reason) { self.showLoadFailure(reason); });
}

}  // namespace zarv
