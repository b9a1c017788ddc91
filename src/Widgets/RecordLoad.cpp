#include "Widgets/RecordLoad.h"

#include "Core/QAVBaseViewController.h"
#include "foundation/BindWeak.h"

namespace zarv {

LoadShows afterLoadReply(LoadShows before, int64_t code) {
    if (before == LoadShows::Failure) return before;
    if (before == LoadShows::Record) return before;
    return code == ApiResultCode::FromCache ? LoadShows::Copy : LoadShows::Record;
}

LoadShows afterLoadFailure(LoadShows before, int64_t code) {
    switch (before) {
        case LoadShows::Loading: return LoadShows::Failure;
        case LoadShows::Copy: return code < 0 ? LoadShows::Copy : LoadShows::Failure;
        case LoadShows::Record:
        case LoadShows::Failure: return before;
    }
    return before;
}

std::function<void(const std::string& reason)> loadFailureViewOf(QAVBaseViewController& page) {
    return fnd::bindWeak(&page, [](QAVBaseViewController& self, const std::string& reason) { self.showLoadFailure(reason); });
}

}  // namespace zarv
