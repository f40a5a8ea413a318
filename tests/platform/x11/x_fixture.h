// A private X server for the X11 tests, and the tools they check it with: a
// connection of their own to read what the server holds, and the command-line
// X clients (xdotool, setxkbmap, xterm) run against the private server.
// Nothing here includes Xlib, so the tests stay clear of its macros.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/keys.h"

struct _XDisplay;  // Xlib's Display
struct xcb_connection_t;

namespace murmex::testing {

// A program running in the background; killed when this goes away.
class ChildProcess {
public:
    // Starts `argv` with DISPLAY set to `display` (none when empty) and the extra
    // environment entries ("NAME=value"); output goes to `logFile` (or nowhere).
    // `keepFd` stays open in the child. nullptr and the reason in `error` on failure.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv,
                                               const std::string& display,
                                               const std::vector<std::string>& environment, int keepFd,
                                               const std::string& logFile, std::string* error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Ends the program (SIGTERM, then SIGKILL) and reaps it.
    void stop();

private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    pid_t pid_;
    bool reaped_ = false;
};

// Runs a program to its end; its exit status, or -1 when it could not run.
int runProgram(const std::vector<std::string>& argv, const std::string& display);

// An Xvfb of our own on a free display number, ready for connections.
class XServer {
public:
    static std::unique_ptr<XServer> start(std::string* error);
    const std::string& display() const { return display_; }
    // Kills the server at once, as a crash would.
    void kill() { process_->stop(); }

private:
    XServer() = default;
    std::unique_ptr<ChildProcess> process_;
    std::string display_;
};

// A client connection for checking what the server holds and for acting as
// another program would.
class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const;
    // The server's core keyboard mapping of a key, NoSymbol entries included.
    std::vector<std::uint32_t> keysyms(KeyCode key);
    bool hasNoKeysym(KeyCode key);
    void setKeysyms(KeyCode key, const std::vector<std::uint32_t>& keysyms);
    // The first keycode with a keysym, by its name ("F12", "Shift_L"), at its
    // first level; 0 for none.
    KeyCode keycodeOf(const std::string& keysymName);
    std::vector<KeyCode> keysDown();
    // XTest key events from this connection.
    void press(KeyCode key);
    void release(KeyCode key);
    // Takes the whole keyboard for this connection, as a full-screen game may.
    void grabKeyboard();
    void ungrabKeyboard();
    // Holds every other client's requests back, as a server that falls behind does.
    void grabServer();
    void ungrabServer();
    void lockGroup(int group);
    int group();
    // Waits for a mapped top-level window of the given WM_CLASS class and gives it
    // the keyboard focus; false when none shows up.
    bool focusWindowOfClass(const std::string& windowClass);

    // Windows of this client, as another program's: a mapped window inside
    // `parent` (0: the root window) with a WM_CLASS of instance and class,
    // none when `instance` is empty.
    // A mapped override-redirect window of 1x1 at (x, y), naming no program.
    std::uint64_t createOverrideRedirectWindow(int x, int y);
    std::uint64_t createWindow(const std::string& instance, const std::string& windowClass,
                               std::uint64_t parent = 0);
    void destroyWindow(std::uint64_t window);
    std::uint64_t rootWindow();
    // Puts the input focus on a window, or on None or PointerRoot.
    void setFocus(std::uint64_t window);
    void setFocusNone();
    void setFocusPointerRoot();
    // Counts the FocusIn and FocusOut events that reach a window from now on.
    void watchFocus(std::uint64_t window);
    int focusEventsSeen();

private:
    void sync();
    _XDisplay* dpy_ = nullptr;
    xcb_connection_t* xcb_ = nullptr;
};

// The keysym of a name, e.g. "EuroSign" (XStringToKeysym).
std::uint32_t keysymNamed(const std::string& name);

// Tests that run against this process's private X server, started on first use,
// each with a checking connection of its own.
class XServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    static const std::string& display();
    // Switches the server to another keymap with setxkbmap (its arguments, e.g.
    // {"de"}); the plain US layout comes back after the test.
    void setLayout(const std::vector<std::string>& arguments);
    void TearDown() override;

    std::unique_ptr<XClient> checker_;

private:
    bool layoutChanged_ = false;
};

}  // namespace murmex::testing
