// Writes the demo server's videos under OUT/video/ and their covers under OUT/pic/video/, a folder
// that the demo server lays over its data folder. Each shows the goods its posts are about, as their
// pictures show them:
//   v1  the pour-over lesson (grinding, the bloom, three rounds of water) with the black 细流 kettle
//   v7  the same lesson with the slate-blue 山岚 kettle
//   v2  coffee in one minute (the beans, the water's heat, the rhythm of the 细流's pour)
//   v3  a weekend's camp at dusk (the cream 双人露营帐篷, coffee on the stove, the sunset)
//   v4  noise-cancelling headphones on a desk (unboxed, then the cancelling switched on): the 声屿 SY90
//   v6  the same desk with the Zarv Pro 二代 on its stand
//   v5  noise cancelling on the commute with the 声屿 SY90 (the carriage's noise, the level at the ear,
//       the battery)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Scenes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out / "video");
    std::filesystem::create_directories(out / "pic" / "video");
    // The bit rates keep each clip's bytes a second under the rate the demo data drips it at
    // (v2 and v5: 40 000 bytes a second, v4: 60 000), so that it plays on while it still arrives.
    // v5 is shown full width with small figures on it: it is drawn at twice the pixels and in
    // H.264, which keeps its text sharp within that rate.
    using Codec = media::ClipWriter::VideoCodec;
    struct Video {
        const char* name;
        const char* scene;
        int64_t bitRate;
        Codec codec = Codec::Mpeg4;
    };
    for (const Video video : {Video{"v1", "pour-over", 150000}, Video{"v2", "coffee-basics", 50000},
                              Video{"v3", "camp-dusk", 150000}, Video{"v4", "headphones-desk", 150000},
                              Video{"v5", "headphones-commute", 180000, Codec::H264},
                              Video{"v6", "pro-headphones-desk", 150000}, Video{"v7", "pour-over-shanlan", 150000}}) {
        const demoscene::Scene* scene = demoscene::scene(video.scene);
        const auto file = out / "video" / (std::string(video.name) + ".mov");
        const auto cover = out / "pic" / "video" / (std::string(video.name) + ".png");
        if (!scene || !demoscene::writeClip(*scene, file, true, video.bitRate, video.codec) ||
            !demoscene::writeCover(*scene, cover)) {
            std::fprintf(stderr, "could not write %s\n", file.c_str());
            return 1;
        }
        std::printf("%s: %ju bytes\n", file.c_str(), static_cast<uintmax_t>(std::filesystem::file_size(file)));
    }
    return 0;
}
