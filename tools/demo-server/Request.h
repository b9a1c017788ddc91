#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct RequestHead;

// Parameters as they came over the wire; a key may repeat.
using Params = std::multimap<std::string, std::string>;

// One part of a multipart/form-data body.
struct FormPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

// One request as the demo server (its API or its upload service) received it.
struct Request {
    std::string method;        // "GET", "POST", ...
    std::string path;          // decoded, without the leading '/': "topic/info.json"
    std::string target;        // the request target as sent: "/topic/info.json?tid=5"
    std::string head;          // the request line and header lines exactly as sent, through the empty line
    Params query;              // from the target's query string
    Params form;               // url-encoded body, and the text fields of a multipart body
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string contentType;   // the Content-Type header, or empty
    int64_t contentLength = -1;  // the Content-Length header's, or -1
    std::string body;          // raw body (empty for multipart bodies: see parts; an upload's first bytes)
    int64_t bodyBytes = 0;     // the body's bytes read (an upload's: more than body keeps)
    std::vector<FormPart> parts;  // multipart/form-data parts, ordered by name
    std::chrono::system_clock::time_point time;  // when it arrived
    int remotePort = -1;       // the client's end of the connection: requests on one connection share it
    std::string remoteAddress;  // and its address ("127.0.0.1")
    std::string answer;        // the upload service's answer: the status line's code and reason ("200 OK"); empty: none
    // More parameters (or parts) came than were read (kMostParameters of the query, and of the
    // body): no request of the app's, and the server refuses it.
    bool parametersCut = false;

    // The most parameters a query or a body is read into (the app sends a few dozen at most): a
    // body of many short ones would otherwise take many times its bytes.
    static constexpr size_t kMostParameters = 1000;

    // The request whose head and body the connection loop read from the client at address:port:
    // its query, headers and (an url-encoded or multipart body) form read.
    static Request received(const RequestHead& head, std::string body, std::string address, int port);

    // Decodes a query string or an url-encoded form body ('+' is a space; a broken escape stays),
    // its first `most` parameters; `cut` tells whether there were more.
    static Params parseUrlEncoded(std::string_view text, size_t most = kMostParameters, bool* cut = nullptr);
    // Decodes one component of such text.
    static std::string decodeComponent(std::string_view text);
    // The parts of a multipart/form-data body, ordered by name, its first `most`; none when the body
    // does not read as one (no boundary in the content type, a part without its fields' end);
    // `cut` tells whether there were more.
    static std::vector<FormPart> parseMultipart(std::string_view contentType, std::string_view body, size_t most = kMostParameters,
                                                bool* cut = nullptr);

    // First value of a header (name case-insensitive), or "" when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // First value of a query or form parameter (query first), or "" when absent.
    std::string param(const std::string& key) const;
    bool hasParam(const std::string& key) const;
};

}  // namespace demo
