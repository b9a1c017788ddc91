/*
 * Routes the image cache's and the web view's loading through two HTTP clients, so that pictures
 * and pages have separate size bounds. The installed lambdas share ownership of their client,
 * which keeps it alive after install() returns. Picture addresses that are not web ones go to the
 * file loader, while pages from disk are read here and everything else goes to the page client.
 */
#include "Core/RemoteLoading.h"

#include <memory>
#include <optional>
#include <string>

#include "Category/PathExtension.h"
#include "foundation/Files.h"
#include "net/HttpClient.h"
#include "ui/ImageCache.h"
#include "ui/WebView.h"

namespace zarv {

namespace {

bool isWeb(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

void RemoteLoading::install() {
    // One client for pictures and one for pages, each with its own bound; both live as long as
    // the loaders that hold them.
    auto pictures = std::make_shared<net::HttpClient>("");
    pictures->setMaxReplyBytes(kMaxPictureBytes);
    auto files = ui::ImageCache::fileLoader();
    ui::ImageCache::setLoader([pictures, files](const std::string& url, ui::ImageCache::LoaderCompletion completion,
                                                ui::ImageCache::Progress progress) {
        if (!isWeb(url)) {
            files(url, std::move(completion), std::move(progress));
            return;
        }
        net::HttpRequest request;
        request.url = url;
        request.timeout = kTimeout;
        request.progress = std::move(progress);
        pictures->send(request, [completion = std::move(completion)](const net::HttpResult& result) {
            if (result.ok()) completion(result.response.body, "");
            else completion(std::nullopt, result.error->description);
        });
    });

    auto pages = std::make_shared<net::HttpClient>("");
    pages->setMaxReplyBytes(kMaxPageBytes);
    ui::WebView::setPageLoader([pages](const std::string& url, ui::WebView::PageLoaded completion) {
        if (url.rfind("file:", 0) == 0) {
            // A document of the bundle is read from disk; no other file is.
            ui::WebView::Page page;
            // An empty path skips the read and leaves bytes unset, so it ends in the same refusal
            // as a failed read.
            const std::string path = bundleFilePathForURL(url);
            std::optional<std::string> bytes;
            if (!path.empty()) bytes = fnd::Files::readFile(path);
            // The client's bound does not cover disk reads, so the limit is applied here: 8 << 20
            // is 8388608 bytes, and a file of exactly that size still passes.
            if (bytes && bytes->size() <= kMaxPageBytes) page.html = *bytes;
            else page.error = "file refused";
            completion(std::move(page));
            return;
        }
        pages->get(url, fnd::Value(), kTimeout, [completion = std::move(completion)](const net::HttpResult& result) {
            ui::WebView::Page page;
            if (result.ok()) {
                page.html = result.response.body;
                // The address is the one the response reports, not the one asked for.
                page.url = result.response.url;
            }
            else page.error = result.error->description.empty() ? "load failed" : result.error->description;
            completion(std::move(page));
        });
    });
}

}  // namespace zarv
