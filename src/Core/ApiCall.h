#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/Value.h"

namespace zarv {

// One server call as an operation of the facade describes it: the path (sent exactly as written),
// GET or POST, the parameters and the cache key of its first page. Built in one expression:
//
//   ApiCall::get("topic/listbytagid.json?").with("tagid", tagid).page(start, 10).cache("_TagId_", tagid)
//
// Parameters are put the nil-safe way: a nil value, and a text argument that is empty (an absent
// optional text), are left out, so they never reach the wire. withIf puts a parameter only when its condition holds.
class ApiCall {
public:
    static ApiCall get(std::string path) { return ApiCall(std::move(path), true); }
    static ApiCall post(std::string path) { return ApiCall(std::move(path), false); }

    ApiCall& with(std::string_view key, int64_t value);
    ApiCall& with(std::string_view key, const std::string& text);
    ApiCall& with(std::string_view key, const char* text) { return with(key, std::string(text)); }
    ApiCall& with(std::string_view key, const fnd::Value& value);
    // A text that may be absent: put when present, an empty text included.
    ApiCall& with(std::string_view key, const std::optional<std::string>& text);
    template <class T>
    ApiCall& withIf(bool condition, std::string_view key, const T& value) {
        return condition ? with(key, value) : *this;
    }
    // `start` and `size` of a list page.
    ApiCall& page(int64_t start, int64_t size) { return with("start", start).with("size", size); }
    // The cache key, joined from its pieces: texts as they are, integers in decimal.
    template <class... Pieces>
    ApiCall& cache(const Pieces&... pieces) {
        cacheKey_.clear();
        (appendKeyPiece(pieces), ...);
        return *this;
    }

    const std::string& path() const { return path_; }
    bool isGet() const { return get_; }
    const fnd::Value& params() const { return params_; }
    const std::string& cacheKey() const { return cacheKey_; }

private:
    ApiCall(std::string path, bool get);
    template <class T>
    void appendKeyPiece(const T& piece) {
        if constexpr (std::is_integral_v<T>)
            cacheKey_ += std::to_string(piece);
        else
            cacheKey_ += piece;
    }

    std::string path_;
    bool get_;
    fnd::Value params_;
    std::string cacheKey_;
};

}  // namespace zarv
