// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// Measures a program's start-up from outside: starts it and waits for the
// X server to map a top-level window of the given title, then reads the
// process's memory and mapped files from /proc, and ends it.
//
//   bench_startup_probe [--title T] [--settle-ms N] [--keep-running] -- PROGRAM [ARG...]
//
// Prints one line: map_ms=... rss_kb=... pss_kb=... and more, and the print-only
// libraries found in /proc/PID/maps (1 mapped, 0 not). The selection on the
// root window is made before the fork, so no map can be missed.

#include <xcb/xcb.h>

#include <dirent.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

std::string property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
{
    auto *reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1024), nullptr);
    std::string value;
    if (reply && xcb_get_property_value_length(reply) > 0)
        value.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return value;
}

long statusField(pid_t pid, const char *file, const char *field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

// On-CPU and runnable-but-waiting time of all the process's threads so far
// (/proc/PID/task/*/schedstat, in ns): the CPU part does not grow when other
// load on the machine delays the start.
struct CpuTimes {
    double cpuMs = 0;
    double waitMs = 0;
};

CpuTimes cpuTimes(pid_t pid)
{
    CpuTimes times;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return times;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        double onCpu = 0;
        double waiting = 0;
        if (in >> onCpu >> waiting) {
            times.cpuMs += onCpu / 1e6;
            times.waitMs += waiting / 1e6;
        }
    }
    closedir(dir);
    return times;
}

bool mapsContain(pid_t pid, const char *library)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(in, line))
        if (line.find(library) != std::string::npos)
            return true;
    return false;
}

int mappedFileCount(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    std::vector<std::string> seen;
    while (std::getline(in, line)) {
        const auto slash = line.find(" /");
        if (slash == std::string::npos || line.find(".so") == std::string::npos)
            continue;
        const std::string path = line.substr(slash + 1);
        bool known = false;
        for (const auto &s : seen)
            known = known || s == path;
        if (!known)
            seen.push_back(path);
    }
    return static_cast<int>(seen.size());
}

void usage()
{
    std::fprintf(stderr,
                 "usage: bench_startup_probe [--title T] [--settle-ms N] [--keep-running] -- PROGRAM [ARG...]\n");
}

} // namespace

int main(int argc, char **argv)
{
    std::string title = "Quillmoor Shipping Rates";
    int settleMs = 500;
    bool keepRunning = false;
    int first = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--title" && i + 1 < argc)
            title = argv[++i];
        else if (a == "--settle-ms" && i + 1 < argc)
            settleMs = std::atoi(argv[++i]);
        else if (a == "--keep-running")
            keepRunning = true;
        else if (a == "--") {
            first = i + 1;
            break;
        } else {
            usage();
            return 2;
        }
    }
    if (first < 0 || first >= argc) {
        usage();
        return 2;
    }

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "bench_startup_probe: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    xcb_flush(c);

    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Its own process group, so a wrapper such as strace ends with it.
        setpgid(0, 0);
        // Our stdout carries the result line alone, and must close when we end.
        dup2(2, 1);
        execvp(argv[first], argv + first);
        std::perror("bench_startup_probe: exec");
        _exit(127);
    }
    if (pid < 0) {
        std::perror("bench_startup_probe: fork");
        return 1;
    }

    double mapMs = -1;
    CpuTimes atMap;
    const auto deadline = t0 + std::chrono::seconds(30);
    while (mapMs < 0 && Clock::now() < deadline) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c) != 0)
                break;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "bench_startup_probe: %s ended before showing a window\n", argv[first]);
                return 1;
            }
            // Block on the connection, not a timer: wakes as the event arrives.
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(xcb_get_file_descriptor(c), &fds);
            timeval tv{0, 20'000};
            select(xcb_get_file_descriptor(c) + 1, &fds, nullptr, nullptr, &tv);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto t = Clock::now();
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            std::string name = property(c, map->window, netWmName, utf8);
            if (name.empty())
                name = property(c, map->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            if (name == title) {
                mapMs = std::chrono::duration<double, std::milli>(t - t0).count();
                atMap = cpuTimes(pid);
            }
        }
        std::free(event);
    }
    if (mapMs < 0) {
        std::fprintf(stderr, "bench_startup_probe: no window titled \"%s\" was mapped\n", title.c_str());
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
    }

    // Memory once start-up has finished painting and gone idle.
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long rss = statusField(pid, "status", "VmRSS");
    const long pss = statusField(pid, "smaps_rollup", "Pss");
    // Rss splits into the process's own memory (anon) and mapped files; unlike
    // Pss, neither depends on which other programs share the libraries.
    const long anon = statusField(pid, "status", "RssAnon");
    const long file = statusField(pid, "status", "RssFile");
    std::printf("map_ms=%.2f cpu_ms=%.2f runqueue_ms=%.2f rss_kb=%ld rss_anon_kb=%ld rss_file_kb=%ld pss_kb=%ld "
                "shared_objects=%d "
                "libcupsprintersupport=%d "
                "libQt6PrintSupport=%d libcups=%d pid=%d\n",
                mapMs, atMap.cpuMs, atMap.waitMs, rss, anon, file, pss, mappedFileCount(pid),
                mapsContain(pid, "libcupsprintersupport.so") ? 1 : 0, mapsContain(pid, "libQt6PrintSupport.so") ? 1 : 0,
                mapsContain(pid, "/libcups.so") ? 1 : 0, static_cast<int>(pid));
    std::fflush(stdout);
    xcb_disconnect(c);
    if (keepRunning)
        return 0; // the caller ends it, by the pid printed
    kill(-pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 0;
}
