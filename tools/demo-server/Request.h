#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// Parameters as they came over the wire; a key may repeat.
using Params = std::multimap<std::string, std::string>;

// One part of a multipart/form-data body.
struct FormPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

// One request as the demo server received it.
struct Request {
    std::string method;        // "GET", "POST", ...
    std::string path;          // decoded, without the leading '/': "topic/info.json"
    std::string target;        // the request target as sent: "/topic/info.json?tid=5"
    Params query;              // from the target's query string
    Params form;               // url-encoded body, and the text fields of a multipart body
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string contentType;   // the Content-Type header, or empty
    std::string body;          // raw body (empty for multipart bodies: see parts)
    std::vector<FormPart> parts;  // multipart/form-data parts, ordered by name
    std::chrono::system_clock::time_point time;  // when it arrived
    int remotePort = -1;       // the client's end of the connection: requests on one connection share it
    std::string remoteAddress;  // and its address ("127.0.0.1")

    // Decodes a query string or an url-encoded form body ('+' is a space; a broken escape stays).
    static Params parseUrlEncoded(std::string_view text);
    // Decodes one component of such text.
    static std::string decodeComponent(std::string_view text);
    // The parts of a multipart/form-data body, ordered by name; none when the body does not read
    // as one (no boundary in the content type, a part without its fields' end).
    static std::vector<FormPart> parseMultipart(std::string_view contentType, std::string_view body);

    // First value of a header (name case-insensitive), or "" when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // First value of a query or form parameter (query first), or "" when absent.
    std::string param(const std::string& key) const;
    bool hasParam(const std::string& key) const;
};

// The text with its ASCII letters lower-cased (header names, parameter values compared as such).
std::string lowerCase(std::string text);

}  // namespace demo
