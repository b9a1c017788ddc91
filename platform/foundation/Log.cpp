#include "foundation/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

#include "foundation/LogCapture.h"

namespace fnd {

namespace {

// The logger is never destroyed: background queues (the chat store's, the cache's) may still log
// while the process exits, after the statics of this file would have gone.
spdlog::logger& logger() {
    static auto* instance = new std::shared_ptr<spdlog::logger>([] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto l = std::make_shared<spdlog::logger>("zarv", sink);
        l->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        auto level = spdlog::level::info;
        if (const char* env = std::getenv("ZARV_LOG_LEVEL")) level = spdlog::level::from_str(env);
        l->set_level(level);
        return l;
    }());
    return **instance;
}

spdlog::level::level_enum toSpd(Log::Level level) {
    switch (level) {
        case Log::Level::Debug: return spdlog::level::debug;
        case Log::Level::Info: return spdlog::level::info;
        case Log::Level::Warn: return spdlog::level::warn;
        case Log::Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::write(Level level, std::string_view message) {
    LogCapture::deliver(level, message);
    logger().log(toSpd(level), "{}", message);
}

}  // namespace fnd
