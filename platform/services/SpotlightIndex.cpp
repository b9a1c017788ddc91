/*
 * Keeps the search entries in one in-memory list behind a mutex and finishes every request before
 * the call returns. Index and delete calls count themselves and change the list under the lock,
 * then release it and run the completion with an empty error text. Readers get copies made under
 * the same lock.
 */
#include "services/SpotlightIndex.h"

#include <algorithm>

#include "foundation/ProcessState.h"

namespace svc {

// The instance is never deleted, so the reset hook can keep a raw pointer to it. Reset clears the
// members in place, because a mutex cannot be assigned over.
SpotlightIndex& SpotlightIndex::defaultIndex() {
    static SpotlightIndex* instance = [] {
        auto* created = new SpotlightIndex;
        fnd::ProcessState::addResetHook([created] {
            std::lock_guard lock(created->mutex_);
            created->items_.clear();
            created->requests_ = 0;
        });
        return created;
    }();
    return *instance;
}

void SpotlightIndex::indexSearchableItems(const std::vector<SearchableItem>& items, const Completion& completion) {
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        // A replaced item moves to the end: with A, B held, indexing A again leaves B, A.
        for (const auto& item : items) {
            // An item with the same identifier in the same domain is replaced.
            std::erase_if(items_, [&](const SearchableItem& held) {
                return held.uniqueIdentifier == item.uniqueIdentifier && held.domainIdentifier == item.domainIdentifier;
            });
            items_.push_back(item);
        }
    }
    // Called after the lock is released, since the mutex is not recursive and a completion may
    // call back into the index.
    if (completion) completion({});
}

void SpotlightIndex::deleteSearchableItemsWithDomainIdentifiers(const std::vector<std::string>& domains,
                                                                const Completion& completion) {
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        std::erase_if(items_, [&](const SearchableItem& held) {
            return std::find(domains.begin(), domains.end(), held.domainIdentifier) != domains.end();
        });
    }
    if (completion) completion({});
}

void SpotlightIndex::deleteAllSearchableItems(const Completion& completion) {
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        items_.clear();
    }
    if (completion) completion({});
}

std::vector<SearchableItem> SpotlightIndex::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

int SpotlightIndex::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace svc
