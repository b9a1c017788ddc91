#include "foundation/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace fnd {

namespace {

// The accessors below return references, so for a value of another kind they need objects that
// outlive the call; these serve that purpose and are never changed.
const std::string kEmptyString;
const ValueArray kEmptyArray;
const ValueDictionary kEmptyDictionary;

}  // namespace

// Reads JSON text straight into Values: containers are filled in place, texts without escapes are
// copied in one piece, numbers are read without a copy of their digits.
//
// What it accepts is exactly RFC 8259 JSON, any value at the top: whitespace is space, tab, line
// feed and carriage return; a UTF-8 byte order mark may open the text; texts must be valid UTF-8
// without control characters, and \u escapes of surrogates must come in pairs. A zero byte where
// the next token would start ends the text. Integers that fit 64 signed bits stay integers, others
// become doubles; a number too large for a double is refused. Later duplicate keys win.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    std::string error;

    bool read(Value& out) {
        // No JSON value starts with byte 0xEF, so a text opening with it must carry the whole
        // three-byte mark or be refused here.
        if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) {
            if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB || static_cast<unsigned char>(p_[2]) != 0xBF)
                return fail("invalid byte order mark");
            p_ += 3;
        }
        if (!value(out)) return false;
        skipSpace();
        // Text after a zero byte is not looked at, so a buffer with trailing zero padding is
        // accepted.
        if (p_ != end_ && *p_ != '\0') return fail("unexpected text after the value");
        return true;
    }

private:
    // Values are released recursively: outside text may not nest deep enough to exhaust the stack.
    static constexpr int kMaxDepth = 512;
    const char* const begin_;
    const char* p_;
    const char* const end_;
    // Containers now open: enter() adds one and leaveAt() takes one off. Arrays and objects count
    // together, so 512 nested levels pass and the 513th is refused.
    int depth_ = 0;
    std::string buffer_;  // a text with escapes, as it is being unescaped

    // Keeps the first error only and returns false, so a caller can write return fail(...) and the
    // failure passes up through each nested call. The byte given is where p_ stands at that
    // moment, which may be a little past the start of the bad token.
    bool fail(const char* what) {
        if (error.empty()) error = std::string("JSON ") + what + " at byte " + std::to_string(p_ - begin_);
        return false;
    }

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // Picks the reader from the first character. Containers, literals and numbers get p_ still on
    // that character, while string() expects it past the opening quote. Anything unknown goes to
    // number(), which reports it as an unexpected character.
    bool value(Value& out) {
        skipSpace();
        if (p_ == end_) return fail("ends where a value should be");
        switch (*p_) {
        case '{': return object(out);
        case '[': return array(out);
        case '"': {
            ++p_;
            std::string text;
            if (!string(text)) return false;
            out = Value(std::move(text));
            return true;
        }
        case 't': return literal("true", Value(true), out);
        case 'f': return literal("false", Value(false), out);
        case 'n': return literal("null", Value::null(), out);
        default: return number(out);
        }
    }

    // Compares only the word itself. In "truex" the literal is taken and the x is then refused by
    // whoever called value(), which expects a comma, a bracket or the end.
    bool literal(std::string_view word, Value v, Value& out) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return fail("has an invalid literal");
        p_ += word.size();
        out = std::move(v);
        return true;
    }

    // The depth is checked before anything is consumed or counted. The step over the opening
    // bracket and the spaces after it lets leaveAt() spot an empty container straight away.
    bool enter() {
        if (depth_ >= kMaxDepth) return fail("nested too deeply");
        ++depth_;
        ++p_;
        skipSpace();
        return true;
    }
    // Takes the container's closing bracket when it comes next, and leaves the container.
    bool leaveAt(char closing) {
        if (p_ == end_ || *p_ != closing) return false;
        ++p_;
        --depth_;
        return true;
    }

    bool array(Value& out) {
        if (!enter()) return false;
        out = Value::array();
        // This refers to the array that out now holds, so elements are built in their final place.
        // The reference handed to value() stays good because items does not grow again until that
        // element is complete.
        ValueArray& items = out.mutableItems();
        // An immediate closing bracket is accepted only here. After a comma the loop asks for a
        // value again, so "[1,]" fails on the bracket.
        if (leaveAt(']')) return true;
        while (true) {
            if (!value(items.emplace_back())) return false;
            skipSpace();
            if (p_ == end_) return fail("ends inside an array");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            return leaveAt(']') || fail("array lacks a comma or a closing bracket");
        }
    }

    bool object(Value& out) {
        if (!enter()) return false;
        out = Value::dictionary();
        // Works on the raw vector and bypasses the sorted insertion of ValueDictionary. The order
        // that find() relies on therefore holds only once the closing brace has been handled.
        auto& entries = out.mutableEntries().entries_;
        if (leaveAt('}')) return true;
        // A key equal to the one before it also clears this flag, so duplicates reach the sort,
        // which is what removes them.
        bool inOrder = true;
        while (true) {
            skipSpace();
            if (p_ == end_ || *p_ != '"') return fail("object lacks a key");
            ++p_;
            std::string key;
            if (!string(key)) return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return fail("object lacks a colon after a key");
            ++p_;
            // Keys mostly come in order (servers write them sorted): each is placed at the end, and
            // the entries are sorted once at the close only when some key came out of order.
            if (inOrder && !entries.empty() && !(std::string_view(entries.back().first) < key)) inOrder = false;
            // The entry is added with a nil value that value() then fills in place. The key is
            // moved from here, so the order check has to come first.
            if (!value(entries.emplace_back(std::move(key), Value()).second)) return false;
            skipSpace();
            if (p_ == end_) return fail("ends inside an object");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (!leaveAt('}')) return fail("object lacks a comma or a closing brace");
            if (!inOrder) sortKeepingTheLast(entries);
            return true;
        }
    }

    // Sorts entries by key; of a key given twice, the later entry stays.
    static void sortKeepingTheLast(std::vector<ValueDictionary::value_type>& entries) {
        // The sort must be stable: entries with equal keys keep their order in the text, so the
        // last of a run is the one given last. For keys b=1, a=2, b=3 it yields a=2, b=1, b=3, and
        // the loop below reduces that to a=2, b=3.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return std::string_view(a.first) < std::string_view(b.first); });
        // Entries before kept are final and unique. An equal key overwrites the last of them, a
        // new key moves down into the next slot, and an entry already in its slot is left alone so
        // that it is not moved onto itself.
        size_t kept = 0;
        for (size_t k = 0; k < entries.size(); ++k) {
            if (kept > 0 && entries[kept - 1].first == entries[k].first) entries[kept - 1] = std::move(entries[k]);
            else if (kept != k) entries[kept++] = std::move(entries[k]);
            else ++kept;
        }
        entries.erase(entries.begin() + static_cast<ptrdiff_t>(kept), entries.end());
    }

    // One well-formed UTF-8 sequence of two to four bytes at p_ (its lead byte at least 0x80).
    bool multiByte() {
        const auto byte = [&](ptrdiff_t k) { return static_cast<unsigned char>(p_[k]); };
        const unsigned char lead = byte(0);
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        // Leads 0xC0 and 0xC1 are left out because they could only encode characters that fit in
        // one byte.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // The narrower bounds on the second byte refuse forms with a valid shape but no valid
            // meaning: after 0xE0 and 0xF0 a character written longer than needed, after 0xED a
            // surrogate (ED A0 80 would be U+D800), and after 0xF4 a character above U+10FFFF.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return fail("text is not valid UTF-8");
        }
        // The length test comes first, so the later bytes are read only when they lie inside the
        // text.
        if (end_ - p_ < length || byte(1) < low || byte(1) > high) return fail("text is not valid UTF-8");
        for (int k = 2; k < length; ++k)
            if (byte(k) < 0x80 || byte(k) > 0xBF) return fail("text is not valid UTF-8");
        p_ += length;
        return true;
    }

    // A text after its opening quote, up to and past its closing quote.
    bool string(std::string& out) {
        // The first loop only checks and advances, and a text without escapes is copied once from
        // start. The first backslash ends that loop, and the second goes on from there with
        // buffer_.
        const char* start = p_;
        while (true) {
            if (p_ == end_) return fail("ends inside a text");
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.assign(start, p_);
                ++p_;
                return true;
            }
            if (c == '\\') break;
            if (c < 0x20) return fail("text holds a control character");
            if (c < 0x80) {
                ++p_;
            } else if (!multiByte()) {
                return false;
            }
        }
        // Seeds the buffer with the part already checked and drops what an earlier text left in
        // it.
        buffer_.assign(start, p_);
        while (true) {
            if (p_ == end_) return fail("ends inside a text");
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                // Copied, not moved, so buffer_ keeps its storage for the next text with escapes.
                out = buffer_;
                return true;
            }
            if (c == '\\') {
                if (!escape()) return false;
            } else if (c < 0x20) {
                return fail("text holds a control character");
            } else if (c < 0x80) {
                buffer_.push_back(static_cast<char>(c));
                ++p_;
            } else {
                const char* from = p_;
                if (!multiByte()) return false;
                buffer_.append(from, p_);
            }
        }
    }

    // Four hex digits after "\u", as a number, or -1.
    int hex4() {
        if (end_ - p_ < 4) return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = *p_++;
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return -1;
            v = v * 16 + digit;
        }
        return v;
    }

    // An escape at p_ (the backslash), appended to buffer_ unescaped.
    bool escape() {
        ++p_;
        if (p_ == end_) return fail("ends inside a text");
        const char c = *p_++;
        switch (c) {
        case '"': buffer_.push_back('"'); return true;
        case '\\': buffer_.push_back('\\'); return true;
        case '/': buffer_.push_back('/'); return true;
        case 'b': buffer_.push_back('\b'); return true;
        case 'f': buffer_.push_back('\f'); return true;
        case 'n': buffer_.push_back('\n'); return true;
        case 'r': buffer_.push_back('\r'); return true;
        case 't': buffer_.push_back('\t'); return true;
        case 'u': break;
        default: return fail("text holds an invalid escape");
        }
        int code = hex4();
        if (code < 0) return fail("text holds an invalid \\u escape");
        // A low half is valid only straight after a high half, and that case is consumed below, so
        // one met here has no partner.
        if (code >= 0xDC00 && code <= 0xDFFF) return fail("text holds a lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("text holds a lone high surrogate");
            p_ += 2;
            const int low = hex4();
            if (low < 0) return fail("text holds an invalid \\u escape");
            if (low < 0xDC00 || low > 0xDFFF) return fail("text holds a lone high surrogate");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        // Writes the code point as UTF-8, with the top bits in the lead byte and six bits in each
        // following one. U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9. Surrogates never
        // get here, so the three-byte case yields valid text.
        const auto put = [&](int byte) { buffer_.push_back(static_cast<char>(byte)); };
        if (code < 0x80) {
            put(code);
        } else if (code < 0x800) {
            put(0xC0 | (code >> 6));
            put(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            put(0xE0 | (code >> 12));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        } else {
            put(0xF0 | (code >> 18));
            put(0x80 | ((code >> 12) & 0x3F));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        }
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Checks the JSON grammar by hand first, leaving p_ just past the number, and converts
    // afterwards. The conversion functions accept forms that JSON does not, so they can't be
    // trusted to find the end themselves.
    bool number(Value& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !isDigit(*p_)) return fail(negative ? "has an invalid number" : "has an unexpected character");
        const char* digits = p_;
        // A leading zero stands alone: in "012" the number ends after the 0, and the caller then
        // refuses the 1.
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && isDigit(*p_)) ++p_;
        }
        const size_t digitCount = static_cast<size_t>(p_ - digits);
        bool integral = true;
        if (p_ != end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return fail("has an invalid number");
            while (p_ != end_ && isDigit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) return fail("has an invalid number");
            while (p_ != end_ && isDigit(*p_)) ++p_;
        }
        if (integral) {
            // The digits are gathered without their sign in 64 unsigned bits, because the
            // magnitude of INT64_MIN, 2^63, does not fit the signed type.
            uint64_t magnitude = 0;
            bool fits = true;
            for (const char* d = digits; d != digits + digitCount; ++d) {
                if (__builtin_mul_overflow(magnitude, 10u, &magnitude) ||
                    __builtin_add_overflow(magnitude, static_cast<uint64_t>(*d - '0'), &magnitude)) {
                    fits = false;
                    break;
                }
            }
            if (fits && !negative) {
                // From 2^63 up to 2^64 - 1 the magnitude fits here but not in a signed integer, so
                // it becomes a double.
                if (magnitude > static_cast<uint64_t>(INT64_MAX)) out = Value(static_cast<double>(magnitude));
                else out = Value(static_cast<int64_t>(magnitude));
                return true;
            }
            if (fits && magnitude <= static_cast<uint64_t>(INT64_MAX) + 1) {
                // Negates in unsigned arithmetic, where wrapping is defined: a magnitude of 5
                // wraps to 2^64 - 5, which converts to -5, and 2^63 converts to INT64_MIN.
                out = Value(static_cast<int64_t>(0 - magnitude));
                return true;
            }
            // Too long for 64 bits: read as a double below.
        }
        double d = 0;
        const auto [end, ec] = std::from_chars(start, p_, d);
        if (ec == std::errc::result_out_of_range) {
            // Too large or too small for a double: what strtod gives (zero or a tiny number for the
            // small ones) decides.
            const std::string token(start, p_);
            // strtod needs a terminated string, hence the copy. It gives infinity for 1e400, which
            // the finite check then refuses, and zero for 1e-400, which is kept.
            d = std::strtod(token.c_str(), nullptr);
        } else if (ec != std::errc() || end != p_) {
            return fail("has an invalid number");
        }
        if (!std::isfinite(d)) return fail("has a number too large");
        out = Value(d);
        return true;
    }
};

namespace {

// Builds the tree recursively. Nil and Null both become JSON null, so the difference between them
// is lost once written.
nlohmann::json toNlohmann(const Value& v) {
    switch (v.type()) {
    case Value::Type::Nil:
    case Value::Type::Null:
        return nullptr;
    case Value::Type::Bool:
        return v.boolValue();
    case Value::Type::Int:
        return v.intValue();
    case Value::Type::Double: {
        double d = v.doubleValue();
        // Whole doubles are written without a fraction, so 3.0 comes out as 3 and is read back as
        // an Int. The limit lies below 2^53, where a double still holds each whole number exactly.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return static_cast<int64_t>(d);
        // JSON has no form for infinity or NaN, so they are written as null.
        if (!std::isfinite(d)) return nullptr;
        return d;
    }
    case Value::Type::String:
        return v.stringValue();
    case Value::Type::Array: {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& item : v.items()) a.push_back(toNlohmann(item));
        return a;
    }
    case Value::Type::Dictionary: {
        nlohmann::json o = nlohmann::json::object();
        for (const auto& [k, item] : v.entries()) o[k] = toNlohmann(item);
        return o;
    }
    }
    return nullptr;
}

}  // namespace

// lowerBound() gives the place where the key would go, which may hold a different key, hence the
// comparison. The const_cast only reaches that non-const search; nothing is changed.
ValueDictionary::const_iterator ValueDictionary::find(std::string_view key) const {
    auto it = const_cast<ValueDictionary*>(this)->lowerBound(key);
    if (it != entries_.end() && it->first == key) return it;
    return entries_.end();
}

std::vector<ValueDictionary::value_type>::iterator ValueDictionary::lowerBound(std::string_view key) {
    // Keys mostly come in order: an entry past the last one needs no search.
    if (entries_.empty() || std::string_view(entries_.back().first) < key) return entries_.end();
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const value_type& entry, std::string_view k) { return std::string_view(entry.first) < k; });
}

// Leaves an existing entry as it was, unlike insert_or_assign(), and copies the key only when it
// is new. Adding an entry can move the others, so references and iterators into the dictionary
// must not be kept across it.
void ValueDictionary::insert(std::string_view key, const Value& v) {
    auto it = lowerBound(key);
    if (it == entries_.end() || it->first != key) entries_.emplace(it, std::string(key), v);
}

void ValueDictionary::insert_or_assign(std::string key, Value v) {
    auto it = lowerBound(key);
    if (it != entries_.end() && it->first == key) it->second = std::move(v);
    else entries_.emplace(it, std::move(key), std::move(v));
}

// One shared nil that get() and at() return by reference when nothing is found. As a local static
// it is built on first use, so it is ready even during start-up of other statics.
const Value& nilValue() {
    static const Value nil;
    return nil;
}

// Distinct from the default nil: get() gives nil for an absent key but Null for a key stored as
// JSON null.
Value Value::null() {
    Value v;
    v.data_ = NullMarker{};
    return v;
}

Value Value::array() {
    Value v;
    v.data_ = std::make_shared<ValueArray>();
    return v;
}

Value Value::dictionary() {
    Value v;
    v.data_ = std::make_shared<ValueDictionary>();
    return v;
}

Value Value::array(std::initializer_list<Value> items) { return array(ValueArray(items)); }

Value Value::array(ValueArray items) {
    Value v;
    v.data_ = std::make_shared<ValueArray>(std::move(items));
    return v;
}

Value Value::dict(std::initializer_list<std::pair<const std::string, Value>> items) {
    Value v;
    v.data_ = std::make_shared<ValueDictionary>(items.begin(), items.end());
    return v;
}

// Strings and containers give false whatever they hold; the text "true" is not interpreted here.
bool Value::boolValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_);
    case Type::Int: return std::get<int64_t>(data_) != 0;
    case Type::Double: return std::get<double>(data_) != 0.0;
    default: return false;
    }
}

int64_t Value::intValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
    case Type::Int: return std::get<int64_t>(data_);
    case Type::Double: {
        double d = std::get<double>(data_);
        // Converting NaN or an out-of-range double to an integer is undefined, so these cases are
        // settled first. The bound is 2^63, since INT64_MAX has no exact double. What remains is
        // cut toward zero: -2.7 gives -2.
        if (std::isnan(d)) return 0;
        if (d >= 9.2233720368547758e18) return INT64_MAX;
        if (d <= -9.2233720368547758e18) return INT64_MIN;
        return static_cast<int64_t>(d);
    }
    default: return 0;
    }
}

double Value::doubleValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Int: return static_cast<double>(std::get<int64_t>(data_));
    case Type::Double: return std::get<double>(data_);
    default: return 0.0;
    }
}

const std::string& Value::stringValue() const {
    if (auto s = std::get_if<std::string>(&data_)) return *s;
    return kEmptyString;
}

// Counts elements or entries only; a string has size 0 here.
size_t Value::size() const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) return (*a)->size();
    if (auto d = std::get_if<DictPtr>(&data_)) return (*d)->size();
    return 0;
}

const Value& Value::at(size_t index) const {
    if (auto a = std::get_if<ArrayPtr>(&data_); a && index < (*a)->size()) return (**a)[index];
    return nilValue();
}

void Value::append(Value v) const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) (*a)->push_back(std::move(v));
}

void Value::insert(size_t index, Value v) const {
    // An index equal to the size appends: with three elements 3 is accepted, while 4 is ignored.
    if (auto a = std::get_if<ArrayPtr>(&data_); a && index <= (*a)->size())
        (*a)->insert((*a)->begin() + static_cast<ptrdiff_t>(index), std::move(v));
}

void Value::removeAt(size_t index) const {
    if (auto a = std::get_if<ArrayPtr>(&data_); a && index < (*a)->size())
        (*a)->erase((*a)->begin() + static_cast<ptrdiff_t>(index));
}

void Value::removeAll() const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) (*a)->clear();
    if (auto d = std::get_if<DictPtr>(&data_)) (*d)->clear();
}

const ValueArray& Value::items() const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) return **a;
    return kEmptyArray;
}

ValueArray& Value::mutableItems() const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) return **a;
    // For a value that is not an array the caller gets a throwaway array, emptied on each such
    // call, so writes to it are lost. It is per thread, so threads don't collide, but two calls on
    // one thread return the same object.
    static thread_local ValueArray scratch;
    scratch.clear();
    return scratch;
}

const Value& Value::get(std::string_view key) const {
    if (auto d = std::get_if<DictPtr>(&data_)) {
        auto it = (*d)->find(key);
        // The reference points into the dictionary and stays good only until that dictionary is
        // changed.
        if (it != (*d)->end()) return it->second;
    }
    return nilValue();
}

bool Value::contains(std::string_view key) const {
    if (auto d = std::get_if<DictPtr>(&data_)) return (*d)->find(key) != (*d)->end();
    return false;
}

void Value::set(std::string key, Value v) const {
    if (auto d = std::get_if<DictPtr>(&data_)) (*d)->insert_or_assign(std::move(key), std::move(v));
}

void Value::erase(std::string_view key) const {
    if (auto d = std::get_if<DictPtr>(&data_)) {
        auto it = (*d)->find(key);
        if (it != (*d)->end()) (*d)->erase(it);
    }
}

// The names are copied, in sorted order, so a caller may add or erase entries while walking the
// result.
std::vector<std::string> Value::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : entries()) out.push_back(k);
    return out;
}

const ValueDictionary& Value::entries() const {
    if (auto d = std::get_if<DictPtr>(&data_)) return **d;
    return kEmptyDictionary;
}

ValueDictionary& Value::mutableEntries() const {
    if (auto d = std::get_if<DictPtr>(&data_)) return **d;
    static thread_local ValueDictionary scratch;
    scratch.clear();
    return scratch;
}

// Compares pointers, not contents: two separate empty arrays do not share. Kinds other than array
// and dictionary give false.
bool Value::sharesStorageWith(const Value& other) const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) {
        auto b = std::get_if<ArrayPtr>(&other.data_);
        return b && *a == *b;
    }
    if (auto a = std::get_if<DictPtr>(&data_)) {
        auto b = std::get_if<DictPtr>(&other.data_);
        return b && *a == *b;
    }
    return false;
}

// Copies one level: the outer container is new, but containers inside it are still shared with the
// original. Use deepCopy() to separate those too.
Value Value::mutableCopy() const {
    if (isArray()) return array(items());
    if (isDictionary()) {
        Value v;
        v.data_ = std::make_shared<ValueDictionary>(entries());
        return v;
    }
    return *this;
}

Value Value::deepCopy() const {
    if (isArray()) {
        ValueArray copy;
        copy.reserve(size());
        for (const auto& item : items()) copy.push_back(item.deepCopy());
        return array(std::move(copy));
    }
    if (isDictionary()) {
        Value v = dictionary();
        // Keys arrive in sorted order, so each one takes the shortcut in lowerBound() and is
        // appended at the end without a search.
        for (const auto& [k, item] : entries()) v.mutableEntries().insert_or_assign(k, item.deepCopy());
        return v;
    }
    return *this;
}

bool Value::operator==(const Value& other) const {
    if (isNumber() && other.isNumber()) {
        // An integer and a double compare by value, so 1 equals 1.0. Two integers are compared as
        // integers, because as doubles large neighbours such as 2^53 and 2^53 + 1 would look
        // equal.
        if (isDouble() || other.isDouble()) return doubleValue() == other.doubleValue();
        return intValue() == other.intValue();
    }
    if (type() != other.type()) return false;
    switch (type()) {
    case Type::Nil:
    case Type::Null: return true;
    case Type::String: return stringValue() == other.stringValue();
    case Type::Array:
        // Shared storage settles the answer without walking the elements.
        return sharesStorageWith(other) || items() == other.items();
    case Type::Dictionary:
        return sharesStorageWith(other) || entries() == other.entries();
    default: return false;
    }
}

// Returns nil on failure, which a caller can tell from the text "null", since that gives Null. A
// partly filled result is dropped, and error is written only on failure.
Value Value::fromJSON(std::string_view text, std::string* error) {
    JsonReader reader(text);
    Value out;
    bool ok = false;
    try {
        ok = reader.read(out);
    } catch (const std::exception& ex) {  // memory running out
        reader.error = ex.what();
    }
    if (!ok) {
        if (error) *error = reader.error.empty() ? "malformed JSON" : reader.error;
        return Value();
    }
    return out;
}

std::string Value::toJSON(bool pretty) const {
    // An indent of -1 puts everything on one line. Characters outside ASCII are written as they
    // are, and the replace handler turns invalid UTF-8 into U+FFFD where the default would throw.
    return toNlohmann(*this).dump(pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace fnd
