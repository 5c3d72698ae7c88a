// A private X server for one end-to-end test: Xvfb on a free display, a window manager,
// helper programs, and a few direct xcb look-ups. Only processes started here are ended,
// each by its pid.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillbox::test {

using namespace std::chrono_literals;

// The window managers the end-to-end tests that depend on one run under: openbox and
// jwm, or the one QUILLBOX_E2E_WM names ("fluxbox", "xfwm4", "xfwm4-compositing") when
// trying another by hand.
std::vector<std::string> windowManagers();
// A window manager's name as a test name: letters and digits only.
std::string testNameOf(const std::string& windowManager);

class Process {
public:
    Process() = default;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    ~Process();

    // Starts argv[0] from PATH with the given environment; optionally with pipes.
    static Process spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool pipes);

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] bool running();
    void send(const std::string& line);
    // The next line of its output, waiting at most `timeout`.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL when it has not ended within a second.
    void stop();
    // Waits for the exit status, at most `timeout`.
    std::optional<int> wait(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool reaped_ = false;
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};

// A viewable top-level window and where it stands, in root pixels.
struct Shown {
    xcb_window_t window = XCB_NONE;
    Geometry geometry;
};

class XSession {
public:
    XSession() = default;
    XSession(const XSession&) = delete;
    ~XSession();

    // The screen's size in pixels for the next start; 1280 × 800 unless told.
    void setScreenSize(int width, int height);
    // Starts the next server without the named extension ("MIT-SHM").
    void disableExtension(const std::string& name) { serverArgs_.insert(serverArgs_.end(), {"-extension", name}); }
    // Starts Xvfb and, unless told otherwise, openbox; false on failure.
    bool start(bool windowManager = true);
    // The same with the named window manager ("openbox", "jwm"); none when empty.
    bool start(const std::string& windowManager);
    bool start(const char* windowManager) { return start(std::string(windowManager)); }
    [[nodiscard]] const std::string& display() const { return display_; }
    [[nodiscard]] xcb_connection_t* connection() const { return c_; }
    [[nodiscard]] xcb_window_t root() const { return root_; }
    [[nodiscard]] const std::vector<std::string>& environment() const { return env_; }
    [[nodiscard]] std::string diagnostics() const;

    Process spawn(const std::vector<std::string>& argv, bool pipes = false);
    // Runs a helper (xdotool, wmctrl) to its end; its exit status, or nothing on timeout.
    std::optional<int> run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = 5s);

    xcb_atom_t atom(const std::string& name);
    std::vector<xcb_window_t> clientList();
    // The managed client window of a process, waiting for the window manager to map it.
    std::optional<xcb_window_t> waitForClientOf(pid_t pid, std::chrono::milliseconds timeout = 10s);
    std::optional<xcb_window_t> waitForManaged(xcb_window_t window, std::chrono::milliseconds timeout = 5s);
    // The outermost ancestor below the root (the window manager's frame), in root pixels.
    std::optional<Geometry> frameOf(xcb_window_t window);
    std::optional<Geometry> geometryOf(xcb_window_t window);
    bool viewable(xcb_window_t window);
    bool boundingShaped(xcb_window_t window);

    // One pixel of the screen as 0xRRGGBB.
    std::optional<std::uint32_t> pixel(int x, int y);
    // A solid root background, also published for compositors.
    void setBackground(std::uint32_t rgb);

    // A plain window of this connection, mapped.
    xcb_window_t createWindow(Geometry g, bool overrideRedirect, std::uint32_t eventMask = 0, bool map = true);
    void map(xcb_window_t w);
    void sync();
    void setCardinal(xcb_window_t w, const std::string& property, std::uint32_t value);
    // The root's resource database, as xrdb writes it ("Xft.dpi:\t192\n").
    void setResources(const std::string& text);
    // Becomes the XSETTINGS owner of screen 0 with these integer settings.
    void ownXSettings(const std::vector<std::pair<std::string, std::int32_t>>& integers);
    // A single CARDINAL property of a window, when it has exactly one.
    std::optional<std::uint32_t> cardinal(xcb_window_t w, const std::string& property);
    // The viewable top-level windows whose _NET_WM_PID is pid, bottom to top.
    std::vector<Shown> shownBy(pid_t pid);
    void setAtoms(xcb_window_t w, const std::string& property, const std::vector<std::string>& values);

    static bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s);

private:
    std::string display_;
    std::string screenSize_ = "1280x800";
    std::vector<std::string> serverArgs_;
    std::string home_;
    std::vector<std::string> env_;
    Process server_;
    Process wm_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    std::vector<Process> helpers_;
};

}  // namespace quillbox::test
