/*
 * Keeps a text log by reading the whole file, adding a stamped entry and writing everything back,
 * so an append costs more as the log grows. Text with or without a dictionary ends up in
 * appendEntry, and appending, loading and deleting share one mutex.
 */
#include "Category/QAVLogUtils.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Category/TimeStamp.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"

namespace zarv {

namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string valueText(const fnd::Value& v) {
    if (v.isString()) return v.stringValue();
    // Wrapping the number in a one-entry dictionary reuses the number formatting of
    // stringValueForKey.
    if (v.isNumber()) return stringValueForKey(fnd::Value::dict({{"v", v}}), "v");
    return v.toJSON();
}

}  // namespace

std::string QAVLogUtils::logPath() {
    auto folder = fnd::Sandbox::home() / "Documents" / "Logs";
    fnd::Files::ensureDirectory(folder);
    return (folder / "videoUpLoadLog").string();
}

void QAVLogUtils::appendEntry(std::string_view text) {
    std::string entry = std::string(text) + "---" + QAV_TimeStampCless::qavTimeStampWith(2, timeStamp()) + "\n";
    // Held from read to write; otherwise two appends could start from the same content and one
    // entry would be lost. logPath takes no lock, so calling it under this non-recursive mutex
    // cannot deadlock.
    std::lock_guard lock(logMutex());
    std::string path = logPath();
    std::string content = fnd::Files::readFile(path).value_or("");
    content += entry;
    fnd::Files::writeFileAtomically(path, content);
}

void QAVLogUtils::addLogContentAndDictionary(std::string_view text, const fnd::Value& dictionary) {
    std::string entry(text);
    for (const auto& [key, value] : dictionary.entries()) entry += key + "=" + valueText(value) + ",";
    appendEntry(entry);
}

std::string QAVLogUtils::loadLogContent() {
    std::lock_guard lock(logMutex());
    return fnd::Files::readFile(logPath()).value_or("");
}

void QAVLogUtils::deleteLog() {
    std::lock_guard lock(logMutex());
    std::error_code ec;
    // The error_code overload does not throw on failure, and a file that is already gone is no
    // error.
    std::filesystem::remove(logPath(), ec);
}

}  // namespace zarv
