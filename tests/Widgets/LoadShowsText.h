#pragma once

#include "Widgets/CachedLoad.h"

namespace zarv {

// What a load shows, in words, for the load tests' expectations and failures.
inline const char* loadShowsText(LoadShows shows) {
    switch (shows) {
        case LoadShows::Loading: return "loading";
        case LoadShows::Copy: return "copy";
        case LoadShows::Record: return "record";
        case LoadShows::Failure: return "failure";
    }
    return "";
}

}  // namespace zarv
