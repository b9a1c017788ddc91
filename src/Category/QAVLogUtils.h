#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace zarv {

// The upload trace: one plain-text file, Documents/Logs/videoUpLoadLog, one entry per line as
// "<text>---<yyyy-MM-dd hh:mm>". Entries are built from typed values (never from a format taken
// from outside) and appended under one lock, from any thread.
class QAVLogUtils {
public:
    // The file's path (creates Documents/Logs).
    static std::string logPath();

    // Appends one entry whose text is the values one after the other:
    //   addLogContent("allinOne接口调用成功...mid:", mid);
    template <class... Pieces>
    static void addLogContent(const Pieces&... pieces) {
        std::ostringstream text;
        (text << ... << pieces);
        appendEntry(text.str());
    }
    // Appends text followed by "key=value," for each entry of the dictionary, written unchanged.
    static void addLogContentAndDictionary(std::string_view text, const fnd::Value& dictionary);

    // The whole file; "" when there is none.
    static std::string loadLogContent();
    static void deleteLog();

    static void appendEntry(std::string_view text);
};

}  // namespace zarv
