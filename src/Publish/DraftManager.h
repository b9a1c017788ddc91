#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Core/ComposerBlock.h"
#include "Core/DraftRecord.h"
#include "foundation/SerialQueue.h"
#include "foundation/Value.h"
#include "ui/Image.h"

namespace fnd {
class SqliteDatabase;
}

namespace zarv {

// The backup copies of new posts in Documents/DraftFile: the database QAV_ZarV_Draft.db, each
// backup's cover as a JPEG named by its backup id, and copies of its videos and video covers.
// The one connection belongs to the serial queue "com.QAV.ZarV.Draft": every operation runs there
// and the caller waits for it, so any thread may call. A store whose file does not open logs once,
// answers empty reads and writes nothing.
class DraftManager {
public:
    static constexpr const char* kDraftTopicTable = "DraftTopicTable";
    static constexpr const char* kDraftTopicMessageTable = "DraftTopicMessageTable";
    static constexpr const char* kDatabaseName = "QAV_ZarV_Draft.db";

    static std::shared_ptr<DraftManager> sharedInstance();
    DraftManager();
    ~DraftManager();
    DraftManager(const DraftManager&) = delete;
    DraftManager& operator=(const DraftManager&) = delete;

    static std::filesystem::path dbFilePath();
    static std::filesystem::path filePaths();  // Documents/DraftFile/

    // Writes one backup; its id, or 0 when nothing could be written.
    int64_t addDraftTabid(int64_t tabid, int topicType, const std::optional<std::string>& titleStr,
                          const ui::ImagePtr& headImg, const std::string& articleStr,
                          const std::vector<ComposerBlock>& messageArray, int64_t themeId);
    // The newest backup of the signed-in user (user 0 when nobody is), or nothing.
    std::vector<DraftRecord> loadDraftTopic();
    // The asset of the identifier; else, for a backup id above 0, the cover picture in DraftFile;
    // else the identifier text (nothing when none was given).
    ComposerImage loadTopicHeadImageWithlocalIdentifier(const std::optional<std::string>& localIdentifier, int64_t batchId);
    // Empties both tables and removes the backup media, keeping the database files and every
    // file that a queued batch of the send queue still names.
    void deleteDraftAllMessage();

    // The send queue names the files its queued batches still need.
    using QueuedFiles = std::function<std::set<std::string>()>;
    static void setQueuedFilesProvider(QueuedFiles provider);

    fnd::SerialQueue& databaseMessageQueue() { return queue_; }
    bool isOpen() const { return database_ != nullptr; }

private:
    bool createTable(const char* sql);
    ComposerImage headImage(const std::optional<std::string>& localIdentifier, int64_t batchId);

    std::filesystem::path upLoadPathStr_;
    fnd::SerialQueue queue_{"com.QAV.ZarV.Draft"};
    std::unique_ptr<fnd::SqliteDatabase> database_;  // used on queue_ only
};

}  // namespace zarv
