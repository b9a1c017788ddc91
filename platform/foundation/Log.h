#pragma once

#include <string_view>

namespace fnd {

// Console logging (spdlog to stderr). The console shows info and above unless the environment
// variable ZARV_LOG_LEVEL says otherwise (debug, info, warn, error, off). Every line, whatever
// its level, also goes to the LogCapture objects alive at the time.
class Log {
public:
    enum class Level { Debug, Info, Warn, Error };

    static void debug(std::string_view message) { write(Level::Debug, message); }
    static void info(std::string_view message) { write(Level::Info, message); }
    static void warn(std::string_view message) { write(Level::Warn, message); }
    static void error(std::string_view message) { write(Level::Error, message); }
    static void write(Level level, std::string_view message);
};

}  // namespace fnd
