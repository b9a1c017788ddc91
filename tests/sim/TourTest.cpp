#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "SimScript.h"
#include "ZarvTest.h"
#include "foundation/Files.h"
#include "ui/Image.h"

namespace zarv::test {
namespace {

class TourTest : public ZarvTest {};

// The tour of `make run`, run the way `make run` runs it: scripts/run-demo starts the demo server
// and drives the app in zarv-sim through sim/tour/first-run.zsim on a fresh home, then through
// sim/tour/demo.zsim. A command that cannot be carried out fails the run; every shot the two
// scripts name must be there.
TEST_F(TourTest, MakeRunTourRunsThroughAndWritesEveryShot) {
    const std::filesystem::path source = ZARV_SOURCE_DIR;
    const auto out = tempDir() / "tour";
    const auto log = tempDir() / "run-demo.log";
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
        if (chdir(source.c_str()) != 0) _exit(126);
        execl("/bin/sh", "sh", "scripts/run-demo", ZARV_BUILD_DIR, out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string output = fnd::Files::readFile(log).value_or("");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    // The first run of a new user comes first; its shots sort before the tour's.
    std::vector<std::string> shots;
    for (const char* script : {"sim/tour/first-run.zsim", "sim/tour/demo.zsim"}) {
        std::string error;
        auto tour = sim::SimScript::parse(fnd::Files::readFile(source / script).value_or(""), &error);
        ASSERT_TRUE(tour) << script << ": " << error;
        const size_t before = shots.size();
        for (const auto& command : *tour)
            if (command.name == "shot") shots.push_back(command.args.at(0));
        ASSERT_GT(shots.size(), before) << script;
    }
    EXPECT_LT(shots.front(), "01");
    for (const auto& name : shots) {
        SCOPED_TRACE(name);
        auto shot = ui::Image::fromFile(out / (name + ".png"));
        ASSERT_TRUE(shot) << output;
        EXPECT_EQ(shot->pixelWidth(), 750);
        EXPECT_EQ(shot->pixelHeight(), 1334);
        EXPECT_NE(output.find(name + ".png"), std::string::npos) << "listed for the person who ran it";
    }
}

}  // namespace
}  // namespace zarv::test
