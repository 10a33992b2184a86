// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// Measures one launch of a program from outside, on an X server with the
// DAMAGE and XTEST extensions (bench/run.sh starts a private Xvfb):
//   map_ms    start to the MapNotify of its window titled T
//   paint_ms  start to the first damage of that window after the map
//   key_ms    KEY sent at that first damage, to the first damage after which the
//             window's pixels in --answer-at X,Y,W,H have changed
//   rss_kb, pss_kb  once VmRSS has not changed for --quiet-ms (at most --cap-ms)
//   print_ms  with --prints N: the KEYS, --read-ms more once they are answered
//             (a user reading the charge), then Alt+P N times, each timed to
//             the first box the program maps or, if none, to the job's
//             document in the scheduler's spool folder (print_end says which)
//
//   bench_startup_probe [--title T] [--key KEY] [--answer-at X,Y,W,H] [--quiet-ms N] [--cap-ms N]
//                       [--prints N --keys "KEY ..." --read-ms N --spool DIR] -- PROGRAM [ARG...]
//
// Prints one line of key=value; BENCH_PROBE_TRACE=1 also prints each damage
// of the window on stderr. The selection on the root window is made
// before the fork, so no window of the program can be missed.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <sys/inotify.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Options {
    std::string title = "Quillmoor Shipping Rates";
    std::string key = "Down";
    // Where the key's answer shows; the whole window when not given.
    xcb_rectangle_t answer{0, 0, 0, 0};
    int quietMs = 300;
    int capMs = 5000;
    int prints = 0;
    std::vector<std::string> keys;
    int readMs = 0;
    std::string spool;
    char **program = nullptr;
};

std::vector<std::string> words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

bool parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--") {
            o.program = argv + i + 1;
            return i + 1 < argc;
        }
        if (!hasValue)
            return false;
        const std::string v = argv[++i];
        if (a == "--title")
            o.title = v;
        else if (a == "--key")
            o.key = v;
        else if (a == "--answer-at")
            std::sscanf(v.c_str(), "%hd,%hd,%hu,%hu", &o.answer.x, &o.answer.y, &o.answer.width, &o.answer.height);
        else if (a == "--quiet-ms")
            o.quietMs = std::stoi(v);
        else if (a == "--cap-ms")
            o.capMs = std::stoi(v);
        else if (a == "--prints")
            o.prints = std::stoi(v);
        else if (a == "--keys")
            o.keys = words(v);
        else if (a == "--read-ms")
            o.readMs = std::stoi(v);
        else if (a == "--spool")
            o.spool = v;
        else
            return false;
    }
    return false;
}

xcb_keysym_t keysymOf(const std::string &name)
{
    static const std::map<std::string, xcb_keysym_t> named{{"Tab", 0xff09},   {"Return", 0xff0d}, {"Escape", 0xff1b},
                                                           {"Down", 0xff54},  {"Up", 0xff52},     {"Left", 0xff51},
                                                           {"Right", 0xff53}, {"Alt_L", 0xffe9},  {"space", 0x20}};
    if (const auto it = named.find(name); it != named.end())
        return it->second;
    return name.size() == 1 ? static_cast<xcb_keysym_t>(name[0]) : 0;
}

class Display {
public:
    bool open()
    {
        int screen = 0;
        c_ = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(c_) != 0)
            return false;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screen; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        netWmName_ = atom("_NET_WM_NAME");
        utf8_ = atom("UTF8_STRING");
        loadKeyboard();
        const auto *test = xcb_get_extension_data(c_, &xcb_test_id);
        return startDamage() && test != nullptr && test->present != 0;
    }

    ~Display()
    {
        if (c_)
            xcb_disconnect(c_);
    }

    [[nodiscard]] int fd() const { return xcb_get_file_descriptor(c_); }
    [[nodiscard]] bool broken() const { return xcb_connection_has_error(c_) != 0; }
    xcb_generic_event_t *poll() { return xcb_poll_for_event(c_); }
    [[nodiscard]] bool isDamage(const xcb_generic_event_t *e) const
    {
        return (e->response_type & 0x7f) == damageBase_ + XCB_DAMAGE_NOTIFY;
    }

    std::string title(xcb_window_t w)
    {
        std::string name = property(w, netWmName_, utf8_);
        return name.empty() ? property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : name;
    }

    // Created as the window is, so that no drawing after its map goes unseen.
    void watchDamage(xcb_window_t w)
    {
        xcb_damage_create(c_, xcb_generate_id(c_), w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(c_);
    }

    // NON_EMPTY reports once until the damage is emptied again.
    void rearm(xcb_damage_damage_t damage)
    {
        xcb_damage_subtract(c_, damage, XCB_NONE, XCB_NONE);
        xcb_flush(c_);
    }

    xcb_get_image_cookie_t askImage(xcb_window_t w, const xcb_rectangle_t &r)
    {
        return xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, r.x, r.y, r.width, r.height, ~0U);
    }

    std::vector<uint8_t> image(xcb_get_image_cookie_t cookie)
    {
        std::vector<uint8_t> pixels;
        if (auto *reply = xcb_get_image_reply(c_, cookie, nullptr)) {
            const uint8_t *data = xcb_get_image_data(reply);
            pixels.assign(data, data + xcb_get_image_data_length(reply));
            std::free(reply);
        }
        return pixels;
    }

    // No window manager gives the focus on Xvfb.
    void focus(xcb_window_t w)
    {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        xcb_flush(c_);
    }

    // "Down", "Return", "alt+p".
    bool sendKey(const std::string &chord)
    {
        const bool alt = chord.rfind("alt+", 0) == 0;
        const xcb_keycode_t key = keycodeOf(keysymOf(alt ? chord.substr(4) : chord));
        const xcb_keycode_t altKey = keycodeOf(keysymOf("Alt_L"));
        if (key == 0 || (alt && altKey == 0))
            return false;
        if (alt)
            fake(XCB_KEY_PRESS, altKey);
        fake(XCB_KEY_PRESS, key);
        fake(XCB_KEY_RELEASE, key);
        if (alt)
            fake(XCB_KEY_RELEASE, altKey);
        xcb_flush(c_);
        return true;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        const auto len = static_cast<uint16_t>(std::strlen(name));
        auto *reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, len, name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    std::string property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
    {
        auto *reply = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, name, type, 0, 1024), nullptr);
        std::string value;
        if (reply && xcb_get_property_value_length(reply) > 0)
            value.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return value;
    }

    bool startDamage()
    {
        const auto *ext = xcb_get_extension_data(c_, &xcb_damage_id);
        if (ext == nullptr || ext->present == 0)
            return false;
        damageBase_ = ext->first_event;
        // The server refuses DAMAGE requests until the version is agreed.
        std::free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        return true;
    }

    void loadKeyboard()
    {
        const xcb_setup_t *setup = xcb_get_setup(c_);
        firstKeycode_ = setup->min_keycode;
        const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        auto *reply = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, firstKeycode_, count), nullptr);
        if (!reply)
            return;
        perKeycode_ = reply->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    [[nodiscard]] xcb_keycode_t keycodeOf(xcb_keysym_t sym) const
    {
        for (std::size_t i = 0; sym != 0 && i < keysyms_.size(); ++i)
            if (keysyms_[i] == sym)
                return static_cast<xcb_keycode_t>(firstKeycode_ + i / perKeycode_);
        return 0;
    }

    void fake(uint8_t type, xcb_keycode_t key) { xcb_test_fake_input(c_, type, key, XCB_CURRENT_TIME, root_, 0, 0, 0); }

    xcb_connection_t *c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t netWmName_ = 0;
    xcb_atom_t utf8_ = 0;
    uint8_t damageBase_ = 0;
    xcb_keycode_t firstKeycode_ = 0;
    uint8_t perKeycode_ = 1;
    std::vector<xcb_keysym_t> keysyms_;
};

long procField(pid_t pid, const char *file, const char *field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

// Documents reaching the scheduler's spool folder: cupsd renames a finished
// upload into it, or copies it there.
class SpoolWatch {
public:
    explicit SpoolWatch(const std::string &folder)
    {
        if (folder.empty())
            return;
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~SpoolWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    SpoolWatch(const SpoolWatch &) = delete;
    SpoolWatch &operator=(const SpoolWatch &) = delete;

    [[nodiscard]] int fd() const { return fd_; }

    // Whether anything changed, and whether a document arrived.
    std::pair<bool, bool> drain() const
    {
        alignas(inotify_event) char buffer[4096];
        bool any = false;
        bool document = false;
        for (ssize_t n; fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                any = true;
                document = document || (e->len > 0 && e->name[0] == 'd');
                p += sizeof(inotify_event) + e->len;
            }
        }
        return {any, document};
    }

private:
    int fd_ = -1;
};

// What has been seen of the launched program so far.
struct Launch {
    Clock::time_point start;
    pid_t pid = 0;
    xcb_window_t window = 0;
    double mapMs = -1;
    double paintMs = -1;
    Clock::time_point keySent;
    // The answer's place as drawn before the key could be answered.
    std::vector<uint8_t> unanswered;
    double keyMs = -1;
    Clock::time_point lastChange;
    xcb_window_t box = 0;
    Clock::time_point boxMapped;
    bool documentArrived = false;
    bool ended = false;
};

class Probe {
public:
    Probe(Display &x, const Options &o) : x_(x), o_(o), spool_(o.spool) {}

    bool launch()
    {
        l_.start = Clock::now();
        l_.pid = fork();
        if (l_.pid == 0) {
            // Its own process group, so a wrapper such as strace ends with it.
            setpgid(0, 0);
            // Our stdout carries the result line alone, and must close when we end.
            dup2(2, 1);
            execvp(o_.program[0], o_.program);
            std::perror("bench_startup_probe: exec");
            _exit(127);
        }
        return l_.pid > 0;
    }

    bool measureStart()
    {
        if (!pumpUntil([this] { return l_.keyMs >= 0; }, 30'000))
            return fail(l_.mapMs < 0     ? "no window titled \"" + o_.title + "\" was mapped"
                        : l_.paintMs < 0 ? "the window was mapped but never drawn"
                                         : "the window did not answer " + o_.key);
        return true;
    }

    // VmRSS still, as the program's idle work after its first paint ends.
    void settle(long &rss, long &pss, double &settledMs)
    {
        const auto begin = Clock::now();
        auto stillSince = begin;
        rss = procField(l_.pid, "status", "VmRSS");
        while (msBetween(stillSince, Clock::now()) < o_.quietMs && msBetween(begin, Clock::now()) < o_.capMs) {
            pumpFor(10);
            const long now = procField(l_.pid, "status", "VmRSS");
            if (now != rss)
                stillSince = Clock::now();
            rss = now;
        }
        settledMs = msBetween(begin, stillSince);
        pss = procField(l_.pid, "smaps_rollup", "Pss");
    }

    bool measurePrints(std::vector<double> &times, std::string &end)
    {
        for (const std::string &k : o_.keys)
            sendKey(k);
        quiet();
        pumpFor(o_.readMs);
        for (int i = 0; i < o_.prints; ++i) {
            l_.box = 0;
            l_.documentArrived = false;
            const auto t0 = Clock::now();
            sendKey("alt+p");
            if (!pumpUntil([this] { return l_.box != 0 || l_.documentArrived; }, 20'000))
                return fail("Print Summary showed no box and sent no document");
            end = l_.box != 0 ? "box" : "spool";
            times.push_back(msBetween(t0, l_.box != 0 ? l_.boxMapped : Clock::now()));
            if (l_.box != 0 && !closeBox())
                return fail("the box after Print Summary did not close on Return");
            quiet();
        }
        return true;
    }

    [[nodiscard]] const Launch &launched() const { return l_; }

    void end() const
    {
        kill(-l_.pid, SIGTERM);
        waitpid(l_.pid, nullptr, 0);
    }

private:
    bool fail(const std::string &why) const
    {
        std::fprintf(stderr, "bench_startup_probe: %s: %s\n", o_.program[0], why.c_str());
        if (!l_.ended)
            kill(-l_.pid, SIGKILL);
        waitpid(l_.pid, nullptr, 0);
        return false;
    }

    void sendKey(const std::string &k)
    {
        if (k != "none" && !x_.sendKey(k))
            std::fprintf(stderr, "bench_startup_probe: no keycode for %s\n", k.c_str());
    }

    bool closeBox()
    {
        x_.focus(l_.box);
        sendKey("Return");
        const bool closed = pumpUntil([this] { return l_.box == 0; }, 10'000);
        x_.focus(l_.window);
        return closed;
    }

    // Until neither the window nor the spool folder changed for a while: the
    // program has answered what it was sent.
    void quiet()
    {
        l_.lastChange = Clock::now();
        pumpUntil([this] { return msBetween(l_.lastChange, Clock::now()) > o_.quietMs; }, o_.capMs);
    }

    void onMap(const xcb_map_notify_event_t *map, Clock::time_point t)
    {
        if (l_.window == 0 && x_.title(map->window) == o_.title) {
            l_.window = map->window;
            l_.mapMs = msBetween(l_.start, t);
            x_.focus(l_.window);
        } else if (l_.window != 0 && map->window != l_.window) {
            l_.box = map->window;
            l_.boxMapped = t;
        }
    }

    void onDamage(const xcb_damage_notify_event_t *damage, Clock::time_point t)
    {
        x_.rearm(damage->damage);
        if (std::getenv("BENCH_PROBE_TRACE"))
            std::fprintf(stderr, "damage %x at %.2f ms: %dx%d+%d+%d\n", damage->drawable, msBetween(l_.start, t),
                         damage->area.width, damage->area.height, damage->area.x, damage->area.y);
        if (damage->drawable != l_.window || l_.mapMs < 0)
            return;
        l_.lastChange = t;
        if (l_.paintMs < 0) {
            l_.paintMs = msBetween(l_.start, t);
            // Asked before the key is sent, so the server reads it before the key.
            const auto before = x_.askImage(l_.window, answerArea(damage));
            sendKey(o_.key);
            l_.keySent = Clock::now();
            l_.unanswered = x_.image(before);
        } else if (l_.keyMs < 0 && x_.image(x_.askImage(l_.window, answerArea(damage))) != l_.unanswered) {
            // Other repaints, such as the window's activation, leave that place as it was.
            l_.keyMs = msBetween(l_.keySent, t);
        }
    }

    [[nodiscard]] xcb_rectangle_t answerArea(const xcb_damage_notify_event_t *damage) const
    {
        return o_.answer.width > 0 ? o_.answer : xcb_rectangle_t{0, 0, damage->geometry.width, damage->geometry.height};
    }

    void handle(const xcb_generic_event_t *e, Clock::time_point t)
    {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY)
            x_.watchDamage(reinterpret_cast<const xcb_create_notify_event_t *>(e)->window);
        else if (type == XCB_MAP_NOTIFY)
            onMap(reinterpret_cast<const xcb_map_notify_event_t *>(e), t);
        else if (type == XCB_UNMAP_NOTIFY && reinterpret_cast<const xcb_unmap_notify_event_t *>(e)->window == l_.box)
            l_.box = 0;
        else if (x_.isDamage(e))
            onDamage(reinterpret_cast<const xcb_damage_notify_event_t *>(e), t);
    }

    // Handles what has arrived, or waits up to ms for something to arrive.
    void pumpFor(int ms)
    {
        if (xcb_generic_event_t *e = x_.poll()) {
            handle(e, Clock::now());
            std::free(e);
            return;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(x_.fd(), &fds);
        if (spool_.fd() >= 0)
            FD_SET(spool_.fd(), &fds);
        timeval tv{0, static_cast<suseconds_t>(ms) * 1000};
        // Blocks on the connection and the folder, not a timer: wakes as an event arrives.
        select(std::max(x_.fd(), spool_.fd()) + 1, &fds, nullptr, nullptr, &tv);
        if (const auto [any, document] = spool_.drain(); any) {
            l_.lastChange = Clock::now();
            l_.documentArrived = l_.documentArrived || document;
        }
    }

    template <typename Done>
    bool pumpUntil(Done done, int timeoutMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() > deadline || x_.broken() || exited())
                return false;
            pumpFor(10);
        }
        return true;
    }

    bool exited()
    {
        int status = 0;
        l_.ended = l_.ended || waitpid(l_.pid, &status, WNOHANG) == l_.pid;
        return l_.ended;
    }

    Display &x_;
    const Options &o_;
    SpoolWatch spool_;
    Launch l_;
};

std::string joined(const std::vector<double> &values)
{
    std::string out;
    for (const double v : values) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s%.2f", out.empty() ? "" : ",", v);
        out += buffer;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: bench_startup_probe [--title T] [--key KEY] [--quiet-ms N] [--cap-ms N]\n"
                             "         [--prints N --keys \"KEY ...\" --read-ms N --spool DIR] -- PROGRAM [ARG...]\n");
        return 2;
    }
    Display x;
    if (!x.open()) {
        std::fprintf(stderr, "bench_startup_probe: cannot open the display, or it lacks DAMAGE or XTEST\n");
        return 1;
    }
    Probe probe(x, o);
    if (!probe.launch() || !probe.measureStart())
        return 1;
    long rss = 0;
    long pss = 0;
    double settledMs = 0;
    probe.settle(rss, pss, settledMs);
    std::vector<double> prints;
    std::string end = "none";
    if (o.prints > 0 && !probe.measurePrints(prints, end))
        return 1;
    const Launch &l = probe.launched();
    std::printf("map_ms=%.2f paint_ms=%.2f key_ms=%.2f rss_kb=%ld pss_kb=%ld settle_ms=%.0f print_ms=%s print_end=%s\n",
                l.mapMs, l.paintMs, l.keyMs, rss, pss, settledMs, prints.empty() ? "-" : joined(prints).c_str(),
                end.c_str());
    std::fflush(stdout);
    probe.end();
    return 0;
}
