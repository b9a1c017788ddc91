#pragma once

#include <filesystem>

namespace demo {

// The upload store of a run that keeps no state: a folder of its own under the system's temp
// (zarv-upload-store-XXXXXX), removed with what it holds when the run ends. The run holds a lock on
// it (flock) for as long as it lives, so that a later run tells a folder whose run is gone (killed,
// or stopped by a crash of the machine) from one still in use: make() removes the first kind
// before it makes its own. A folder is made under another name (zarv-upload-staging-XXXXXX),
// locked, then renamed, so that no run finds it unlocked; a staging folder left by a run killed
// between the two steps is removed once it is a minute old.
class RunStore {
public:
    static constexpr const char* kPrefix = "zarv-upload-store-";

    RunStore() = default;
    ~RunStore();
    RunStore(const RunStore&) = delete;
    RunStore& operator=(const RunStore&) = delete;

    // Removes the folders earlier runs left under `temp`, then makes this run's; false when it
    // cannot.
    bool make(const std::filesystem::path& temp);
    const std::filesystem::path& dir() const { return dir_; }
    // The folders of earlier runs it removed.
    int removedLeftovers() const { return removed_; }

private:
    std::filesystem::path dir_;
    int lock_ = -1;
    int removed_ = 0;
};

}  // namespace demo
