// The three server calls of the resumable upload.

#include <memory>

#include "Core/QAVNetworkUtil.h"
#include "Core/RequestParams.h"
#include "Core/ServerAPIClient.h"
#include "Category/SafeAccess.h"

namespace zarv {

namespace {

// A client for the upload host: plain HTTP to "host:port" (the host the API server named), with the
// stored token as its `token` header, by which the host serves the signed-in user alone. It lives
// until its call has answered, in the facade's environment.
void sendToUploadHost(const std::weak_ptr<AppEnvironment>& environment, const std::string& uploadHost,
                      const std::string& path, const fnd::Value& params, bool get, NetworkResultBlock success,
                      NetworkResultBlock failed) {
    // The base ends in "/" and the callers' paths start without one, so the two join with a single
    // slash. A client is made for each call because the host is known only from the caller's
    // argument.
    auto client = ServerAPIClient::clientWithBaseURL("http://" + uploadHost + "/");
    // Must come before the request, so that the client already belongs to the environment when it
    // sends.
    client->joinEnvironment(environment);
    // Both wrappers capture client by value, since either may be the one to answer. These copies
    // keep it alive once this function has returned; passing the blocks on directly would drop
    // that hold.
    client->requestWithURLString(
        path, RequestParams::paramsWithRequestParams(params, get),
        [client, success](int64_t code, const std::string& message, const fnd::Value& data) {
            // An empty block is allowed and means that the caller does not want this outcome.
            if (success) success(code, message, data);
        },
        [client, failed](int64_t code, const std::string& message, const fnd::Value& data) {
            if (failed) failed(code, message, data);
        });
}

}  // namespace

// This call goes to the API server through the shared client, not to an upload host. The return
// value is true in every case; a failure is reported through the failed block.
bool QAVNetworkUtil::allinoneForFileSha1(const std::string& sha1, const std::string& suffix, int64_t size,
                                         bool isTopicFirstPIC, NetworkResultBlock success, NetworkResultBlock failed) {
    fnd::Value params = fnd::Value::dictionary();
    // The file name is a fixed text, not the real name; the file is described by sha1, suffix and
    // size.
    safeSetObject(params, "nill", "filename");
    safeSetObject(params, sha1, "sha1");
    safeSetObject(params, suffix, "suffix");
    safeSetObject(params, 3, "upchannel");
    safeSetObject(params, size, "size");
    safeSetObject(params, isTopicFirstPIC ? 1 : 0, "f");
    // The true flag is the one sendToUploadHost calls get.
    sharedClient_->requestWithURLString("apiv2/allinone.json?", RequestParams::paramsWithRequestParams(params, true),
                                        std::move(success), std::move(failed));
    return true;
}

// upid and mid tie the question to one upload, so the caller must have both before calling. The
// host must come without scheme or slash, as sendToUploadHost adds them.
bool QAVNetworkUtil::getuploadForBaseURL(const std::string& uploadHost, int64_t upid, int64_t mid,
                                         const std::string& suffix, NetworkResultBlock success,
                                         NetworkResultBlock failed) {
    fnd::Value params = fnd::Value::dictionary();
    safeSetObject(params, upid, "upid");
    safeSetObject(params, mid, "mid");
    safeSetObject(params, suffix, "suffix");
    safeSetObject(params, 3, "upchannel");
    sendToUploadHost(environment(), uploadHost, "quoxelupload/v2/getupload.json", params, true, std::move(success), std::move(failed));
    return true;
}

// Carries the file's sha1 and size along with upid and mid. It is the one call of the three that
// passes false for get.
bool QAVNetworkUtil::upLoadOverForBaseURL(const std::string& uploadHost, const std::string& sha1,
                                          const std::string& suffix, int64_t size, int64_t upid, int64_t mid,
                                          NetworkResultBlock success, NetworkResultBlock failed) {
    fnd::Value params = fnd::Value::dictionary();
    safeSetObject(params, "iPhone", "client");
    safeSetObject(params, upid, "upid");
    safeSetObject(params, sha1, "sha1");
    safeSetObject(params, mid, "mid");
    safeSetObject(params, suffix, "suffix");
    safeSetObject(params, 3, "upchannel");
    safeSetObject(params, size, "size");
    sendToUploadHost(environment(), uploadHost, "quoxelupload/v2/uploadover.json", params, false, std::move(success),
                     std::move(failed));
    // Says that the request was handed over, not that the server accepted the upload.
    return true;
}

}  // namespace zarv
