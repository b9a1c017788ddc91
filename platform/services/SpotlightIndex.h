#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace svc {

// One entry of the system search index.
struct SearchableItem {
    std::string uniqueIdentifier;
    std::string domainIdentifier;
    std::string contentType;
    std::string title;
    std::string contentDescription;
    std::string thumbnailURL;
    std::string thumbnailData;
    std::vector<std::string> keywords;
};

// The system search index (Spotlight). Requests may come from any thread; each completion runs
// on the calling thread once the index has changed, with an empty error text on success.
class SpotlightIndex {
public:
    using Completion = std::function<void(const std::string& error)>;

    static SpotlightIndex& defaultIndex();

    void indexSearchableItems(const std::vector<SearchableItem>& items, const Completion& completion);
    void deleteSearchableItemsWithDomainIdentifiers(const std::vector<std::string>& domains, const Completion& completion);
    void deleteAllSearchableItems(const Completion& completion);

    // What the index holds now, in the order items were added.
    std::vector<SearchableItem> items() const;
    // Number of index and delete requests so far.
    int requestCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<SearchableItem> items_;
    int requests_ = 0;
};

}  // namespace svc
