#include "Widgets/RecordLoad.h"

#include "Core/QAVBaseViewController.h"
#include "foundation/BindWeak.h"

namespace zarv {

std::optional<LoadShows> afterLoadReply(LoadShows before, int64_t code) {
    const bool copy = code == ApiResultCode::FromCache;
    switch (before) {
        case LoadShows::Loading:
        case LoadShows::Copy: return copy ? LoadShows::Copy : LoadShows::Record;
        case LoadShows::Record: return copy ? std::nullopt : std::optional(LoadShows::Record);
        case LoadShows::Failure: return before;
    }
    return before;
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
