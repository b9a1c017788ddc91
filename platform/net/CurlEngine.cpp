#include "net/CurlEngine.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <system_error>

#include "foundation/ThreadTurns.h"

namespace net {

namespace {

// Certificates added with addTrustedCA, on top of the system's trust store.
struct TrustedCAs {
    std::mutex mutex;
    std::vector<X509*> certs;
};

TrustedCAs& trustedCAs() {
    static TrustedCAs* cas = new TrustedCAs;   // lives for the whole process
    return *cas;
}

CURLcode addTrustedToContext(CURL*, void* sslctx, void*) {
    auto& cas = trustedCAs();
    std::lock_guard lock(cas.mutex);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
    for (X509* cert : cas.certs) X509_STORE_add_cert(store, cert);   // a duplicate is no harm
    ERR_clear_error();
    return CURLE_OK;
}

constexpr long kMaxRedirects = 10;
constexpr long kLargeBodyPiece = 64 * 1024;

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool curlEngineSameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Headers that carry who the user is. They were set for the request's origin and never follow a
// redirect to another one.
bool isCredentialHeader(std::string_view name) {
    for (std::string_view credential : {"token", "Authorization", "Proxy-Authorization", "Cookie"})
        if (curlEngineSameName(name, credential)) return true;
    return false;
}

// The name of a "Name: value" or "Name;" header line.
std::string_view headerLineName(std::string_view line) { return line.substr(0, line.find_first_of(":;")); }

// A response that the transfer follows elsewhere: its own body is not the reply.
bool isFollowedRedirect(const CurlTransfer& t) {
    return isRedirectStatus(t.hopStatus) && !t.response.header("Location").empty();
}

// The size the reply announces for its body as it arrives: its Content-Length, unless the body
// comes compressed (the bytes counted are the decoded ones); -1 when unknown.
int64_t announcedLength(const CurlTransfer& t) {
    if (t.partTotal) return static_cast<int64_t>(*t.partTotal);
    const std::string encoding = t.response.header("Content-Encoding");
    if (!encoding.empty() && !curlEngineSameName(encoding, "identity")) return -1;
    const std::string length = t.response.header("Content-Length");
    int64_t value = -1;
    auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), value);
    return ec == std::errc() && end == length.data() + length.size() && value >= 0 ? value : -1;
}

// Tells the request how far its body has come. At most one report waits on the loop at a time; it
// reads the latest counts when it runs, so none is lost and the loop is not flooded.
void reportProgress(CurlTransfer& t) {
    if (!t.progress || !t.loop) return;
    auto progress = t.progress;
    progress->received = static_cast<int64_t>(t.partStart + t.received);
    progress->expected = announcedLength(t);
    if (progress->posted.exchange(true)) return;
    t.loop->post([progress, alive = t.alive] {
        progress->posted = false;
        if (alive && *alive && progress->report) progress->report(progress->received, progress->expected);
    });
}

// The announced length as data handlers take it: nothing when unknown.
std::optional<uint64_t> announcedBodyLength(const CurlTransfer& t) {
    const int64_t length = announcedLength(t);
    if (length < 0) return std::nullopt;
    return static_cast<uint64_t>(length);
}

// Hands a piece of the body to the loop: appended to what waits there, with one drain posted
// while none is pending.
void relayBody(CurlTransfer& t, std::string_view bytes) {
    auto relay = t.relay;
    std::lock_guard lock(relay->mutex);
    relay->pending.append(bytes);
    relay->expectedLength = announcedBodyLength(t);
    if (relay->posted || !t.loop) return;
    relay->posted = true;
    t.loop->post([relay, alive = t.alive, onData = t.onData] {
        std::string bytes;
        std::optional<uint64_t> expected;
        {
            std::lock_guard lock(relay->mutex);
            bytes.swap(relay->pending);
            expected = relay->expectedLength;
            relay->posted = false;
        }
        if (!bytes.empty() && onData && alive && *alive) onData(bytes, expected);
    });
}

// Creates a download's temporary file, once. It is made when the first bytes of the body come (or
// at the end of a reply without a body), not before the request: creating a file costs about as
// much as the request's way to a server nearby, and the bytes go to whoever reads them as they
// arrive before they go to the file.
bool openDownloadFile(CurlTransfer& t) {
    if (t.file) return true;
    if (t.createFailed) return false;
    t.file = std::fopen(t.tempPath.c_str(), "wb");
    if (!t.file) {
        t.createFailed = true;
        return false;
    }
    // The body goes to the file in writes of up to kLargeBodyPiece, not of the 4 KiB of a stream.
    std::setvbuf(t.file, nullptr, _IOFBF, kLargeBodyPiece);
    return true;
}

// Writes to the file what was taken while the receiver's gate was closed.
bool writeUnwritten(CurlTransfer& t) {
    if (t.unwritten.empty()) return true;
    if (std::fwrite(t.unwritten.data(), 1, t.unwritten.size(), t.file) != t.unwritten.size()) {
        t.writeFailed = true;
        return false;
    }
    t.unwritten = std::string();
    return true;
}

// The answer under way is a part of the body that the transfer asked for.
bool isPart(const CurlTransfer& t) { return t.firstPartBytes > 0 && t.hopStatus == 206; }

// Takes out of a piece of a part what the body already holds. The first part is kept while the
// rest will repeat it (a first part that named no validator); the rest's repeat of it is compared
// with it and left out, so that only a rest of the same bytes goes on. False: the repeat differs.
bool newPartBytes(CurlTransfer& t, std::string_view& piece) {
    if (!t.validator.empty()) return true;
    if (!t.inRest) {
        if (t.partTotal && t.partEnd < *t.partTotal) t.firstPart.append(piece);
        return true;
    }
    const uint64_t offset = t.partStart + t.received - piece.size();
    if (offset >= t.firstPart.size()) return true;
    const size_t repeated = static_cast<size_t>(std::min<uint64_t>(piece.size(), t.firstPart.size() - offset));
    if (piece.substr(0, repeated) != std::string_view(t.firstPart).substr(static_cast<size_t>(offset), repeated)) {
        t.badPart = true;
        return false;
    }
    piece.remove_prefix(repeated);
    return true;
}

bool curlTransferCancelled(const CurlTransfer& t) { return t.cancelMark->load(std::memory_order_relaxed) != 0; }

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlTransfer*>(user);
    const size_t n = size * count;
    // Cancelled: the transfer ends here, before the piece is counted or handed over.
    if (curlTransferCancelled(*t)) return CURL_WRITEFUNC_ERROR;
    // Held back at the receiver's gate: the same piece comes again once it opens. A part of a
    // body comes whole (the rest waits at the gate before it is asked for).
    if (t->gate && !isFollowedRedirect(*t) && !isPart(*t) && t->gate->holdBack(t->resume)) return CURL_WRITEFUNC_PAUSE;
    // Counted after decompression, so a small compressed body that inflates without end stops
    // here too. Answering less than n ends the transfer at once.
    t->received += n;
    // A part ends where its answer said (within the bound): a byte beyond that end (a part longer
    // than it named, or one without end) is refused before it is handed over.
    if (isPart(*t) && t->partStart + t->received > t->partEnd) {
        t->badPart = true;
        return 0;
    }
    if (t->partStart + t->received > t->maxBodyBytes) {
        t->tooLarge = true;
        return 0;
    }
    if (isFollowedRedirect(*t)) return n;
    std::string_view piece(data, n);
    if (isPart(*t)) {
        if (!newPartBytes(*t, piece)) return 0;
        if (piece.empty()) return n;
    }
    reportProgress(*t);
    if (t->relay) relayBody(*t, piece);
    else if (t->onData) t->onData(piece, announcedBodyLength(*t));
    if (!t->downloadPath.empty()) {
        // The receiver holds the rest back for work of its own: the file waits too, as making and
        // writing it would take the processor from that work.
        if (t->gate && t->gate->isClosed()) {
            t->unwritten.append(piece);
            return n;
        }
        if (!openDownloadFile(*t) || !writeUnwritten(*t)) return 0;
        if (std::fwrite(piece.data(), 1, piece.size(), t->file) != piece.size()) {
            t->writeFailed = true;
            return 0;
        }
        return n;
    }
    if (t->keepBody) t->response.body.append(piece);
    return n;
}

// The first part's validator, which the rest is asked with and must carry: its ETag unless that is
// weak (a weak tag may stay while the bytes change), else its Last-Modified; none when it names
// neither.
void chooseValidator(CurlTransfer& t) {
    const std::string etag = t.response.header("ETag");
    const std::string modified = t.response.header("Last-Modified");
    if (!etag.empty() && !etag.starts_with("W/")) {
        t.validatorName = "ETag";
        t.validator = etag;
    } else if (!modified.empty()) {
        t.validatorName = "Last-Modified";
        t.validator = modified;
    }
}

// Checks the Content-Range of a part ("bytes first-last/total") once its headers are in: it must
// start where the part was asked to, name as many bytes as its Content-Length (when it has one),
// and the whole must stay within the bound. The rest must be of the first part's version: the
// same validator, or, without one, the whole body from its start. False stops the transfer
// (badPart or tooLarge tells why).
bool acceptPart(CurlTransfer& t) {
    const std::string range = t.response.header("Content-Range");
    uint64_t first = 0, last = 0, total = 0;
    const char* p = range.data();
    const char* end = range.data() + range.size();
    auto number = [&](uint64_t& out, char after) {
        auto [next, ec] = std::from_chars(p, end, out);
        if (ec != std::errc() || next == end || *next != after) return false;
        p = next + 1;
        return true;
    };
    const bool parsed = range.rfind("bytes ", 0) == 0 && (p += 6, number(first, '-')) && number(last, '/') &&
                        std::from_chars(p, end, total).ptr == end && p != end;
    if (!parsed || first != t.partStart || last < first || total <= last || (t.partTotal && total != *t.partTotal)) {
        t.badPart = true;
        return false;
    }
    const std::string length = t.response.header("Content-Length");
    uint64_t named = 0;
    const bool lengthParsed = std::from_chars(length.data(), length.data() + length.size(), named).ptr == length.data() + length.size();
    const bool lengthAgrees = length.empty() || (lengthParsed && named == last - first + 1);
    if (!t.inRest) chooseValidator(t);
    const bool sameVersion = !t.inRest || (t.validator.empty() ? last + 1 == total
                                                               : t.response.header(t.validatorName) == t.validator);
    if (!lengthAgrees || !sameVersion) {
        t.badPart = true;
        return false;
    }
    if (total > t.maxBodyBytes) {
        t.tooLarge = true;
        return false;
    }
    t.partTotal = total;
    t.partEnd = last + 1;
    return true;
}

// After a part that ended without a transport error: true when the rest of the body is still to
// come, with the transfer set to ask for it.
bool nextPart(CurlTransfer& t) {
    if (!isPart(t) || !t.partTotal) return false;
    const uint64_t next = t.partStart + t.received;
    // A part that ended short of what it named (a connection closed early) is not taken as it.
    if (next != t.partEnd) {
        t.badPart = true;
        return false;
    }
    if (next >= *t.partTotal) return false;
    t.inRest = true;
    t.partStart = t.validator.empty() ? 0 : next;
    return true;
}

// Ends a cancelled transfer while no body comes: as it connects, waits for its reply or is held
// at its gate.
int onTransferProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return curlTransferCancelled(*static_cast<CurlTransfer*>(user)) ? 1 : 0;
}

// The status code of an "HTTP/1.1 200 OK" line; 0 when it has none.
int statusOfLine(std::string_view line) {
    auto space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    int status = 0;
    auto digits = line.substr(space + 1, 3);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
    return ec == std::errc() && end == digits.data() + digits.size() ? status : 0;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlTransfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.empty()) {
        if (t->hopStatus < 200 || isFollowedRedirect(*t)) return n;
        // The rest of a body in parts must come as the part asked for, not as a whole body (or
        // an error page) after the part already handed over.
        if (t->inRest && t->hopStatus != 206) {
            t->badPart = true;
            return 0;
        }
        return !isPart(*t) || acceptPart(*t) ? n : 0;
    }
    if (line.starts_with("HTTP/")) {
        // A new response begins (after an interim 1xx): forget the previous headers.
        t->response.headers.clear();
        t->hopStatus = statusOfLine(line);
        return n;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name(line.substr(0, colon));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (curlEngineSameName(name, "Content-Length") && t->hopMethod != "HEAD" && t->hopStatus != 204 && t->hopStatus != 304) {
        // A reply announced beyond the bound is refused before a byte of its body is read (a
        // reply that has no body of its own, to a HEAD or as 204 or 304, only names a size).
        uint64_t length = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
        if ((ec == std::errc::result_out_of_range) || (ec == std::errc() && length > t->maxBodyBytes)) {
            t->tooLarge = true;
            return 0;
        }
    }
    auto [it, inserted] = t->response.headers.emplace(name, std::string(value));
    if (!inserted) {
        it->second += ", ";
        it->second += value;
    }
    return n;
}

int64_t codeForCurl(CURLcode rc) {
    switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: return UrlError::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return UrlError::CannotFindHost;
    case CURLE_COULDNT_CONNECT: return UrlError::CannotConnectToHost;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return UrlError::NetworkConnectionLost;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return UrlError::ServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED: return UrlError::SecureConnectionFailed;
    case CURLE_URL_MALFORMAT: return UrlError::BadURL;
    case CURLE_UNSUPPORTED_PROTOCOL: return UrlError::UnsupportedURL;
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_WEIRD_SERVER_REPLY: return UrlError::BadServerResponse;
    case CURLE_ABORTED_BY_CALLBACK: return UrlError::Cancelled;
    case CURLE_WRITE_ERROR: return UrlError::CannotWriteToFile;
    default: return UrlError::Unknown;
    }
}

std::string randomSuffix() {
    thread_local std::mt19937_64 rng(std::random_device{}());
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
    return buf;
}

// Sets the easy handle up for the transfer's current hop.
void configure(CurlTransfer& t) {
    auto* easy = static_cast<CURL*>(t.easy);
    curl_easy_reset(easy);   // keeps the handle's connections
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_URL, t.hopURL.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop (see followRedirect), so that headers can be chosen
    // for each place the request goes.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // A body in parts comes as it is stored: the parts count its bytes.
    if (t.firstPartBytes == 0) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // Certificates and host names are always verified.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The system's certificates come from its CA bundle alone, not also from its certificate folder:
    // curl keeps the store read from the bundle for the next connections only when no folder is
    // set, and otherwise reads the whole bundle again for every connection.
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &addTrustedToContext);
    // A download or a stream reads what has arrived on its connection in pieces of up to
    // kLargeBodyPiece instead of curl's 16 KiB: a body of megabytes then costs a quarter of the
    // calls into the system, on a machine that is decoding its first bytes meanwhile. Larger
    // pieces would hold the first bytes back while a whole piece is copied into a fresh buffer.
    if (!t.downloadPath.empty() || !t.keepBody) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kLargeBodyPiece);

    if (t.curlTimeout) {
        const long ms = std::max(1L, static_cast<long>(std::llround((t.timeout > 0 ? t.timeout : 30.0) * 1000)));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms);
        if (!t.downloadPath.empty() || !t.keepBody) {
            // A download or a stream may take long; it times out when it stalls for the timeout instead.
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, (ms + 999) / 1000));
        } else {
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
        }
    }

    if (t.hopMethod == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (t.hopMethod == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (t.hopMethod == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.hopBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.hopBody.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.hopMethod.c_str());
        if (!t.hopBody.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.hopBody.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.hopBody.data());
        }
    }

    if (t.headerList) curl_slist_free_all(static_cast<curl_slist*>(t.headerList));
    curl_slist* list = nullptr;
    for (const auto& line : t.hopHeaderLines) list = curl_slist_append(list, line.c_str());
    list = curl_slist_append(list, "Expect:");   // no 100-continue round trip for larger bodies
    if (t.firstPartBytes > 0) {
        const std::string range = "Range: bytes=" + std::to_string(t.partStart) + "-" +
                                  (t.inRest ? std::string() : std::to_string(t.firstPartBytes - 1));
        list = curl_slist_append(list, range.c_str());
        // A server that keeps this version answers the part; one whose body changed since answers
        // the whole new body, which the rest does not take.
        if (t.inRest && !t.validator.empty()) list = curl_slist_append(list, ("If-Range: " + t.validator).c_str());
    }
    t.headerList = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onTransferProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    t.response = HttpResponse{};
    t.hopStatus = 0;
    t.received = 0;
}

// Prepares the easy handle of a transfer (and, for a download, the name of its temporary file).
// Answers false with the error when the transfer cannot start.
bool setUp(CurlTransfer& t, HttpError& error) {
    if (!t.downloadPath.empty()) {
        t.tempPath = t.downloadPath;
        t.tempPath += ".download-" + randomSuffix();
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        error = HttpError::withCode(UrlError::Unknown, t.url);
        return false;
    }
    t.easy = easy;
    t.hopMethod = t.method;
    t.hopURL = t.url;
    t.hopBody = t.body;
    t.hopHeaderLines = t.headerLines;
    configure(t);
    return true;
}

// Scheme, host and port of an absolute URL, lower-cased; nothing when it does not parse.
struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
    bool operator==(const Origin&) const = default;
};

std::optional<Origin> originOf(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<Origin> origin;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            origin = Origin{scheme, host, port};
            for (auto* part : {&origin->scheme, &origin->host})
                std::transform(part->begin(), part->end(), part->begin(), [](unsigned char c) { return std::tolower(c); });
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return origin;
}

// After a hop that ended without a transport error: true when its response is a redirect that the
// transfer follows, with the transfer set up for the next hop. A redirect that must not be followed
// sets redirectRefused; any other response is the reply.
//
// Credential headers go only to the request's own origin (scheme, host and port): once a redirect
// leaves it they are dropped for the rest of the way. A redirect from https down to http is refused.
// 301 and 302 turn a POST into a GET, 303 turns anything but HEAD into a GET (without the body);
// 307 and 308 repeat the request as it was.
bool followRedirect(CurlTransfer& t) {
    if (!isFollowedRedirect(t)) return false;
    char* location = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(t.easy), CURLINFO_REDIRECT_URL, &location);
    if (!location || !*location) return false;
    if (++t.redirects > kMaxRedirects) {
        t.redirectRefused = UrlError::BadServerResponse;
        return false;
    }
    const std::string next = location;
    const auto from = originOf(t.hopURL);
    const auto to = originOf(next);
    if (!from || !to || (to->scheme != "http" && to->scheme != "https")) {
        t.redirectRefused = UrlError::UnsupportedURL;
        return false;
    }
    if (from->scheme == "https" && to->scheme == "http") {
        t.redirectRefused = UrlError::AppTransportSecurityRequiresSecureConnection;
        return false;
    }
    if (!(*to == *from)) t.credentialsDropped = true;

    const bool toGet = (t.hopStatus == 303 && t.hopMethod != "HEAD") ||
                       ((t.hopStatus == 301 || t.hopStatus == 302) && t.hopMethod == "POST");
    if (toGet) {
        t.hopMethod = "GET";
        t.hopBody.clear();
    }
    std::erase_if(t.hopHeaderLines, [&](const std::string& line) {
        const auto name = headerLineName(line);
        return (t.credentialsDropped && isCredentialHeader(name)) || (toGet && curlEngineSameName(name, "Content-Type"));
    });
    t.hopURL = next;
    return true;
}

// Turns a finished transfer into its result; a download's file is renamed into place or removed.
HttpResult finish(CurlTransfer& t, CURLcode rc) {
    HttpResult result;
    auto* easy = static_cast<CURL*>(t.easy);
    long status = 0;
    char* effective = nullptr;
    if (easy) {
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    }
    t.response.status = static_cast<int>(status);
    t.response.url = effective ? effective : t.hopURL;

    // A part cut short of the length it named is a bad answer, as one cut short of its range
    // without naming a length is (see nextPart).
    if (rc == CURLE_PARTIAL_FILE && isPart(t) && t.partEnd > 0) t.badPart = true;
    bool keepFile = false;
    if (t.badPart) {
        t.response.body = std::string();
        result.error = HttpError::withCode(UrlError::BadServerResponse, t.url);
    } else if (t.tooLarge) {
        // What arrived of an oversized reply is dropped with it.
        t.response.body = std::string();
        result.error = HttpError::withCode(UrlError::DataLengthExceedsMaximum, t.url);
    } else if (rc != CURLE_OK) {
        const int64_t code = t.createFailed ? UrlError::CannotCreateFile
                             : t.writeFailed ? UrlError::CannotWriteToFile
                                             : codeForCurl(rc);
        result.error = HttpError::withCode(code, t.url);
    } else if (t.redirectRefused) {
        result.error = HttpError::withCode(*t.redirectRefused, t.url);
    } else if (status < 200 || status > 299) {
        result.error = HttpError::forStatus(static_cast<int>(status), t.url, t.response.body);
    } else {
        keepFile = true;
    }

    // A whole reply without a body is an empty file.
    if (keepFile && !t.downloadPath.empty() && !openDownloadFile(t)) {
        keepFile = false;
        result.error = HttpError::withCode(UrlError::CannotCreateFile, t.url);
    }
    if (keepFile && t.file && !writeUnwritten(t)) {
        keepFile = false;
        result.error = HttpError::withCode(UrlError::CannotWriteToFile, t.url);
    }
    if (t.file) {
        const bool closed = std::fclose(t.file) == 0;
        t.file = nullptr;
        std::error_code ec;
        if (keepFile && closed) {
            std::filesystem::rename(t.tempPath, t.downloadPath, ec);
            if (ec) result.error = HttpError::withCode(UrlError::CannotWriteToFile, t.url);
        } else if (keepFile) {
            result.error = HttpError::withCode(UrlError::CannotWriteToFile, t.url);
        }
        if (!keepFile || !closed || ec) std::filesystem::remove(t.tempPath, ec);
    }
    result.response = std::move(t.response);
    return result;
}

}  // namespace

CurlTransfer::~CurlTransfer() {
    if (easy) curl_easy_cleanup(static_cast<CURL*>(easy));
    if (headerList) curl_slist_free_all(static_cast<curl_slist*>(headerList));
    if (file) {
        std::fclose(file);
        std::error_code ec;
        std::filesystem::remove(tempPath, ec);
    }
}

void CurlEngine::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool CurlEngine::addTrustedCA(const std::string& pemPath) {
    std::FILE* f = std::fopen(pemPath.c_str(), "r");
    if (!f) return false;
    std::vector<X509*> loaded;
    while (X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr)) loaded.push_back(cert);
    std::fclose(f);
    ERR_clear_error();
    if (loaded.empty()) return false;
    auto& cas = trustedCAs();
    std::lock_guard lock(cas.mutex);
    cas.certs.insert(cas.certs.end(), loaded.begin(), loaded.end());
    return true;
}

CurlEngine::CurlEngine() {
    globalInit();
    multi_ = curl_multi_init();
}

CurlEngine::~CurlEngine() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable()) worker_.join();
    for (auto& [id, t] : active_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(t->easy));
        if (t->timeoutTimer) t->timeoutTimer->invalidate();
    }
    for (auto& t : incoming_)
        if (t->timeoutTimer) t->timeoutTimer->invalidate();
    active_.clear();
    incoming_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlEngine::start(std::unique_ptr<CurlTransfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        cancelMarks_[transfer->id] = transfer->cancelMark;
        incoming_.push_back(std::move(transfer));
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlEngine::cancel(uint64_t id, int64_t code) {
    {
        std::lock_guard lock(mutex_);
        // The first cancel's code holds; a transfer already delivered is not marked.
        if (auto it = cancelMarks_.find(id); it != cancelMarks_.end()) {
            int64_t none = 0;
            it->second->compare_exchange_strong(none, code);
        }
        cancels_.emplace_back(id, code);
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlEngine::resume(uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        resumes_.push_back(id);
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlEngine::cancelAll() {
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, mark] : cancelMarks_) {
            int64_t none = 0;
            mark->compare_exchange_strong(none, UrlError::Cancelled);
        }
        cancelAll_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlEngine::deliver(std::unique_ptr<CurlTransfer> transfer, HttpResult result) {
    {
        std::lock_guard lock(mutex_);
        cancelMarks_.erase(transfer->id);
    }
    auto completion = std::move(transfer->completion);
    auto onData = std::move(transfer->onData);
    auto alive = transfer->alive;
    auto loop = transfer->loop;
    auto timer = std::move(transfer->timeoutTimer);
    auto awaited = std::move(transfer->awaited);
    auto progress = std::move(transfer->progress);
    transfer.reset();   // frees the curl handle here, on the worker
    if (!loop) return;
    // The completion, the data handler and the progress report (and whatever they hold) only ever
    // run and go away on the main loop.
    loop->post([alive = std::move(alive), completion = std::move(completion), onData = std::move(onData), timer = std::move(timer),
                awaited = std::make_shared<fnd::AwaitedWork>(std::move(awaited)), progress = std::move(progress),
                result = std::move(result)]() {
        if (timer) timer->invalidate();
        if (completion && alive && *alive) completion(result);
        awaited->reset();
    });
}

// A cancelled transfer keeps nothing of what it received: its temporary file goes.
void CurlEngine::deliverCancelled(std::unique_ptr<CurlTransfer> t, int64_t code) {
    std::string url = t->url;
    if (t->file) {
        std::fclose(t->file);
        t->file = nullptr;
        std::error_code ec;
        std::filesystem::remove(t->tempPath, ec);
    }
    deliver(std::move(t), HttpResult{{}, HttpError::withCode(code, std::move(url))});
}

void CurlEngine::run() {
    // The thread mostly waits, and what wakes it (a request to send, bytes arriving) is waited for.
    fnd::ThreadTurns::requestShortTurns();
    auto* multi = static_cast<CURLM*>(multi_);
    for (;;) {
        std::vector<std::unique_ptr<CurlTransfer>> incoming;
        std::vector<std::pair<uint64_t, int64_t>> cancels;
        std::vector<uint64_t> resumes;
        bool cancelAll = false;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            incoming.swap(incoming_);
            cancels.swap(cancels_);
            resumes.swap(resumes_);
            std::swap(cancelAll, cancelAll_);
        }
        for (auto& t : incoming) {
            HttpError error;
            if (!setUp(*t, error)) {
                deliver(std::move(t), HttpResult{{}, std::move(error)});
                continue;
            }
            curl_multi_add_handle(multi, static_cast<CURL*>(t->easy));
            const uint64_t id = t->id;
            active_.emplace(id, std::move(t));
        }
        if (cancelAll) {
            for (auto& [id, t] : active_) cancels.emplace_back(id, UrlError::Cancelled);
        }
        for (auto [id, code] : cancels) {
            auto it = active_.find(id);
            if (it == active_.end()) continue;
            auto t = std::move(it->second);
            active_.erase(it);
            curl_multi_remove_handle(multi, static_cast<CURL*>(t->easy));
            deliverCancelled(std::move(t), code);
        }

        for (uint64_t id : resumes) {
            auto it = active_.find(id);
            if (it == active_.end()) continue;
            auto& t = *it->second;
            if (t.parked) {
                // The rest of a body in parts is asked for now.
                t.parked = false;
                curl_multi_add_handle(multi, static_cast<CURL*>(t.easy));
            } else {
                // The bytes held back may be handed over within the call.
                curl_easy_pause(static_cast<CURL*>(t.easy), CURLPAUSE_CONT);
            }
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CurlTransfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            const CURLcode rc = msg->data.result;
            curl_multi_remove_handle(multi, msg->easy_handle);
            auto it = active_.find(raw->id);
            if (it == active_.end()) continue;
            // Ended by its cancel (or cancelled as it ended): the cancel's outcome, whatever came.
            if (const int64_t code = it->second->cancelMark->load(); code != 0) {
                auto t = std::move(it->second);
                active_.erase(it);
                deliverCancelled(std::move(t), code);
                continue;
            }
            if (rc == CURLE_OK && followRedirect(*it->second)) {
                configure(*it->second);
                curl_multi_add_handle(multi, msg->easy_handle);
                continue;
            }
            if (rc == CURLE_OK && nextPart(*it->second)) {
                auto& t = *it->second;
                configure(t);
                // The rest waits while the receiver holds it back.
                if (t.gate && t.gate->holdBack(t.resume)) t.parked = true;
                else curl_multi_add_handle(multi, msg->easy_handle);
                continue;
            }
            auto t = std::move(it->second);
            active_.erase(it);
            HttpResult result = finish(*t, rc);
            deliver(std::move(t), std::move(result));
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

HttpResult CurlEngine::perform(CurlTransfer& transfer) {
    globalInit();
    HttpError error;
    if (!setUp(transfer, error)) return HttpResult{{}, std::move(error)};
    for (;;) {
        const CURLcode rc = curl_easy_perform(static_cast<CURL*>(transfer.easy));
        if (rc == CURLE_OK && (followRedirect(transfer) || nextPart(transfer))) {
            configure(transfer);
            continue;
        }
        return finish(transfer, rc);
    }
}

}  // namespace net
