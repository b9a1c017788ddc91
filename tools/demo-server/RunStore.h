#pragma once

#include <filesystem>

namespace demo {

// A folder of a run's own under the system's temp, removed with what it holds when the run ends:
// the upload store of a run that keeps no state (zarv-upload-store-XXXXXX), its state's database
// (zarv-state-run-XXXXXX). The run holds a lock on
// it (flock) for as long as it lives, so that a later run tells a folder whose run is gone (killed,
// or stopped by a crash of the machine) from one still in use: make() removes the first kind
// before it makes its own. A folder is made under another name (zarv-upload-staging-XXXXXX),
// locked, then renamed, so that no run finds it unlocked (zarv-state-staging-XXXXXX for the state's); a staging folder left by a run killed
// between the two steps is removed once it is a minute old.
class RunStore {
public:
    static constexpr const char* kPrefix = "zarv-upload-store-";
    static constexpr const char* kStatePrefix = "zarv-state-run-";

    // The upload store's folder, or with kStatePrefix the state's.
    explicit RunStore(const char* prefix = kPrefix) : prefix_(prefix) {}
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
    const char* prefix_;
    std::filesystem::path dir_;
    int lock_ = -1;
    int removed_ = 0;
};

}  // namespace demo
