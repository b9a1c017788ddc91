#include "media/MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <mutex>
#include <system_error>

namespace media {

namespace {

void mediaInputFail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

}  // namespace

void MediaInput::Closer::operator()(AVFormatContext* context) const { avformat_close_input(&context); }

MediaInput::Context MediaInput::open(const std::filesystem::path& path, uintmax_t maxBytes, const std::string& kind,
                                     std::string* error) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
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
    if (avformat_find_stream_info(context.get(), nullptr) < 0) {
        mediaInputFail(error, name + ": no stream information");
        return nullptr;
    }
    return context;
}

}  // namespace media
