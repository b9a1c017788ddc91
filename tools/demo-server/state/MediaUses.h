#pragma once

#include <cstdint>
#include <string>

namespace demo {

class Call;
class StateDatabase;

// The uploaded media the state names: a post's pictures, video and cover, a user's avatar, a
// private message's picture or voice note, a campaign entry's picture or video, an after-sales
// request's pictures. Once named, a media id is in use for good: anyone may read its file (the
// player and the web view fetch it without a session), and the upload service keeps the file.
// Before that its file is its uploader's alone, to read and to name: an id another user was given
// that nothing names yet is not taken into use by a record of someone else's (the record keeps the
// id; no one else reads the file through it). A record that names an upload's id whose file is
// gone (removed a day after its upload while nothing named it) or was never there is refused
// (ApiError::mediaGone), so that nothing is stored with a dead picture; ids below the upload
// store's range are the data's own and pass, as do ids a record names already (state written
// before) and every id when no upload service is attached.
// Each call runs on the caller's hold of the database.
class MediaUses {
public:
    // The call's record names the media id: in use from now on, when the asker may name it.
    // Throws ApiError::mediaGone for an upload's id that names no file.
    static void use(Call& call, int64_t mid);
    // Each media id of a comma-separated list ("7001,7002"); what is not a number is passed over.
    static void useList(Call& call, const std::string& mids);
    static bool inUse(StateDatabase& db, int64_t mid);
    // Whether the call's asker may read the file of the media id: anyone once it is in use, or a
    // file no user uploaded; its uploader before.
    static bool mayRead(Call& call, int64_t mid);
    // Makes the table when missing; a state folder written before it gets the media its records
    // name (their addresses "media/<mid>").
    static void prepare(StateDatabase& db);
};

}  // namespace demo
