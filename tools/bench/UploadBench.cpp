// Uploading a 100 MB file to the demo upload service on loopback: the app's resumable upload
// (all-in-one check, raw POST over the run-loop socket) against `curl --data-binary` posting the
// same bytes to the same service. The app's throughput should be at least 0.8 times curl's: the
// median ratio of the times of rounds of the two in pairs at most 1.25.
// A third case cuts the first connection half-way and reports how many body bytes the resume sent.
// A fourth takes the service's store alone: a part of the 100 MB held, a resume from a byte below
// what it holds (the file work a resume does before the body goes on), with the bytes hashed again.
//
//   build/tools/bench/zarv-bench-upload [--benchmark_repetitions=3]

#include <benchmark/benchmark.h>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "BestOf.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVFileUpLoadOperation.h"
#include "Core/QAVUpLoadFileModel.h"
#include "DemoServer.h"
#include "UploadService.h"
#include "UploadStore.h"
#include "foundation/Digest.h"
#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/OperationQueue.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"

namespace {

constexpr size_t kFileSize = 100 * 1024 * 1024;

std::string sha1Hex(const std::string& bytes) { return fnd::Digest::sha1Hex(bytes); }

// One server pair and one scratch folder for the whole program.
struct Setup {
    std::filesystem::path dir;
    demo::DemoServer api;
    std::unique_ptr<demo::UploadService> uploads;
    std::string file;  // the bytes; the first 8 change for every upload so that none is known
    std::filesystem::path filePath;
    uint64_t serial = 0;

    Setup() {
        dir = std::filesystem::temp_directory_path() / ("zarv-bench-upload-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "resources");
        fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Real);
        fnd::Sandbox::setHome(dir / "home");
        // The rounds' files are removed behind the service's back (nextSha1): what they held counts
        // against no share or cap here, or the rounds would run into them.
        demo::UploadService::Options options{dir / "store"};
        options.limits.store.bytesPerUser = INT64_MAX;
        options.limits.store.storeBytes = INT64_MAX;
        uploads = std::make_unique<demo::UploadService>(options);
        uploads->start();
        api.attach(*uploads);
        api.start();
        const auto resources = fnd::Bundle::main().resourcePath();
        std::filesystem::copy_file(resources / "Info.plist", dir / "resources" / "Info.plist");
        fnd::Bundle::writePlist(dir / "resources" / "Version.plist",
                                fnd::Value::dict({{"isDebug", 0},
                                                  {"InterfaceServerPath", api.baseUrl()},
                                                  {"InterfaceServerPathDebug", api.baseUrl()},
                                                  {"PName", "zarv"}}));
        fnd::Bundle::setResourcePath(dir / "resources");
        fnd::UserDefaults::standard()->setInteger(42, "selfuid");
        // Signed in: the upload service serves the owner of a live session alone.
        zarv::QAVLoginUtil::setSelfToken("tok-42");
        api.addSession("tok-42", 42);

        std::mt19937_64 rng(20260305);
        file.resize(kFileSize);
        for (size_t i = 0; i + 8 <= file.size(); i += 8) {
            const uint64_t v = rng();
            std::memcpy(&file[i], &v, 8);
        }
        filePath = dir / "upload.bin";
    }

    ~Setup() {
        api.stop();
        uploads->stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A new file content (and its SHA-1), so the service holds none of it yet. Old files go.
    std::string nextSha1() {
        ++serial;
        std::memcpy(&file[0], &serial, sizeof serial);
        std::error_code ec;
        std::filesystem::remove_all(dir / "store" / "files", ec);
        std::filesystem::create_directories(dir / "store" / "files", ec);
        return sha1Hex(file);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}


// The app's upload of the whole file, from the all-in-one check to the completion callback.
bool appUpload(Setup& s, const std::string& sha1) {
    auto record = std::make_shared<zarv::QAVUpLoadFileModel>();
    record->setContentData(std::make_shared<const std::string>(s.file));
    record->setFileSha1(sha1);  // as the send queues do: known before the upload starts
    record->setFileType("mov");
    int done = 0;
    bool ok = false;
    auto op = zarv::QAVFileUpLoadOperation::initFileUpLoadFor(
        zarv::AppEnvironment::top(), record, nullptr, [&](const auto&) { ok = true, ++done; }, [&](const auto&, const fnd::Value&) { ++done; },
        nullptr);
    fnd::OperationQueue::mainQueue()->addOperation(op);
    fnd::RunLoop::main().runUntil([&] { return done > 0; }, std::chrono::seconds(120));
    return ok;
}

void BM_AppUpload(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string sha1 = s.nextSha1();
        state.ResumeTiming();
        if (!appUpload(s, sha1)) state.SkipWithError("upload failed");
        state.PauseTiming();
        if (!s.uploads->hasFile(sha1)) state.SkipWithError("file not stored");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_AppUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The address curl posts a new file's bytes to: the upload id that an all-in-one check gave for
// it (the file written for curl to read). Empty when the check gave none.
std::string curlUploadUrl(Setup& s, const std::string& sha1) {
    fnd::Files::writeFileAtomically(s.filePath, s.file);
    httplib::Client client(s.api.host(), s.api.port());
    auto reply = client.Get("/apiv2/allinone.json?sha1=" + sha1 + "&size=" + std::to_string(kFileSize) + "&suffix=mov",
                            {{"token", "tok-42"}});
    auto a = nlohmann::json::parse(reply ? reply->body : "{}", nullptr, false)["attachment"];
    if (!a.is_object() || !a["uploadip"].is_string() || !a["mid"].is_number_integer() || !a["upid"].is_number_integer()) return "";
    return "http://" + a["uploadip"].get<std::string>() + "/quoxelupload/v2/upload.json?uid=42&mid=" +
           std::to_string(a["mid"].get<int64_t>()) + "&upid=" + std::to_string(a["upid"].get<int64_t>()) +
           "&uploadpos=0&upchannel=3&suffix=mov&folderid=-1";
}

// curl posting the file to url; whether the service answered 200.
bool curlUpload(Setup& s, const std::string& url) {
    const std::string command = "curl -s -o /dev/null -w '%{http_code}' -H 'token: tok-42' --data-binary @'" +
                                s.filePath.string() + "' '" + url + "'";
    FILE* p = ::popen(command.c_str(), "r");
    char code[8] = {};
    if (p) {
        if (!std::fgets(code, sizeof code, p)) code[0] = 0;
        ::pclose(p);
    }
    return std::string(code) == "200";
}

// curl posting the same bytes to the upload id that an all-in-one check gave.
void BM_CurlUpload(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string sha1 = s.nextSha1();
        const std::string url = curlUploadUrl(s, sha1);
        state.ResumeTiming();
        const bool sent = !url.empty() && curlUpload(s, url);
        state.PauseTiming();
        if (!sent || !s.uploads->hasFile(sha1)) state.SkipWithError("curl upload failed");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_CurlUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The first connection is cut at 50 MB; the resume must send exactly the other half.
void BM_AppUploadResumedAtHalf(benchmark::State& state) {
    Setup& s = setup();
    constexpr int64_t kCut = kFileSize / 2;
    int64_t resumedBody = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string sha1 = s.nextSha1();
        s.uploads->clearRequests();
        s.uploads->faultOnce(demo::UploadService::Fault::cutAt(kCut));
        state.ResumeTiming();
        if (!appUpload(s, sha1)) state.SkipWithError("upload failed");
        state.PauseTiming();
        const auto posts = s.uploads->requestsFor(demo::UploadService::kUploadPath);
        if (posts.size() != 2 || posts[1].param("uploadpos") != std::to_string(kCut))
            state.SkipWithError("no resume from the cut");
        else
            resumedBody = posts[1].bodyBytes;
        state.ResumeTiming();
    }
    state.counters["resumed_body_MB"] = static_cast<double>(resumedBody) / (1024 * 1024);
    state.counters["expected_MB"] = static_cast<double>(kFileSize - kCut) / (1024 * 1024);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_AppUploadResumedAtHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A resume of a part holding the 100 MB but a few bytes, from 1 MiB + 5 bytes below what it holds:
// the part readied (cut, its SHA-1 brought back) before the body goes on.
void BM_StoreResumeBelowTheBytesHeld(benchmark::State& state) {
    Setup& s = setup();
    const demo::StoreLimits limits;
    demo::UploadStore store(s.dir / "resume-store", limits, {});
    store.load();
    const int64_t size = static_cast<int64_t>(kFileSize);
    const auto offer = store.begin(42, s.nextSha1(), size);
    demo::UploadStore::Writer writer;
    bool ok = store.open(42, offer.upid, offer.mid, 0, size, writer) == demo::UploadStore::Outcome::Ok &&
              store.resume(writer) == demo::UploadStore::Outcome::Ok &&
              store.append(writer, s.file.data(), kFileSize - 100) == demo::UploadStore::Outcome::Ok;
    demo::UploadStore::release(writer);
    int64_t held = size - 100;
    for (auto _ : state) {
        const int64_t from = held - (1 << 20) - 5;
        ok = ok && store.open(42, offer.upid, offer.mid, from, size, writer) == demo::UploadStore::Outcome::Ok &&
             store.resume(writer) == demo::UploadStore::Outcome::Ok;
        state.PauseTiming();
        ok = ok && store.append(writer, s.file.data() + from, static_cast<size_t>(held - from)) == demo::UploadStore::Outcome::Ok;
        demo::UploadStore::release(writer);
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("the part could not be resumed");
    state.counters["rehashed_MB_per_resume"] =
        static_cast<double>(store.rehashedBytes()) / static_cast<double>(std::max<int64_t>(1, state.iterations())) / (1024 * 1024);
}
BENCHMARK(BM_StoreResumeBelowTheBytesHeld)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Stops the program when an upload of a judged round did not store the file: a failed upload
// would be judged fast.
void stored(bool sent, const std::string& sha1, const char* who) {
    if (!sent || !setup().uploads->hasFile(sha1)) {
        std::fprintf(stderr, "%s did not store the file\n", who);
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);
    // Throughput at least 0.8 times curl's: the app's upload of the same bytes at most 1 / 0.8
    // times curl's time. Each side's new file, and curl's all-in-one check, come before its round.
    Setup& s = setup();
    std::string appSha1, curlSha1, curlUrl;
    const auto rounds = zarv::bench::pairedRounds(
        [&] {
            stored(appUpload(s, appSha1), appSha1, "the app's upload");
            return true;
        },
        [&] {
            stored(!curlUrl.empty() && curlUpload(s, curlUrl), curlSha1, "curl");
            return true;
        },
        5, [&] { appSha1 = s.nextSha1(); },
        [&] {
            curlSha1 = s.nextSha1();
            curlUrl = curlUploadUrl(s, curlSha1);
        });
    return zarv::bench::pairedMedianReport("the app's upload of 100 MB", "curl posting the same bytes", 1 / 0.8, rounds);
}
