#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "Category/SafeAccess.h"
#include "foundation/Value.h"

namespace zarv {

// The base of the typed views over the server's records (Post, PostBlock, Reply, User ...): a view
// holds the record's value itself, so a page and its cells still see one record and a change
// written through one view is seen by every holder. Nothing is copied.
//
// Reading is the nil-safe reading of the whole app, decided here once: a missing key, a null, a
// value of another kind reads as 0, "" or an empty record; numbers sent as texts and texts sent as
// numbers read as the other. A list keeps its elements as sent, so that its indexes stay those of
// the rows shown; an element that is null or not a record reads as an empty record.
class RecordView {
public:
    RecordView() = default;
    // Explicit: a value becomes a record only where its reader names the record it is.
    explicit RecordView(fnd::Value value) : value_(std::move(value)) {}

    // The record as the server sent it.
    const fnd::Value& value() const { return value_; }
    // Whether there is a record at all (a dictionary); isNil: nothing was there (no key, a null).
    bool exists() const { return value_.isDictionary(); }
    bool isNil() const { return value_.isNil(); }

protected:
    int64_t integer(std::string_view key) const { return longlongForKey(value_, key); }
    int32_t int32(std::string_view key) const { return intValueForKey(value_, key); }
    // A number with its fraction (0 for none).
    double real(std::string_view key) const { return doubleValueForKey(value_, key); }
    // "" for no text (a number reads as its decimal text).
    std::string text(std::string_view key) const { return stringValueForKey(value_, key); }
    // Whether anything but nil is under key.
    bool sent(std::string_view key) const { return !object(key).isNil(); }
    // The value under key, nil when there is none.
    fnd::Value object(std::string_view key) const { return safeObjectForKey(value_, key); }
    // Writes through to the shared record (nil removes the key).
    void put(std::string_view key, fnd::Value value) const { safeSetObject(value_, std::move(value), key); }

    fnd::Value value_;
};

// A list of records of one kind, read the nil-safe way: at() past the end gives an empty record.
template <class Record>
class RecordList {
public:
    RecordList() = default;
    explicit RecordList(fnd::Value list) : list_(list.isArray() ? std::move(list) : fnd::Value()) {}

    size_t size() const { return arrayCount(list_); }
    bool empty() const { return size() == 0; }
    Record at(size_t index) const { return Record(safeObjectAtIndex(list_, index)); }
    // The list itself (nil when the record held none).
    const fnd::Value& value() const { return list_; }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Record;
        iterator(const RecordList* list, size_t index) : list_(list), index_(index) {}
        Record operator*() const { return list_->at(index_); }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }
        bool operator!=(const iterator& other) const { return index_ != other.index_; }

    private:
        const RecordList* list_;
        size_t index_;
    };
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, size()); }

private:
    fnd::Value list_;
};

}  // namespace zarv
