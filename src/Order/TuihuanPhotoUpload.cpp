/*
 * Turns a list of photos into media ids through three overlapping stages: decoding, encoding and
 * upload. pump() is the scheduler: start() calls it once, and decoded(), encoded() and uploaded()
 * call it again after storing their result, so a finished step starts whatever has become
 * possible. Pictures and JPEGs wait under their photo's index, which restores photo order when
 * decoding finishes out of order. A run ends through pump() on success, fail() on an error, or
 * cancel() without a callback.
 */
#include "Order/TuihuanPhotoUpload.h"

#include "Core/QAVFileUpLoadOperation.h"
#include "Core/QAVUpLoadFileModel.h"
#include "Category/ImageExtension.h"
#include "foundation/BindWeak.h"
#include "foundation/Digest.h"
#include "foundation/OperationQueue.h"
#include "services/PhotoLibrary.h"

namespace zarv {

std::shared_ptr<TuihuanPhotoUpload> TuihuanPhotoUpload::start(std::shared_ptr<AppEnvironment> environment,
                                                              std::vector<PHAsset> photos, Progress progress, Done done) {
    auto run = std::make_shared<TuihuanPhotoUpload>(std::move(environment), std::move(photos), std::move(progress),
                                                    std::move(done));
    run->running_ = true;
    run->pump();
    return run;
}

TuihuanPhotoUpload::TuihuanPhotoUpload(std::shared_ptr<AppEnvironment> environment, std::vector<PHAsset> photos,
                                       Progress progress, Done done)
    : Environmental(std::move(environment)), photos_(std::move(photos)), progress_(std::move(progress)), done_(std::move(done)),
      encodeQueue_(std::make_unique<fnd::SerialQueue>("exchange.photo.encode")),
      jpegs_(photos_.size()) {
    for (size_t i = 0; i < kDecoders; ++i)
        decodeQueues_.push_back(std::make_unique<fnd::SerialQueue>("exchange.photo.decode." + std::to_string(i)));
}

TuihuanPhotoUpload::~TuihuanPhotoUpload() = default;

// Work already queued or uploading is not stopped; its result finds running_ false and is dropped.
// jpegs_ is emptied but keeps its size, so photo indexes stay valid.
void TuihuanPhotoUpload::cancel() {
    running_ = false;
    decoded_.clear();
    jpegs_.assign(jpegs_.size(), {});
}

void TuihuanPhotoUpload::pump() {
    if (!running_) return;
    if (nextUpload_ == photos_.size()) {
        running_ = false;
        // The callback is moved to a local because the owner may release this run inside it, and
        // the function must outlive its own call.
        auto done = std::move(done_);
        if (done) done(std::move(mids_));
        return;
    }
    // Upload the next photo once its JPEG is ready.
    if (!uploading_ && jpegs_[nextUpload_].bytes) uploadNext();
    // Encode the next photo in order once it is decoded.
    if (!encoding_ && nextEncode_ < photos_.size()) encodeNext();
    // Read and decode the next photos while the ones before them are encoded and sent: a few
    // ahead, and no more decoded pictures held than the decoders make at once.
    decodeAhead();
}

void TuihuanPhotoUpload::uploadNext() {
    uploading_ = true;
    auto record = std::make_shared<QAVUpLoadFileModel>();
    // Moving the bytes out leaves this slot null, so the run does not hold on to JPEGs it has
    // handed over.
    record->setContentData(std::move(jpegs_[nextUpload_].bytes));
    record->setFileSha1(std::move(jpegs_[nextUpload_].sha1));
    record->setFileType("png");
    auto op = QAVFileUpLoadOperation::initFileUpLoadFor(
        environment(), record, nullptr,
        fnd::bindWeak(this, [](TuihuanPhotoUpload& self, const QAVFileUpLoadOperation::Record& r) { self.uploaded(r->mid()); }),
        fnd::bindWeak(this, [](TuihuanPhotoUpload& self, const QAVFileUpLoadOperation::Record&, const fnd::Value&) { self.fail(); }),
        nullptr);
    fnd::OperationQueue::mainQueue()->addOperation(op);
}

void TuihuanPhotoUpload::encodeNext() {
    // Only the photo whose turn it is will do: if photo 1 is decoded before photo 0, it waits
    // here. Taking a picture out also frees a place for decodeAhead(), which pump() calls next.
    if (auto it = decoded_.find(nextEncode_); it != decoded_.end()) {
        encoding_ = true;
        const size_t index = nextEncode_++;
        auto picture = std::move(it->second);
        decoded_.erase(it);
        // The background step touches nothing but the picture it captured; members change only in
        // the bound result.
        encodeQueue_->async(
            [picture = std::move(picture)] {
                auto bytes = std::make_shared<const std::string>(picture->jpegData(kJpegQuality));
                return Jpeg{bytes, fnd::Digest::sha1Hex(*bytes)};
            },
            fnd::bindWeak(this, [index](TuihuanPhotoUpload& self, Jpeg jpeg) { self.encoded(index, std::move(jpeg)); }));
    }
}

void TuihuanPhotoUpload::decodeAhead() {
    // With five photos, 0 and 1 start first. Once 0 is decoded and passed to the encoder, one
    // place is free and photo 2 starts. Photo 4 has to wait for the first upload to end, since 4 -
    // 0 is not below kAhead but 4 - 1 is. The unsigned subtraction cannot wrap, because a photo is
    // uploaded only after it was decoded.
    while (decoding_ < kDecoders && decoded_.size() + decoding_ < kDecoders && nextDecode_ < photos_.size() &&
           nextDecode_ - nextUpload_ < kAhead) {
        ++decoding_;
        const size_t index = nextDecode_++;
        svc::PhotoLibrary::requestImageData(
            photos_[index], fnd::bindWeak(this, [index](TuihuanPhotoUpload& self, std::optional<std::string> bytes) {
                // The file may arrive after cancel() or after another photo has failed.
                if (!self.running_) return;
                if (!bytes) return self.fail();
                // Even indexes go to one queue and odd ones to the other, so two neighbouring
                // photos decode side by side.
                self.decodeQueues_[index % kDecoders]->async(
                    [bytes = std::move(*bytes)]() -> ui::ImagePtr {
                        auto picture = ui::Image::decode(bytes);
                        return picture ? fixOrientation(picture) : nullptr;
                    },
                    fnd::bindWeak(&self, [index](TuihuanPhotoUpload& me, ui::ImagePtr picture) { me.decoded(index, std::move(picture)); }));
            }));
    }
}

void TuihuanPhotoUpload::decoded(size_t index, ui::ImagePtr picture) {
    --decoding_;
    if (!running_) return;
    if (!picture || picture->empty()) return fail();
    decoded_[index] = std::move(picture);
    pump();
}

void TuihuanPhotoUpload::encoded(size_t index, Jpeg jpeg) {
    encoding_ = false;
    if (!running_) return;
    if (!jpeg.bytes || jpeg.bytes->empty()) return fail();
    jpegs_[index] = std::move(jpeg);
    pump();
}

void TuihuanPhotoUpload::uploaded(int64_t mid) {
    uploading_ = false;
    if (!running_) return;
    // An upload that ends without a positive id counts as failed, which keeps one id for each
    // photo.
    if (mid <= 0) return fail();
    mids_.push_back(mid);
    ++nextUpload_;
    // The callback may cancel the run; pump() tests running_ again before it starts more work.
    if (progress_) progress_(nextUpload_, photos_.size());
    pump();
}

void TuihuanPhotoUpload::fail() {
    if (!running_) return;
    // Cancelling first means a later failure of work still under way returns at the top, so the
    // owner hears of one failure only.
    cancel();
    auto done = std::move(done_);
    if (done) done(std::nullopt);
}

}  // namespace zarv
