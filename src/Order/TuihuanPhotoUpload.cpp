#include "Order/TuihuanPhotoUpload.h"

#include "App/QAVFileUpLoadOperation.h"
#include "App/QAVUpLoadFileModel.h"
#include "Category/ImageExtension.h"
#include "foundation/BindWeak.h"
#include "foundation/OperationQueue.h"
#include "services/PhotoLibrary.h"

namespace zarv {

std::shared_ptr<TuihuanPhotoUpload> TuihuanPhotoUpload::start(std::vector<PHAsset> photos, Progress progress, Done done) {
    auto run = std::make_shared<TuihuanPhotoUpload>(std::move(photos), std::move(progress), std::move(done));
    run->running_ = true;
    run->pump();
    return run;
}

TuihuanPhotoUpload::TuihuanPhotoUpload(std::vector<PHAsset> photos, Progress progress, Done done)
    : photos_(std::move(photos)), progress_(std::move(progress)), done_(std::move(done)),
      decodeQueue_(std::make_unique<fnd::SerialQueue>("exchange.photo.decode")),
      encodeQueue_(std::make_unique<fnd::SerialQueue>("exchange.photo.encode")),
      jpegs_(photos_.size()) {}

TuihuanPhotoUpload::~TuihuanPhotoUpload() = default;

void TuihuanPhotoUpload::cancel() {
    running_ = false;
    waitingForEncode_.clear();
    jpegs_.assign(jpegs_.size(), nullptr);
}

void TuihuanPhotoUpload::pump() {
    if (!running_) return;
    if (nextUpload_ == photos_.size()) {
        running_ = false;
        auto done = std::move(done_);
        if (done) done(std::move(mids_));
        return;
    }
    // Upload the next photo once its JPEG is ready.
    if (!uploading_ && jpegs_[nextUpload_]) {
        uploading_ = true;
        auto record = std::make_shared<QAVUpLoadFileModel>();
        record->setContentData(std::move(jpegs_[nextUpload_]));
        record->setFileType("png");
        auto op = QAVFileUpLoadOperation::initFileUpLoadFor(
            record, nullptr,
            fnd::bindWeak(this, [](TuihuanPhotoUpload& self, const QAVFileUpLoadOperation::Record& r) { self.uploaded(r->mid()); }),
            fnd::bindWeak(this, [](TuihuanPhotoUpload& self, const QAVFileUpLoadOperation::Record&, const fnd::Value&) { self.fail(); }),
            nullptr);
        fnd::OperationQueue::mainQueue()->addOperation(op);
    }
    // Encode a decoded photo.
    if (!encoding_ && !waitingForEncode_.empty()) {
        encoding_ = true;
        auto [index, picture] = std::move(waitingForEncode_.front());
        waitingForEncode_.pop_front();
        encodeQueue_->async([picture = std::move(picture)] { return std::make_shared<const std::string>(picture->jpegData(kJpegQuality)); },
                            fnd::bindWeak(this, [index](TuihuanPhotoUpload& self, std::shared_ptr<const std::string> jpeg) {
                                self.encoded(index, std::move(jpeg));
                            }));
    }
    // Read and decode the next photo while the ones before it are encoded and sent, a few ahead.
    if (!decoding_ && waitingForEncode_.empty() && nextDecode_ < photos_.size() && nextDecode_ - nextUpload_ < kAhead) {
        decoding_ = true;
        const size_t index = nextDecode_++;
        svc::PhotoLibrary::requestImageData(
            photos_[index], fnd::bindWeak(this, [index](TuihuanPhotoUpload& self, std::optional<std::string> bytes) {
                if (!self.running_) return;
                if (!bytes) return self.fail();
                self.decodeQueue_->async(
                    [bytes = std::move(*bytes)]() -> ui::ImagePtr {
                        auto picture = ui::Image::decode(bytes);
                        return picture ? fixOrientation(picture) : nullptr;
                    },
                    fnd::bindWeak(&self, [index](TuihuanPhotoUpload& me, ui::ImagePtr picture) { me.decoded(index, std::move(picture)); }));
            }));
    }
}

void TuihuanPhotoUpload::decoded(size_t index, ui::ImagePtr picture) {
    decoding_ = false;
    if (!running_) return;
    if (!picture || picture->empty()) return fail();
    waitingForEncode_.emplace_back(index, std::move(picture));
    pump();
}

void TuihuanPhotoUpload::encoded(size_t index, std::shared_ptr<const std::string> jpeg) {
    encoding_ = false;
    if (!running_) return;
    if (!jpeg || jpeg->empty()) return fail();
    jpegs_[index] = std::move(jpeg);
    pump();
}

void TuihuanPhotoUpload::uploaded(int64_t mid) {
    uploading_ = false;
    if (!running_) return;
    if (mid <= 0) return fail();
    mids_.push_back(mid);
    ++nextUpload_;
    if (progress_) progress_(nextUpload_, photos_.size());
    pump();
}

void TuihuanPhotoUpload::fail() {
    if (!running_) return;
    cancel();
    auto done = std::move(done_);
    if (done) done(std::nullopt);
}

}  // namespace zarv
