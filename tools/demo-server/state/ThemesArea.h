#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

#include "Records.h"
#include "Reply.h"

namespace demo {

class Call;
class StateRouter;

// The special topics (themes): a photo theme (`topic/theme.json`) and a video theme
// (`topic/vtheme.json`), each its head (title, picture, words) and its posts as the state has them.
//
// - A photo theme's posts are the seed's and those published into it (`themeid` of
//   `topic/edit.json`), newest first; the asker's own ones head the first page (`myLast`), the
//   list (`ts`, counted in `total`) holds the others', so that no post is on the page twice.
// - A video theme's list is its sections, each its words and its posts in their places; `total`
//   counts the sections.
// - An unknown theme, or one of the other kind, is refused (404).
// - The list of themes (`topic/themeList.json`) is the photo themes, each its id, picture and title,
//   in id order, a page of them with their count.
class ThemesArea {
public:
    explicit ThemesArea(Records& records) : records_(records) {}
    void install(StateRouter& router);

    // Puts a post published into a photo theme there; nothing for an unknown theme or a video one.
    static void addPost(StateDatabase& db, int64_t themeid, int64_t tid);

private:
    Reply photoTheme(Call& call);
    Reply videoTheme(Call& call);
    static Reply themeList(Call& call);
    // The theme's doc with its id, when it is of the kind asked for; else ApiError 404.
    nlohmann::json head(Call& call, bool video);

    Records& records_;
};

}  // namespace demo
