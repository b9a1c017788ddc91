#include "media/MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>

#include "media/GrowingBuffer.h"

namespace media {

namespace {

void mediaInputFail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

void quiet() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// The reading position of a context over arriving bytes.
struct BufferReader {
    std::shared_ptr<GrowingBuffer> bytes;
    const std::atomic<bool>* cancelled = nullptr;
    uint64_t position = 0;
    // Told once, before a read waits (MediaInput::setBeforeWaiting).
    std::function<void()> beforeWaiting;
};

int readBuffer(void* opaque, uint8_t* out, int size) {
    auto* reader = static_cast<BufferReader*>(opaque);
    if (reader->beforeWaiting && reader->bytes->readWouldWait(reader->position)) {
        auto told = std::move(reader->beforeWaiting);
        reader->beforeWaiting = nullptr;
        told();
    }
    const int64_t n = reader->bytes->read(reader->position, out, static_cast<size_t>(size), reader->cancelled);
    if (n < 0) return AVERROR(EIO);
    if (n == 0) return AVERROR_EOF;
    reader->position += static_cast<uint64_t>(n);
    return static_cast<int>(n);
}

int64_t seekBuffer(void* opaque, int64_t offset, int whence) {
    auto* reader = static_cast<BufferReader*>(opaque);
    const auto length = reader->bytes->expectedLength();
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return length ? static_cast<int64_t>(*length) : AVERROR(ENOSYS);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<int64_t>(reader->position);
    else if (whence == SEEK_END) {
        if (!length) return AVERROR(ENOSYS);
        base = static_cast<int64_t>(*length);
    } else if (whence != SEEK_SET) {
        return AVERROR(EINVAL);
    }
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset)) return AVERROR(EINVAL);
    reader->position = static_cast<uint64_t>(base + offset);
    return base + offset;
}

int interrupted(void* opaque) {
    const auto* cancelled = static_cast<const std::atomic<bool>*>(opaque);
    return cancelled && cancelled->load() ? 1 : 0;
}

void freeReader(AVIOContext* io) {
    delete static_cast<BufferReader*>(io->opaque);
    av_freep(&io->buffer);
    avio_context_free(&io);
}

// The QuickTime family's demuxer for bytes that begin with its first box ("ftyp", or the index):
// taken at once, rather than found by trying every demuxer on the first bytes. Nothing otherwise.
// Looked up once for the process: finding it by name compares the names of every demuxer the
// libraries carry, which costs about as much as opening a small clip's index.
const AVInputFormat* containerNamedByItsStart(const GrowingBuffer& bytes, const std::atomic<bool>* cancelled) {
    static const AVInputFormat* const quickTime = av_find_input_format("mov");
    char start[8];
    if (bytes.read(0, start, sizeof start, cancelled) != static_cast<int64_t>(sizeof start)) return nullptr;
    const std::string_view box(start + 4, 4);
    return box == "ftyp" || box == "moov" ? quickTime : nullptr;
}

// Whether the header that opening read describes the video stream as a decoder of its own needs
// it (see MediaInput::StreamInfo). Its size may be left to the stream: MPEG-4 in QuickTime names it
// in the stream's own header, which the decoder reads with the first frame.
bool headerDescribesVideo(AVFormatContext* context) {
    if (context->ctx_flags & AVFMTCTX_NOHEADER) return false;  // streams may still appear
    const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return false;
    const AVStream* stream = context->streams[index];
    const AVCodecParameters* codec = stream->codecpar;
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) return false;
    if (codec->codec_id == AV_CODEC_ID_NONE || !avcodec_find_decoder(codec->codec_id)) return false;
    if (stream->time_base.num <= 0 || stream->time_base.den <= 0) return false;
    if (context->duration <= 0 && stream->duration <= 0) return false;
    if (stream->avg_frame_rate.num <= 0 || stream->avg_frame_rate.den <= 0) return false;
    // H.264 may show its frames in another order than it stores them; how deeply is found by
    // decoding a few, unless the QuickTime family's demuxer estimated it from its index.
    if (codec->codec_id == AV_CODEC_ID_H264 && !std::strstr(context->iformat->name, "mov")) return false;
    return true;
}

// The streams' information as asked for; false when it cannot be had.
bool mediaInputStreamInfo(AVFormatContext* context, MediaInput::StreamInfo info) {
    if (info == MediaInput::StreamInfo::VideoHeader && headerDescribesVideo(context)) return true;
    return avformat_find_stream_info(context, nullptr) >= 0;
}

}  // namespace

void MediaInput::Closer::operator()(AVFormatContext* context) const {
    // The contexts over arriving bytes are the only ones with an I/O context of their own here.
    AVIOContext* custom = context && (context->flags & AVFMT_FLAG_CUSTOM_IO) ? context->pb : nullptr;
    avformat_close_input(&context);
    if (custom) freeReader(custom);
}

MediaInput::Context MediaInput::open(const std::filesystem::path& path, uintmax_t maxBytes, const std::string& kind,
                                     std::string* error, StreamInfo info) {
    quiet();
    const std::string name = path.filename().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        mediaInputFail(error, "no file " + name);
        return nullptr;
    }
    auto bytes = std::filesystem::file_size(path, ec);
    if (ec || bytes == 0 || bytes > maxBytes) {
        mediaInputFail(error, name + ": empty or too large");
        return nullptr;
    }
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        mediaInputFail(error, name + ": not a readable " + kind + " file");
        return nullptr;
    }
    Context context(raw);
    if (!mediaInputStreamInfo(context.get(), info)) {
        mediaInputFail(error, name + ": no stream information");
        return nullptr;
    }
    return context;
}

MediaInput::Context MediaInput::open(const std::shared_ptr<GrowingBuffer>& bytes, const std::string& kind,
                                     std::string* error, const std::atomic<bool>* cancelled, bool seekable,
                                     StreamInfo info) {
    quiet();
    if (!bytes) {
        mediaInputFail(error, "no " + kind + " bytes");
        return nullptr;
    }
    constexpr int kChunk = 64 * 1024;
    auto* chunk = static_cast<unsigned char*>(av_malloc(kChunk));
    if (!chunk) return nullptr;
    auto* reader = new BufferReader{bytes, cancelled, 0, {}};
    AVIOContext* io = avio_alloc_context(chunk, kChunk, 0, reader, &readBuffer, nullptr, &seekBuffer);
    if (!io) {
        av_free(chunk);
        delete reader;
        return nullptr;
    }
    if (!seekable) io->seekable = 0;
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        freeReader(io);
        return nullptr;
    }
    raw->pb = io;
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    raw->interrupt_callback = {&interrupted, const_cast<std::atomic<bool>*>(cancelled)};
    // On a failure the library frees the format context, never an I/O context of the caller's.
    if (avformat_open_input(&raw, nullptr, containerNamedByItsStart(*bytes, cancelled), nullptr) < 0) {
        freeReader(io);
        mediaInputFail(error, bytes->hasFailed() ? kind + " bytes stopped arriving" : "not a readable " + kind + " file");
        return nullptr;
    }
    Context context(raw);
    if (!mediaInputStreamInfo(context.get(), info)) {
        mediaInputFail(error, bytes->hasFailed() ? kind + " bytes stopped arriving" : "no stream information");
        return nullptr;
    }
    return context;
}

void MediaInput::setBeforeWaiting(AVFormatContext* context, std::function<void()> beforeWaiting) {
    // The contexts over arriving bytes are the only ones with an I/O context of their own here.
    if (!context || !(context->flags & AVFMT_FLAG_CUSTOM_IO) || !context->pb) return;
    static_cast<BufferReader*>(context->pb->opaque)->beforeWaiting = std::move(beforeWaiting);
}

int MediaInput::rotation(const AVStream* stream) {
    double clockwise = 0;
    if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        clockwise = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    } else if (const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0)) {
        char* end = nullptr;
        clockwise = std::strtod(tag->value, &end);
        if (end == tag->value || *end != '\0') clockwise = 0;
    }
    if (!std::isfinite(clockwise)) return 0;
    const int quarter = static_cast<int>(std::lround(std::fmod(clockwise, 360.0) / 90.0));
    return ((quarter % 4 + 4) % 4) * 90;
}

}  // namespace media
