#pragma once

// The drawing thread on a core of its own: the frames benches time what the main thread does in
// a frame, and on a phone nothing else of the app runs on the core that draws while other cores
// are free. Given more than one core (`taskset -c 2,3`), the thread that made the DrawingCore
// keeps the last of them to itself, and every other thread of the process (the demo server's,
// which stands in for a server across the network, and the app's background work: transfers,
// stores, pictures made ahead) is kept on the others, threads started later included (keep()
// moves them before each timed frame). Given one core, everything shares it, as before.

#include <dirent.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace zarv::bench {

class DrawingCore {
public:
    DrawingCore() {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
        int last = -1;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) last = cpu;
        others_ = allowed;
        CPU_CLR(last, &others_);
        CPU_ZERO(&mine_);
        CPU_SET(last, &mine_);
        self_ = static_cast<pid_t>(syscall(SYS_gettid));
        split_ = sched_setaffinity(self_, sizeof mine_, &mine_) == 0;
    }

    // Whether the drawing thread has a core to itself, and how many the other threads share.
    bool split() const { return split_; }
    int otherCores() const { return split_ ? CPU_COUNT(&others_) : 0; }

    // Every other thread of the process off the drawing core.
    void keep() const {
        if (!split_) return;
        DIR* tasks = opendir("/proc/self/task");
        if (!tasks) return;
        while (const dirent* entry = readdir(tasks)) {
            const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (tid > 0 && tid != self_) sched_setaffinity(tid, sizeof others_, &others_);
        }
        closedir(tasks);
    }

private:
    cpu_set_t mine_{}, others_{};
    pid_t self_ = 0;
    bool split_ = false;
};

}  // namespace zarv::bench
