#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "DemoServer.h"
#include "ZarvTest.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "media/AudioDecoder.h"
#include "media/AudioOutput.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "media/ClipWriter.h"
#include "media/GrowingBuffer.h"
#include "media/MoviePlayer.h"
#include "net/DataGate.h"
#include "net/HttpClient.h"
#include "net/HttpResponse.h"

namespace {

using namespace std::chrono_literals;
using demo::Reply;
using media::AVPlayer;
using media::AVPlayerItem;
using media::MoviePlayer;

// Both players over a demo server whose answers arrive as slowly as a test says.
class StreamingPlaybackTest : public zarv::test::ZarvTest {
protected:
    static constexpr double kSeconds = 10;

    void SetUp() override {
        ZarvTest::SetUp();
        server_.start();
        // Ten seconds at 10 frames a second, its index first so that it plays as it arrives.
        media::ClipWriter::Options o;
        o.width = 64;
        o.height = 64;
        o.seconds = kSeconds;
        o.tone = false;
        o.indexFirst = true;
        ASSERT_TRUE(media::ClipWriter::write(tempDir() / "ten.mov", o));
        clip_ = *fnd::Files::readFile(tempDir() / "ten.mov");
        finishObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
            MoviePlayer::kPlaybackDidFinishNotification,
            [this](const fnd::Notification& n) { reasons_.push_back(n.userInfo.get(MoviePlayer::kFinishReasonKey).intValue()); });
    }
    void TearDown() override {
        finishObserver_ = {};
        server_.stop();
        ZarvTest::TearDown();
    }

    // The clip's address, its answer paced as the reply says.
    std::string serve(const std::string& name, const Reply& pacing) {
        Reply reply = Reply::raw(clip_, "video/quicktime");
        reply.pacing = pacing.pacing;
        server_.reply("video/" + name, reply);
        return server_.urlFor("video/" + name);
    }
    // Nothing is in the cache: no whole file, no part of one.
    static bool nothingCached() {
        std::error_code ec;
        return !std::filesystem::exists(MoviePlayer::cacheFolder(), ec) || std::filesystem::is_empty(MoviePlayer::cacheFolder(), ec);
    }
    size_t fraction(double f) const { return static_cast<size_t>(clip_.size() * f); }

    demo::DemoServer server_;
    std::string clip_;
    std::vector<int64_t> reasons_;
    fnd::ObserverToken finishObserver_;
};

TEST_F(StreamingPlaybackTest, TheVideoPlayerShowsFramesBeforeTheEndArrivesAndItsBufferGrows) {
    const std::string url = serve("slow.mov", Reply().pausedAfter(fraction(0.4)));
    auto item = AVPlayerItem::playerItemWithURL(url);
    auto player = AVPlayer::playerWithPlayerItem(item);
    runUntil([&] { return item->status() != AVPlayerItem::StatusUnknown; });
    ASSERT_EQ(item->status(), AVPlayerItem::StatusReadyToPlay);
    EXPECT_NEAR(item->duration().seconds(), kSeconds, 0.11);
    player->play();
    runUntil([&] { return player->copyCurrentFrame() != nullptr; });

    // The server still holds back the rest: what arrived is about the first four seconds.
    EXPECT_FALSE(item->isComplete());
    const double loaded = item->loadedTimeRanges().at(0).duration.seconds();
    EXPECT_GT(loaded, 3.0);
    EXPECT_LT(loaded, 5.0);
    EXPECT_FALSE(std::filesystem::exists(MoviePlayer::pathForURL(url)));

    // Playing up to there: the frames come, then the time waits at the loaded end.
    advance(3s);
    runUntil([&] { return player->copyCurrentFrame() && player->frameTime() >= 3 - 1e-6; });
    advance(3s);
    EXPECT_TRUE(item->isPlaybackBufferEmpty());
    EXPECT_NEAR(player->currentSeconds(), loaded, 0.05);

    server_.release("video/slow.mov");
    runUntil([&] { return item->isComplete(); });
    EXPECT_DOUBLE_EQ(item->loadedTimeRanges().at(0).duration.seconds(), item->duration().seconds());
    EXPECT_FALSE(item->isPlaybackBufferEmpty());
    EXPECT_EQ(*fnd::Files::readFile(MoviePlayer::pathForURL(url)), clip_);
    advance(7s);
    runUntil([&] { return player->copyCurrentFrame() && player->frameTime() >= kSeconds - 0.1 - 1e-6; });
}

TEST_F(StreamingPlaybackTest, TheMoviePlayerWaitsWithItsSpinnerUntilEnoughHasArrived) {
    const std::string url = serve("slow.mov", Reply().pausedAfter(fraction(0.12)));
    auto movie = MoviePlayer::create();
    movie->view()->setFrame({0, 0, 320, 240});
    movie->setContentURL(url);
    movie->play();
    // The first frame shows while the player waits for two seconds ahead.
    runUntil([&] { return movie->currentFrame() != nullptr; });
    advance(1s);
    EXPECT_TRUE(movie->isLoading());
    EXPECT_TRUE(movie->playerView()->spinner()->isAnimating());
    EXPECT_EQ(movie->currentPlaybackTime(), 0);
    const double early = movie->playerView()->bufferView()->progress();
    EXPECT_GT(early, 0.05);
    EXPECT_LT(early, 0.2);

    server_.release("video/slow.mov");
    runUntil([&] { return movie->isComplete(); });
    advance(1s);
    EXPECT_FALSE(movie->isLoading());
    EXPECT_FALSE(movie->playerView()->spinner()->isAnimating());
    EXPECT_DOUBLE_EQ(movie->playerView()->bufferView()->progress(), 1.0);
    EXPECT_GT(movie->currentPlaybackTime(), 0.9);
    advance(10s);
    EXPECT_EQ(reasons_, std::vector<int64_t>{MoviePlayer::kFinishReasonPlaybackEnded});
}

TEST_F(StreamingPlaybackTest, ADownloadCutHalfWayFailsBothPlayersAndKeepsNothing) {
    const std::string url = serve("cut.mov", Reply().cutAfter(fraction(0.5)));
    auto item = AVPlayerItem::playerItemWithURL(url);
    auto player = AVPlayer::playerWithPlayerItem(item);
    player->play();
    runUntil([&] { return item->status() == AVPlayerItem::StatusFailed; });
    EXPECT_FALSE(item->isPlaybackLikelyToKeepUp());

    auto movie = MoviePlayer::create();
    movie->setContentURL(url);
    movie->play();
    runUntil([&] { return !reasons_.empty(); });
    EXPECT_EQ(reasons_, std::vector<int64_t>{MoviePlayer::kFinishReasonPlaybackError});
    EXPECT_EQ(movie->playbackState(), MoviePlayer::PlaybackState::Stopped);
    EXPECT_TRUE(nothingCached());
    EXPECT_EQ(server_.requestCount("video/cut.mov"), 2u);
}

// What the loudspeaker heard through SDL's disk driver, which writes it to a file as it plays (in
// real time): the seconds from the first to the last audible sample of the first channel, and how
// loud they were.
struct HeardSound {
    double seconds = 0;
    double rms = 0;
};

HeardSound heardIn(const std::filesystem::path& file) {
    const int channels = media::AudioOutput::shared().deviceChannels(), rate = media::AudioOutput::shared().deviceRate();
    const auto bytes = fnd::Files::readFile(file);
    if (!bytes || channels <= 0 || rate <= 0) return {};
    std::vector<float> samples(bytes->size() / sizeof(float));
    if (samples.empty()) return {};  // nothing written yet
    std::memcpy(samples.data(), bytes->data(), samples.size() * sizeof(float));
    const size_t frames = samples.size() / size_t(channels);
    size_t first = frames, last = 0;
    double sum = 0;
    for (size_t f = 0; f < frames; ++f) {
        const float v = samples[f * size_t(channels)];
        if (std::abs(v) <= 1e-3f) continue;
        first = std::min(first, f), last = f;
    }
    if (first >= frames) return {};
    for (size_t f = first; f <= last; ++f) sum += double(samples[f * size_t(channels)]) * samples[f * size_t(channels)];
    return {double(last - first + 1) / rate, std::sqrt(sum / double(last - first + 1))};
}

// A streamed video is heard from its first bytes, as its picture is seen: the download held at
// 40 % (four of its ten seconds), each player's sound plays while the rest has not come. The video
// player's sound stops where its time waits at the loaded end and goes on once the rest is here.
TEST_F(StreamingPlaybackTest, BothPlayersSoundStartsWithThePictureBeforeTheDownloadEnds) {
    media::ClipWriter::Options o;
    o.width = 64;
    o.height = 64;
    o.seconds = kSeconds;
    o.indexFirst = true;
    ASSERT_TRUE(media::ClipWriter::write(tempDir() / "toned.mov", o));
    const auto source = media::AudioDecoder::decodeFile(tempDir() / "toned.mov");
    ASSERT_TRUE(source);
    double sourceRms = 0;
    for (float v : source->samples) sourceRms += double(v) * v;
    sourceRms = std::sqrt(sourceRms / double(source->samples.size()));
    clip_ = *fnd::Files::readFile(tempDir() / "toned.mov");
    auto& output = media::AudioOutput::shared();

    // The video player.
    const auto heardFromItem = tempDir() / "item.raw";
    output.enable({"disk", heardFromItem.string()});
    auto item = AVPlayerItem::playerItemWithURL(serve("toned.mov", Reply().pausedAfter(fraction(0.4))));
    auto player = AVPlayer::playerWithPlayerItem(item);
    runUntil([&] { return item->status() != AVPlayerItem::StatusUnknown; });
    ASSERT_EQ(item->status(), AVPlayerItem::StatusReadyToPlay);
    player->play();
    runUntil([&] { return heardIn(heardFromItem).seconds >= 0.5; });
    EXPECT_FALSE(item->isComplete());
    EXPECT_NEAR(heardIn(heardFromItem).rms / sourceRms, 1.0, 0.1);
    EXPECT_EQ(output.playingStreams(), 1u);
    // The picture reaches the end of what has arrived: the sound waits with it.
    advance(6s);
    ASSERT_TRUE(item->isPlaybackBufferEmpty());
    EXPECT_EQ(output.playingStreams(), 0u);
    server_.release("video/toned.mov");
    runUntil([&] { return item->isComplete(); });
    advance(100ms);
    // Its stream opens with the first samples decoded from the time on.
    runUntil([&] { return output.playingStreams() == 1; });
    player->pause();
    EXPECT_EQ(output.playingStreams(), 0u);

    // The movie player.
    const auto heardFromMovie = tempDir() / "movie.raw";
    output.enable({"disk", heardFromMovie.string()});
    auto movie = MoviePlayer::create();
    movie->setContentURL(serve("toned-too.mov", Reply().pausedAfter(fraction(0.4))));
    movie->play();
    // It plays once two seconds ahead have arrived; its time moves on the next tick.
    runUntil([&] { return movie->currentFrame() && !movie->isLoading(); });
    advance(100ms);
    runUntil([&] { return heardIn(heardFromMovie).seconds >= 0.5; });
    EXPECT_FALSE(movie->isComplete());
    EXPECT_NEAR(heardIn(heardFromMovie).rms / sourceRms, 1.0, 0.1);
    movie->stop();
    EXPECT_EQ(output.playingStreams(), 0u);
    output.disable();
    server_.release("video/toned-too.mov");
}

// A video's download holds what follows its first bytes back for their reader: the rest comes
// once the reader wants more than is here, or lets it go, and the file is kept whole.
TEST_F(StreamingPlaybackTest, TheRestOfADownloadComesOnceTheReaderWantsMoreOrLetsItGo) {
    std::string body(300000, '\0');
    for (size_t k = 0; k < body.size(); ++k) body[k] = static_cast<char>(k * 7 % 251);
    fnd::Files::ensureDirectory(MoviePlayer::cacheFolder());
    for (const bool readsOn : {true, false}) {
        const std::string path = readsOn ? "video/reads-on.mov" : "video/lets-go.mov";
        server_.reply(path, Reply::raw(body, "video/quicktime"));
        const std::string url = server_.urlFor(path);
        auto bytes = std::make_shared<media::GrowingBuffer>();
        std::optional<net::HttpResult> result;
        auto task = MoviePlayer::downloadInto(url, MoviePlayer::pathForURL(url), bytes,
                                              [&](const net::HttpResult& r) { result = r; });
        runUntil([&] { return bytes->size() > 0; });
        if (readsOn) {
            // Off the main thread, as a decoder reads: the last byte waits for the rest.
            char last = 0;
            std::atomic<bool> read{false}, cancelled{false};
            std::thread reader([&] { read = bytes->read(body.size() - 1, &last, 1, &cancelled) == 1; });
            runUntil([&] { return read.load(); });
            cancelled = true;
            bytes->interrupt();
            reader.join();
            EXPECT_EQ(last, body.back());
        } else {
            bytes->letWriterGo();
        }
        runUntil([&] { return result.has_value(); });
        ASSERT_TRUE(result->ok()) << path;
        EXPECT_EQ(*fnd::Files::readFile(MoviePlayer::pathForURL(url)), body) << path;
    }
}

// 300,000 bytes that show where they were cut.
std::string numberedBytes() {
    std::string body(300000, '\0');
    for (size_t k = 0; k < body.size(); ++k) body[k] = static_cast<char>(k * 7 % 251);
    return body;
}

// A video comes in two parts on one connection, which stays open for the next video: the first
// part comes whole (through a gate closed from the start), the rest is asked for only once the
// gate opens, and a download left while its rest waits (a player gone after its first frame)
// leaves the connection to the next one.
TEST_F(StreamingPlaybackTest, AVideoComesInTwoPartsOnAConnectionTheNextVideoUsesAgain) {
    const std::string body = numberedBytes();
    server_.reply("video/parts.mov", Reply::raw(body, "video/quicktime"));
    fnd::Files::ensureDirectory(MoviePlayer::cacheFolder());
    const uint64_t first = MoviePlayer::kFirstPartBytes;
    struct Download {
        std::string url;
        std::shared_ptr<net::DataGate> gate = std::make_shared<net::DataGate>();
        std::mutex mutex;
        std::string bytes;
        std::optional<uint64_t> expected;
        std::optional<net::HttpResult> result;
        std::shared_ptr<net::HttpTask> task;
    };
    auto start = [&](Download& d, const std::string& name) {
        d.url = server_.urlFor("video/parts.mov?" + name);
        d.gate->close();
        d.task = MoviePlayer::videoDownloader()->downloadWithData(
            d.url, MoviePlayer::pathForURL(d.url),
            [&d](std::string_view piece, std::optional<uint64_t> expected) {
                std::lock_guard lock(d.mutex);
                d.bytes.append(piece);
                d.expected = expected;
            },
            [&d](const net::HttpResult& r) { d.result = r; }, 0, net::HttpClient::DataThread::Transfer, d.gate, first);
        runUntil([&] { return d.gate->isHolding(); });
    };

    Download left;
    start(left, "left");
    {
        std::lock_guard lock(left.mutex);
        EXPECT_EQ(left.bytes, body.substr(0, first));
        EXPECT_EQ(left.expected, body.size());
    }
    EXPECT_EQ(server_.requestCount("video/parts.mov"), 1u);
    left.task->cancel();
    runUntil([&] { return left.result.has_value(); });
    ASSERT_TRUE(left.result->error);
    EXPECT_EQ(left.result->error->code, net::UrlError::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(MoviePlayer::pathForURL(left.url)));

    Download played;
    start(played, "played");
    played.gate->open();
    runUntil([&] { return played.result.has_value(); });
    ASSERT_TRUE(played.result->ok());
    {
        std::lock_guard lock(played.mutex);
        EXPECT_EQ(played.bytes, body);
    }
    EXPECT_EQ(*fnd::Files::readFile(MoviePlayer::pathForURL(played.url)), body);

    const auto requests = server_.requestsFor("video/parts.mov");
    ASSERT_EQ(requests.size(), 3u);
    const std::string firstPart = "bytes=0-" + std::to_string(first - 1);
    EXPECT_EQ(requests[0].header("range"), firstPart);
    EXPECT_EQ(requests[1].header("range"), firstPart);
    EXPECT_EQ(requests[2].header("range"), "bytes=" + std::to_string(first) + "-");
    EXPECT_EQ(requests[1].remotePort, requests[0].remotePort);
    EXPECT_EQ(requests[2].remotePort, requests[0].remotePort);
}

// Whatever answers the first part, the rest must be the part asked for and of the same version of
// the video: a server that takes no ranges is read whole; the rest is asked with If-Range (the
// first part's ETag, else its Last-Modified), or from the start when the first part named neither;
// a rest that is the whole body (the video changed and the server says so), of another version,
// from elsewhere, of another length, short, long or an error fails the download with one error,
// as does a whole beyond the bound, keeping no file.
TEST_F(StreamingPlaybackTest, ARestThatIsNotThePartAskedForFailsTheDownload) {
    const std::string body = numberedBytes();
    std::string changed = body;
    changed[10] ^= 1;
    changed[200000] ^= 1;
    const uint64_t first = MoviePlayer::kFirstPartBytes;
    const std::string firstPart = "bytes=0-" + std::to_string(first - 1);
    const std::string v1 = "\"v1\"", v2 = "\"v2\"";
    const std::string monday = "Mon, 02 Mar 2026 08:00:00 GMT", tuesday = "Tue, 03 Mar 2026 08:00:00 GMT";
    // The bytes of `of` from `from` on as a part of a whole of `total` bytes, tagged; its range
    // named as running to the end of `of`, or to `last`.
    const auto part = [](const std::string& of, uint64_t from, uint64_t total, const std::string& tag,
                         std::optional<uint64_t> last = std::nullopt) {
        Reply reply = Reply::raw(of.substr(from), "video/quicktime", 206)
                          .withHeader("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(last.value_or(of.size() - 1)) +
                                                           "/" + std::to_string(total));
        return tag.empty() ? reply : reply.withHeader("ETag", tag);
    };
    const auto tagged = [](const std::string& of, const std::string& name, const std::string& value) {
        return Reply::raw(of, "video/quicktime").withHeader(name, value);
    };
    // The whole body, never cut into parts: a server that takes no ranges, or that honours If-Range
    // for a body that changed.
    const auto whole = [](const std::string& of) { return Reply::raw(of, "video/quicktime").withHeader("Accept-Ranges", "none"); };
    // A first part that names no version.
    const Reply untagged = part(body.substr(0, first), 0, body.size(), "");
    struct Case {
        std::string name;
        Reply first;
        Reply rest;
        int64_t code;         // 0: whole
        size_t requests;
        std::string ifRange;  // what the rest is asked with
        std::string restRange;
    };
    const std::string fromFirst = "bytes=" + std::to_string(first) + "-";
    const Case cases[] = {
        {"no ranges", whole(body), whole(body), 0, 1, "", ""},
        {"one version", tagged(body, "ETag", v1), tagged(body, "ETag", v1), 0, 2, v1, fromFirst},
        {"one dated version", tagged(body, "Last-Modified", monday), tagged(body, "Last-Modified", monday), 0, 2, monday, fromFirst},
        {"a weak tag: the date", tagged(body, "ETag", "W/" + v1).withHeader("Last-Modified", monday),
         tagged(changed, "ETag", "W/" + v1).withHeader("Last-Modified", tuesday), net::UrlError::BadServerResponse, 2, monday, fromFirst},
        {"changed, If-Range honoured", tagged(body, "ETag", v1), whole(changed), net::UrlError::BadServerResponse, 2, v1, fromFirst},
        {"changed, If-Range ignored", tagged(body, "ETag", v1), tagged(changed, "ETag", v2), net::UrlError::BadServerResponse, 2, v1,
         fromFirst},
        {"changed, dated", tagged(body, "Last-Modified", monday), tagged(changed, "Last-Modified", tuesday),
         net::UrlError::BadServerResponse, 2, monday, fromFirst},
        {"the tag dropped", tagged(body, "ETag", v1), part(body, first, body.size(), ""), net::UrlError::BadServerResponse, 2, v1,
         fromFirst},
        {"no version named", untagged, part(body, 0, body.size(), ""), 0, 2, "", "bytes=0-"},
        {"no version named, changed", untagged, part(changed, 0, body.size(), ""), net::UrlError::BadServerResponse, 2, "", "bytes=0-"},
        {"no version named, the rest short of the end", untagged, part(body.substr(0, 200000), 0, body.size(), ""),
         net::UrlError::BadServerResponse, 2, "", "bytes=0-"},
        {"the rest whole", tagged(body, "ETag", v1), whole(body), net::UrlError::BadServerResponse, 2, v1, fromFirst},
        {"the rest from elsewhere", tagged(body, "ETag", v1), part(body, first + 10, body.size(), v1), net::UrlError::BadServerResponse,
         2, v1, fromFirst},
        {"the rest of another length", tagged(body, "ETag", v1), part(body, first, body.size() + 1, v1),
         net::UrlError::BadServerResponse, 2, v1, fromFirst},
        {"the rest short", tagged(body, "ETag", v1), tagged(body, "ETag", v1).cutAfter(200000), net::UrlError::BadServerResponse, 2, v1,
         fromFirst},
        {"the rest long", tagged(body, "ETag", v1), part(body + "tail", first, body.size(), v1, body.size() - 1),
         net::UrlError::BadServerResponse, 2, v1, fromFirst},
        {"the rest lost", tagged(body, "ETag", v1), Reply::httpError(404), net::UrlError::BadServerResponse, 2, v1, fromFirst},
        {"a whole beyond the bound", part(body, 0, MoviePlayer::kMaxDownloadBytes + 1, v1), whole(body),
         net::UrlError::DataLengthExceedsMaximum, 1, "", ""},
    };
    fnd::Files::ensureDirectory(MoviePlayer::cacheFolder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "video/" + std::to_string(&c - cases) + ".mov";
        server_.onRequest(path, [&c, firstPart](const demo::Request& request) {
            return request.header("range") == firstPart ? c.first : c.rest;
        });
        const std::string url = server_.urlFor(path);
        auto bytes = std::make_shared<media::GrowingBuffer>(MoviePlayer::kMaxDownloadBytes);
        std::optional<net::HttpResult> result;
        MoviePlayer::downloadInto(url, MoviePlayer::pathForURL(url), bytes, [&](const net::HttpResult& r) { result = r; });
        runUntil([&] { return bytes->size() > 0 || result.has_value(); });
        bytes->letWriterGo();
        runUntil([&] { return result.has_value(); });
        EXPECT_EQ(result->error ? result->error->code : 0, c.code);
        if (c.code == 0) {
            EXPECT_TRUE(fnd::Files::readFile(MoviePlayer::pathForURL(url)) == body) << "the video whole";
        } else {
            EXPECT_FALSE(std::filesystem::exists(MoviePlayer::pathForURL(url)));
        }
        const auto requests = server_.requestsFor(path);
        ASSERT_EQ(requests.size(), c.requests);
        if (c.requests == 2) {
            EXPECT_EQ(requests[1].header("range"), c.restRange);
            EXPECT_EQ(requests[1].header("if-range"), c.ifRange);
        }
    }
    // Nor is any part of a failed one left beside them.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MoviePlayer::cacheFolder())) {
        EXPECT_EQ(entry.path().string().find(".download-"), std::string::npos) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 4u);
}

// The first-bytes handler is told once: by the first bytes, on the thread that appends them, or by an
// end without any, or at once when set after them; a handler dropped before is not told.
TEST_F(StreamingPlaybackTest, TheFirstBytesAreToldOnceOnTheWritersThread) {
    struct Case {
        const char* name;
        std::function<void(media::GrowingBuffer&, const std::function<void()>&)> run;
        int told;
    };
    const std::vector<Case> cases = {
        {"bytes, then more", [](auto& b, const auto& set) { set(); b.append(""); b.append("ab"); b.append("c"); }, 1},
        {"set after the bytes", [](auto& b, const auto& set) { b.append("ab"); set(); b.append("c"); }, 1},
        {"ended without bytes", [](auto& b, const auto& set) { set(); b.finish(); }, 1},
        {"failed without bytes", [](auto& b, const auto& set) { set(); b.fail(); b.append("ab"); }, 1},
        {"dropped before", [](auto& b, const auto& set) { set(); b.setFirstBytesHandler(nullptr); b.append("ab"); }, 0},
    };
    for (const auto& c : cases) {
        media::GrowingBuffer bytes;
        std::atomic<int> told{0};
        std::thread::id toldOn;
        std::thread writer([&] {
            c.run(bytes, [&] {
                bytes.setFirstBytesHandler([&] {
                    ++told;
                    toldOn = std::this_thread::get_id();
                });
            });
        });
        const auto writerId = writer.get_id();
        writer.join();
        EXPECT_EQ(told.load(), c.told) << c.name;
        if (c.told) {
            EXPECT_EQ(toldOn, writerId) << c.name;
        }
    }
}

// A download's handlers hold its bytes, and may still sit in a task posted to the main loop when
// the loop goes (a download that ended just before): the bytes must not keep that loop, and all
// that its tasks hold, alive.
TEST_F(StreamingPlaybackTest, BytesHeldByATaskOnTheirLoopLetTheLoopGo) {
    std::weak_ptr<fnd::RunLoop> old = fnd::RunLoop::mainPtr();
    auto bytes = std::make_shared<media::GrowingBuffer>();
    bytes->setArrivalHandler([] {});
    loop().post([bytes] {});
    bytes.reset();
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    EXPECT_TRUE(old.expired());
}

}  // namespace
