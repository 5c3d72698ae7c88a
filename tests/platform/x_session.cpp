/*
 * Runs child processes and a private Xvfb server for the tests, and offers xcb helpers to inspect
 * and change its windows. XSession::start picks a free display, connects, builds the children's
 * environment and, if asked, waits for a window manager to announce itself. The helpers that talk
 * to the server use the connection and root window stored there, so start has to succeed first.
 * Process owns a pid and its pipe ends and stops the child when destroyed. Conditions on windows
 * are awaited by polling with a time limit.
 */
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/shape.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace quillbox::test {

namespace fs = std::filesystem;

// ---- Process

Process::Process(Process&& other) noexcept { *this = std::move(other); }

// The child owned so far is stopped first, or its pid and pipes would be lost. The source is left
// with -1 in its handles, so its destructor has nothing to stop or close.
Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        stop();
        pid_ = std::exchange(other.pid_, -1);
        in_ = std::exchange(other.in_, -1);
        out_ = std::exchange(other.out_, -1);
        buffer_ = std::move(other.buffer_);
        reaped_ = std::exchange(other.reaped_, false);
    }
    return *this;
}

Process::~Process() { stop(); }

// argv must hold at least the program's name, which is looked up on PATH. env is the child's whole
// environment; nothing is added from the test's own. On failure pid_ stays as it was in the fresh
// object, which callers recognise by pid() <= 0.
Process Process::spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool pipes) {
    Process p;
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipes) {
        // Close-on-exec keeps the raw pipe ends out of this child and of others spawned later,
        // while the copies that dup2 puts at 0 and 1 stay open. A stray copy of a write end would
        // hide the end of file from its reader.
        if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0) return p;
        posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    } else {
        // Without pipes the child is silent on all three streams. With pipes its stderr is left
        // alone, so its messages appear among the test's own.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are closed here whether or not it started. If the parent kept the write end
    // of outPipe, read would not report end of file once the child is gone.
    if (pipes) {
        ::close(inPipe[0]);
        ::close(outPipe[1]);
    }
    if (rc != 0) {
        if (pipes) {
            ::close(inPipe[1]);
            ::close(outPipe[0]);
        }
        return p;
    }
    p.pid_ = pid;
    if (pipes) {
        p.in_ = inPipe[1];
        p.out_ = outPipe[0];
    }
    return p;
}

// Reaps the child if it has ended, which works just once, and so records it in reaped_. From then
// on the pid is neither waited for nor signalled, as the system may give it to another process.
// The exit status is dropped, so a later wait() returns nullopt.
bool Process::running() {
    if (pid_ <= 0 || reaped_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return false;
    }
    return true;
}

void Process::send(const std::string& line) {
    if (in_ < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(in_, text.data(), text.size());
}

// Returns a line without its newline. Whatever a read brings beyond the first line stays in
// buffer_: after "a\nb\nc" the calls give a, then b, while c waits for its newline. Lines already
// buffered are still handed out once the child has closed its output.
std::optional<std::string> Process::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd pfd{out_, POLLIN, 0};
        // A timeout and an interrupting signal both lead back to the top, where the time left is
        // worked out anew and ends the wait.
        if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            ::close(out_);
            // The next turn finds no new line in buffer_ and leaves through the out_ < 0 test, as
            // do later calls once the buffer has run out of lines.
            out_ = -1;
            continue;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

// nullopt covers a missing child, one already reaped and a timeout; in the last case the child
// runs on. Death by a signal is reported the way shells do it: SIGKILL, 9, gives 137.
std::optional<int> Process::wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0 || reaped_) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

// Closes the child's input, asks it to end, and after 1.5 seconds kills it. The handles are reset
// to -1, so a second call, such as the destructor's after an explicit stop(), does nothing.
void Process::stop() {
    if (in_ >= 0) ::close(std::exchange(in_, -1));
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGTERM);
        if (!wait(1500ms)) {
            ::kill(pid_, SIGKILL);
            // SIGKILL cannot be caught or ignored, so this wait may block; it also keeps the child
            // from staying behind as a zombie.
            int status = 0;
            ::waitpid(pid_, &status, 0);
            reaped_ = true;
        }
    }
    if (out_ >= 0) ::close(std::exchange(out_, -1));
    pid_ = -1;
}

// ---- XSession

namespace {

// lstat does not follow links, so even a dangling link at the path counts as a name in use.
bool exists(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

// The process that holds a display's lock file (the server writes its pid there); 0 when
// there is none yet or it cannot be read.
pid_t lockHolder(const std::string& lock) {
    std::ifstream in(lock);
    long pid = 0;
    // Leading blanks, with which the server pads the number, are skipped by >>.
    if (!(in >> pid)) return 0;
    return static_cast<pid_t>(pid);
}

}  // namespace

// The order matters: helpers_ is cleared while the display still runs, the window manager stops
// before the server it is connected to, and the directory goes last, when the window manager no
// longer writes there. After a start that failed halfway, the null and empty checks skip what was
// not reached.
XSession::~XSession() {
    helpers_.clear();
    if (c_) xcb_disconnect(c_);
    wm_.stop();
    server_.stop();
    if (!home_.empty()) {
        // The error code overload reports a failed removal without throwing, which in a destructor
        // would end the program.
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
}

// The condition is tested before the clock, so it runs at least once even with a timeout of zero,
// and once more after the last sleep.
bool XSession::eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(25ms);
    }
}

// The list has at least one name, which start(bool) needs for front(). Without the environment
// variable that name is openbox.
std::vector<std::string> windowManagers() {
    const char* chosen = std::getenv("QUILLBOX_E2E_WM");
    if (chosen && *chosen) return {chosen};
    return {"openbox", "jwm"};
}

std::string testNameOf(const std::string& windowManager) {
    std::string name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold: xfwm4-compositing becomes xfwm4compositing.
    for (char ch : windowManager)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
}

// Takes effect when start passes the size to Xvfb, so it has to be called before.
void XSession::setScreenSize(int width, int height) {
    screenSize_ = std::to_string(width) + "x" + std::to_string(height);
}

// An empty name stands for a session without a window manager.
bool XSession::start(bool windowManager) { return start(windowManager ? windowManagers().front() : std::string()); }

// On false, whatever was already started or created stays in the members and is cleaned up by the
// destructor.
bool XSession::start(const std::string& windowManager) {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/quillbox-x-XXXXXX";
    if (!::mkdtemp(pattern)) return false;
    home_ = pattern;
    fs::create_directories(home_ + "/run");
    // A runtime directory is expected to be open to its owner alone.
    fs::permissions(home_ + "/run", fs::perms::owner_all);

    // Unusual display numbers, starting at a random one so that parallel runs spread out;
    // Xvfb's lock file settles any race, and a server that loses it exits at once.
    std::random_device seed;
    // The remainder is 0 to 159, so first lies between 87 and 246.
    const int first = 87 + static_cast<int>(seed() % 160);
    for (int attempt = 0; attempt < 160 && !c_; ++attempt) {
        // Wraps around so that 160 attempts cover 160 different numbers: with first = 240, attempt
        // 10 gives 87 + 163 % 160 = 90.
        const int n = 87 + (first - 87 + attempt) % 160;
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (exists(lock) || exists(socket)) continue;
        const std::string display = ":" + std::to_string(n);
        // -noreset keeps the server from resetting itself, and so losing its root properties, when
        // the last client disconnects.
        std::vector<std::string> argv = {"Xvfb", display, "-screen", "0", screenSize_ + "x24", "-nolisten", "tcp", "-noreset"};
        argv.insert(argv.end(), serverArgs_.begin(), serverArgs_.end());
        server_ = Process::spawn(argv,
                                 {"PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")},
                                 false);
        // If Xvfb cannot be started at all, another display number would not help.
        if (server_.pid() <= 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline && server_.running()) {
            // Two sessions starting together may pick the same display: only the server that
            // won its lock file is ours, and the other one's socket must not be taken for it.
            if (exists(socket) && lockHolder(lock) == server_.pid()) {
                xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
                if (!xcb_connection_has_error(c)) {
                    c_ = c;
                    display_ = display;
                    break;
                }
                // xcb_connect returns an object even when connecting failed, and that object has
                // to be released too.
                xcb_disconnect(c);
            }
            std::this_thread::sleep_for(20ms);
        }
        if (!c_) server_.stop();
    }
    if (!c_) return false;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;

    const char* path = std::getenv("PATH");
    // Children started with env_ see these variables and nothing else. Home, configuration and
    // cache lie inside the temporary directory, so the settings of whoever runs the tests have no
    // influence.
    env_ = {"DISPLAY=" + display_, "HOME=" + home_, "XDG_RUNTIME_DIR=" + home_ + "/run",
            "XDG_CONFIG_HOME=" + home_ + "/config", "XDG_CACHE_HOME=" + home_ + "/cache",
            "PATH=" + std::string(path ? path : "/usr/bin:/bin"), "ASAN_OPTIONS=detect_leaks=0",
            "LANG=C.UTF-8",
            // No session bus: without an address a client's D-Bus library would launch one
            // for the display (and an accessibility bus with it), which outlives the test.
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home_ + "/no-session-bus"};

    if (!windowManager.empty()) {
        const std::string configs = std::string(QUILLBOX_SOURCE_DIR) + "/tests/platform/";
        // A name that matches none of the branches below is run as a bare command without
        // arguments.
        std::vector<std::string> argv = {windowManager};
        if (windowManager == "openbox")
            argv = {"openbox", "--sm-disable", "--config-file", configs + "openbox-rc.xml"};
        else if (windowManager == "jwm")
            argv = {"jwm", "-f", configs + "jwmrc.xml"};
        else if (windowManager == "xfwm4" || windowManager == "xfwm4-compositing")  // it needs its settings daemon on a bus
            argv = {"dbus-run-session", "--", "xfwm4",
                    windowManager == "xfwm4" ? "--compositor=off" : "--compositor=on", "--sm-client-disable"};
        wm_ = Process::spawn(argv, env_, false);
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        // The check property on the root shows that a window manager has taken over. The server
        // returns no value if the stored type differs from the one asked for, so a length of 4
        // means one window id.
        const bool ready = eventually([&] {
            auto* reply = xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
            const bool has = reply && xcb_get_property_value_length(reply) == 4;
            std::free(reply);
            return has;
        }, 10s);
        if (!ready) return false;
        // The desktop layout is in place once the current desktop is published.
        const xcb_atom_t current = atom("_NET_CURRENT_DESKTOP");
        // The result is deliberately unused: a window manager that does not publish the property
        // costs 5 seconds here but does not make start fail.
        eventually([&] {
            auto* reply = xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, current, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            const bool has = reply && xcb_get_property_value_length(reply) == 4;
            std::free(reply);
            return has;
        }, 5s);
    }
    return true;
}

std::string XSession::diagnostics() const { return "display " + display_; }

Process XSession::spawn(const std::vector<std::string>& argv, bool pipes) { return Process::spawn(argv, env_, pipes); }

// Returns the exit code, or nullopt if the program did not start or ran out of time. On a timeout
// the destructor of p ends the child before this returns.
std::optional<int> XSession::run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    Process p = spawn(argv);
    if (p.pid() <= 0) return std::nullopt;
    return p.wait(timeout);
}

xcb_atom_t XSession::atom(const std::string& name) {
    // The 0 after the connection asks the server to create a name it does not know yet, so
    // XCB_NONE means that the request failed, not that the name is new.
    auto* reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return a;
}

// The first property that is present with the right type and format wins even if it is empty. The
// limit of 1024 counts 32-bit units, that is, window ids.
std::vector<xcb_window_t> XSession::clientList() {
    // Not every window manager keeps the stacking list; all keep the plain one.
    for (const char* name : {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"}) {
        std::vector<xcb_window_t> list;
        auto* reply =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, atom(name), XCB_ATOM_WINDOW, 0, 1024), nullptr);
        const bool present = reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32;
        if (present) {
            const auto* data = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            // The length is in bytes, four to an id.
            list.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        if (present) return list;
    }
    return {};
}

// Compares the pid that the server recorded for the connection that made the window, so it works
// without _NET_WM_PID. A program whose window is made by a forked child would not match.
std::optional<xcb_window_t> XSession::waitForClientOf(pid_t pid, std::chrono::milliseconds timeout) {
    std::optional<xcb_window_t> found;
    eventually([&] {
        for (xcb_window_t w : clientList()) {
            const xcb_res_client_id_spec_t spec{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            auto* reply = xcb_res_query_client_ids_reply(c_, xcb_res_query_client_ids(c_, 1, &spec), nullptr);
            if (!reply) continue;
            for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem; xcb_res_client_id_value_next(&it))
                if (it.data->length == 4 && static_cast<pid_t>(*xcb_res_client_id_value_value(it.data)) == pid) found = w;
            std::free(reply);
            if (found && viewable(*found)) return true;
        }
        // A window found but not yet viewable is forgotten again; otherwise a timeout would return
        // it as if it were ready.
        found.reset();
        return false;
    }, timeout);
    return found;
}

// Managed means that the window is in the client list and has frame extents, four cardinals or 16
// bytes. Callers that compare frames depend on the second part.
std::optional<xcb_window_t> XSession::waitForManaged(xcb_window_t window, std::chrono::milliseconds timeout) {
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    // A window manager that is still starting can lose a map request (openbox under load):
    // a window it has not taken within a second is asked for again.
    auto asked = std::chrono::steady_clock::now();
    const bool ok = eventually([&] {
        bool listed = false;
        for (xcb_window_t w : clientList()) listed |= w == window;
        if (!listed) {
            if (std::chrono::steady_clock::now() - asked > 1s && !viewable(window)) {
                xcb_map_window(c_, window);
                sync();
                // Restarting the clock spaces repeated map requests more than a second apart.
                asked = std::chrono::steady_clock::now();
            }
            return false;
        }
        auto* reply = xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        const bool has = reply && xcb_get_property_value_length(reply) == 16;
        std::free(reply);
        return has;
    }, timeout);
    if (!ok) return std::nullopt;
    return window;
}

// Gives the outer rectangle in root coordinates. The translated origin lies inside the border, so
// a 100 x 50 window with its inner corner at (10, 10) and a border of 2 becomes (8, 8), 104 x 54.
// If either request fails, as for a destroyed window, there is no result.
std::optional<Geometry> XSession::geometryOf(xcb_window_t window) {
    auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
    auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr);
    std::optional<Geometry> result;
    if (g && t)
        result = Geometry{t->dst_x - g->border_width, t->dst_y - g->border_width, g->width + 2 * g->border_width,
                          g->height + 2 * g->border_width};
    std::free(g);
    std::free(t);
    return result;
}

// Climbs to the ancestor directly below the root, which is the window manager's frame, or the
// window itself if it was not reparented. The climb gives up after 8 levels or when a window
// vanishes on the way.
std::optional<Geometry> XSession::frameOf(xcb_window_t window) {
    xcb_window_t w = window;
    for (int depth = 0; depth < 8; ++depth) {
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
        if (!tree) return std::nullopt;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root_ || parent == XCB_NONE) return geometryOf(w);
        w = parent;
    }
    return std::nullopt;
}

bool XSession::viewable(xcb_window_t window) {
    auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
    // Viewable means that the window and all its ancestors are mapped, so a mapped client inside
    // an unmapped frame does not count.
    const bool v = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return v;
}

bool XSession::boundingShaped(xcb_window_t window) {
    auto* e = xcb_shape_query_extents_reply(c_, xcb_shape_query_extents(c_, window), nullptr);
    const bool shaped = e && e->bounding_shaped;
    std::free(e);
    return shaped;
}

// Reads a single pixel from the root, with ~0u asking for all planes. A point off the screen makes
// the request fail and gives nullopt.
std::optional<std::uint32_t> XSession::pixel(int x, int y) {
    auto* image = xcb_get_image_reply(
        c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr);
    if (!image) return std::nullopt;
    std::optional<std::uint32_t> value;
    if (xcb_get_image_data_length(image) >= 4) {
        std::uint32_t v = 0;
        std::memcpy(&v, xcb_get_image_data(image), 4);
        // The pixel takes four bytes but has 24 bits of colour, so the top byte is masked off.
        value = v & 0xFFFFFFu;
    }
    std::free(image);
    return value;
}

// Fills a 16 x 16 pixmap with one colour and lets the server tile it over the root. The pixmap is
// not freed here, because the properties below hand its id to other clients; it lasts as long as
// the connection.
void XSession::setBackground(std::uint32_t rgb) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const xcb_pixmap_t pixmap = xcb_generate_id(c_);
    xcb_create_pixmap(c_, screen->root_depth, pixmap, root_, 16, 16);
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    xcb_create_gc(c_, gc, pixmap, XCB_GC_FOREGROUND, &rgb);
    const xcb_rectangle_t all{0, 0, 16, 16};
    xcb_poly_fill_rectangle(c_, pixmap, gc, 1, &all);
    xcb_change_window_attributes(c_, root_, XCB_CW_BACK_PIXMAP, &pixmap);
    // Compositors paint the root from these properties.
    for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID", "_XSETROOT_ID"})
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom(name), XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    // Changing the background does not repaint what is already shown. A width and height of 0
    // stand for the rest of the window, here the whole root.
    xcb_clear_area(c_, 0, root_, 0, 0, 0, 0);
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// The focus itself is of no interest; the request is used because it has a reply. Once that
// arrives, the server has dealt with the earlier requests of this connection, so other clients see
// their effect. The property setters below end with the same round trip.
void XSession::sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

void XSession::map(xcb_window_t w) {
    xcb_map_window(c_, w);
    sync();
}

// overrideRedirect makes the window manager leave the window alone, as with menus and pop-ups.
// With map false the caller can still set properties before calling map().
xcb_window_t XSession::createWindow(Geometry g, bool overrideRedirect, std::uint32_t eventMask, bool map) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const xcb_window_t w = xcb_generate_id(c_);
    // The values must follow the order of the mask bits, lowest first: back pixel, override
    // redirect, event mask.
    const std::uint32_t values[] = {screen->white_pixel, overrideRedirect ? 1u : 0u, eventMask};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, static_cast<std::int16_t>(g.x), static_cast<std::int16_t>(g.y),
                      static_cast<std::uint16_t>(g.width), static_cast<std::uint16_t>(g.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // Ask the window manager to keep the position we chose.
    std::uint32_t hints[18] = {};
    // The four bits add up to 15 and mark the position and size words as valid. The other words
    // stay 0 and have no flag set, so they are ignored.
    hints[0] = 1 | 2 | 4 | 8;  // USPosition, USSize, PPosition, PSize
    hints[1] = static_cast<std::uint32_t>(g.x);
    hints[2] = static_cast<std::uint32_t>(g.y);
    hints[3] = static_cast<std::uint32_t>(g.width);
    hints[4] = static_cast<std::uint32_t>(g.height);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    // The hints are written before this, because the window manager reads them when it takes the
    // window.
    if (map) xcb_map_window(c_, w);
    sync();
    return w;
}

void XSession::setCardinal(xcb_window_t w, const std::string& property, std::uint32_t value) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(property), XCB_ATOM_CARDINAL, 32, 1, &value);
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// Replaces the whole resource text. Xlib clients read it when they open the display, so it has to
// be set before they are spawned.
void XSession::setResources(const std::string& text) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// Acts as the settings manager of screen 0 for integer settings. One setting with a 7-letter name
// takes 12 bytes of header, then 4 for type and name length, 7 + 1 for the padded name and 4 + 4
// for serial and value, 32 in all.
void XSession::ownXSettings(const std::vector<std::pair<std::string, std::int32_t>>& integers) {
    // Least significant byte first: the order byte, padding, the serial and the count,
    // then each setting's type, name, last-change serial and value.
    std::vector<std::uint8_t> blob = {0, 0, 0, 0};
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) blob.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u32(1);
    u32(static_cast<std::uint32_t>(integers.size()));
    for (const auto& [name, value] : integers) {
        blob.insert(blob.end(), {0, 0, static_cast<std::uint8_t>(name.size()), static_cast<std::uint8_t>(name.size() >> 8)});
        blob.insert(blob.end(), name.begin(), name.end());
        // Pads the name to a multiple of four: 7 letters need 1 byte. The outer remainder turns
        // the 4 that a length of 8 would give into 0.
        blob.insert(blob.end(), (4 - name.size() % 4) % 4, 0);
        u32(0);
        u32(static_cast<std::uint32_t>(value));
    }
    const xcb_window_t owner = createWindow({0, 0, 1, 1}, true, 0, false);
    const xcb_atom_t settings = atom("_XSETTINGS_SETTINGS");
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, owner, settings, settings, 8, static_cast<std::uint32_t>(blob.size()),
                        blob.data());
    // The selection is taken after the property is written, so a client that finds the owner can
    // read the settings at once. The owner is never mapped and lasts as long as the connection.
    xcb_set_selection_owner(c_, owner, atom("_XSETTINGS_S0"), XCB_CURRENT_TIME);
    sync();
}

// nullopt means that the property is absent or of another type, or that the window is gone. The
// request is for one 32-bit unit, so a longer list gives its first value.
std::optional<std::uint32_t> XSession::cardinal(xcb_window_t w, const std::string& property) {
    auto* reply =
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, atom(property), XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<std::uint32_t> value;
    if (reply && xcb_get_property_value_length(reply) == 4)
        value = *static_cast<std::uint32_t*>(xcb_get_property_value(reply));
    free(reply);
    return value;
}

// Looks at direct children of the root, bottom to top, so a client inside a window manager's frame
// is not found. Unlike waitForClientOf it goes by _NET_WM_PID, which the program has to set
// itself.
std::vector<Shown> XSession::shownBy(pid_t pid) {
    std::vector<Shown> shown;
    auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
    if (!tree) return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t w = children[i];
        // An absent pid compares unequal to any number, so windows without the property are passed
        // over.
        if (cardinal(w, "_NET_WM_PID") != static_cast<std::uint32_t>(pid) || !viewable(w)) continue;
        if (const auto g = geometryOf(w)) shown.push_back({w, *g});
    }
    free(tree);
    return shown;
}

// Keeps the order of the names, which matters for _NET_WM_WINDOW_TYPE, where earlier types are
// preferred. Names the server does not know are created by atom().
void XSession::setAtoms(xcb_window_t w, const std::string& property, const std::vector<std::string>& values) {
    std::vector<xcb_atom_t> atoms;
    for (const auto& v : values) atoms.push_back(atom(v));
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(property), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

}  // namespace quillbox::test
