/*
 * Builds the answers that request handlers return, as plain values. The factories fill a fresh
 * Reply; the modifiers (delayed, withHeader and the pacing ones) copy the reply they are called on
 * and return the changed copy, so calls can be chained and the result has to be used. Nothing is
 * sent or waited for here: delay and pacing are only recorded.
 */
#include "Reply.h"

#include "HeadFields.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace demo {

Reply Reply::envelope(int status, const std::string& message, const nlohmann::json& attachment) {
    // Written by hand to keep the keys in the server's order.
    const auto dump = [](const nlohmann::json& v) {
        // Bytes that are not valid UTF-8 become the replacement character; the default handler
        // would throw instead.
        return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    Reply r;
    r.body = "{\"status\":" + std::to_string(status) + ",\"message\":" + dump(message) +
             ",\"attachment\":" + dump(attachment) + "}";
    return r;
}

Reply Reply::envelope(int status, const std::string& message) {
    // A default json value is null, so the body ends in "attachment":null.
    return envelope(status, message, nlohmann::json());
}

Reply Reply::envelopeText(int status, const std::string& message,
                          const std::string& attachmentJson) {
    // With exceptions off, a parse failure comes back as a discarded value, turned below into
    // invalid_argument so that bad text is reported where the reply is built.
    auto attachment = nlohmann::json::parse(attachmentJson, nullptr, false);
    if (attachment.is_discarded())
        throw std::invalid_argument("demo::Reply: attachment is not JSON: " + attachmentJson);
    return envelope(status, message, attachment);
}

Reply Reply::json(const nlohmann::json& body, int httpStatus) {
    Reply r;
    r.httpStatus = httpStatus;
    r.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return r;
}

Reply Reply::raw(std::string bytes, std::string contentType, int httpStatus) {
    Reply r;
    r.httpStatus = httpStatus;
    r.contentType = std::move(contentType);
    r.body = std::move(bytes);
    return r;
}

Reply Reply::fromFile(FileBody file, std::string contentType, int httpStatus) {
    Reply r;
    r.httpStatus = httpStatus;
    r.contentType = std::move(contentType);
    r.file = std::move(file);
    return r;
}

Reply Reply::httpError(int httpStatus, std::string body, std::string contentType) {
    return raw(std::move(body), std::move(contentType), httpStatus);
}

Reply Reply::closeConnection() {
    Reply r;
    r.kind = Kind::Close;
    return r;
}

Reply Reply::fromData() {
    Reply r;
    r.kind = Kind::FromData;
    return r;
}

Reply Reply::delayed(std::chrono::milliseconds d) const {
    Reply r = *this;
    r.delay = d;
    return r;
}

Reply Reply::withHeader(std::string name, std::string value) const {
    Reply r = *this;
    r.headers.emplace_back(std::move(name), std::move(value));
    return r;
}

bool Reply::namesVersion() const {
    for (const auto& [name, value] : headers) {
        // Lower-cased first, so "ETag" and "etag" both count.
        const std::string key = lowerCase(name);
        if (key == "etag" || key == "last-modified") return true;
    }
    return false;
}

std::string Reply::versionTag(std::string_view bytes) {
    char tag[48];
    // The size in hex, a dash and the hash padded to 16 hex digits, all inside double quotes: 26
    // bytes give a tag whose size part is 1a. std::hash only promises equal results within one run
    // of the program.
    std::snprintf(tag, sizeof tag, "\"%zx-%016zx\"", bytes.size(), std::hash<std::string_view>{}(bytes));
    return tag;
}

Reply Reply::dripped(uint64_t bytesPerSecond) const {
    Reply r = *this;
    r.pacing.dripBytesPerSecond = bytesPerSecond;
    return r;
}

Reply Reply::pausedAfter(uint64_t bytes) const {
    Reply r = *this;
    r.pacing.pauseAfterBytes = bytes;
    return r;
}

Reply Reply::cutAfter(uint64_t bytes) const {
    Reply r = *this;
    r.pacing.cutAfterBytes = bytes;
    return r;
}

}  // namespace demo
