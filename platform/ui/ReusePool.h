#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// A new cell of class T: T::create() where T has one, else T's default constructor.
template <class T>
std::shared_ptr<T> makeReusableCell() {
    if constexpr (requires { { T::create() } -> std::convertible_to<std::shared_ptr<T>>; }) {
        return T::create();
    } else {
        return std::make_shared<T>();
    }
}

// Cells by reuse identifier for table and collection views: a factory registered per identifier,
// and the cells that scrolled away waiting to be handed out again. Cell needs reuseIdentifier(),
// setReuseIdentifier() and prepareForReuse().
template <class Cell>
class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<Cell>(const std::string& reuseIdentifier)>;

    void registerFactory(const std::string& identifier, Factory factory) { factories_[identifier] = std::move(factory); }

    // A waiting cell (after its prepareForReuse()), else a new one from the identifier's factory,
    // else nullptr.
    std::shared_ptr<Cell> dequeue(const std::string& identifier) {
        auto pool = waiting_.find(identifier);
        if (pool != waiting_.end() && !pool->second.empty()) {
            auto cell = pool->second.back();
            pool->second.pop_back();
            cell->prepareForReuse();
            return cell;
        }
        auto f = factories_.find(identifier);
        if (f == factories_.end() || !f->second) return nullptr;
        auto cell = f->second(identifier);
        if (cell && cell->reuseIdentifier().empty()) cell->setReuseIdentifier(identifier);
        return cell;
    }

    // Keeps a cell for a later dequeue; cells without an identifier are not reused.
    void recycle(const std::shared_ptr<Cell>& cell) {
        if (!cell->reuseIdentifier().empty()) waiting_[cell->reuseIdentifier()].push_back(cell);
    }

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> waiting_;
};

}  // namespace ui
