#include "x_fixture.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace murmex::testing {
namespace {

using namespace std::chrono_literals;

[[noreturn]] void execChild(const std::vector<std::string>& argv, const std::string& display,
                            const std::vector<std::string>& environment, int keepFd,
                            const std::string& logFile) {
    // Whatever happens to the test, the program does not outlive it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int out = open(logFile.empty() ? "/dev/null" : logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    if (in >= 0) dup2(in, STDIN_FILENO);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) close(fd);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv,
                                                  const std::string& display,
                                                  const std::vector<std::string>& environment, int keepFd,
                                                  const std::string& logFile, std::string* error) {
    pid_t pid = fork();
    if (pid < 0) {
        if (error) *error = "fork failed";
        return nullptr;
    }
    if (pid == 0) execChild(argv, display, environment, keepFd, logFile);
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid));
}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::running() {
    if (reaped_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

void ChildProcess::stop() {
    if (reaped_) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 200 && running(); ++i) std::this_thread::sleep_for(10ms);
    if (running()) ::kill(pid_, SIGKILL);
    if (!reaped_) waitpid(pid_, nullptr, 0);
    reaped_ = true;
}

int runProgram(const std::vector<std::string>& argv, const std::string& display) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) execChild(argv, display, {}, -1, "");
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::unique_ptr<XServer> XServer::start(std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        *error = "pipe failed";
        return nullptr;
    }
    // -displayfd: Xvfb takes the first free display number and writes it to
    // the pipe once it accepts connections.
    std::unique_ptr<XServer> server(new XServer);
    server->process_ = ChildProcess::start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset",
                                            "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
                                           "", {}, fds[1], "", error);
    close(fds[1]);
    std::string number;
    bool done = false;
    while (server->process_ && !done) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) break;
        char c = 0;
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n')
            done = true;
        else
            number += c;
    }
    close(fds[0]);
    if (!done || number.empty()) {
        *error = "Xvfb did not start (the xvfb package provides it)";
        return nullptr;
    }
    server->display_ = ":" + number;
    return server;
}

XClient::XClient(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    xcb_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(xcb_)) {
        xcb_disconnect(xcb_);
        xcb_ = nullptr;
    }
}

XClient::~XClient() {
    if (dpy_) XCloseDisplay(dpy_);
    if (xcb_) xcb_disconnect(xcb_);
}

void XClient::sync() {
    XSync(dpy_, False);
}

bool XClient::ok() const {
    return dpy_ != nullptr && xcb_ != nullptr;
}

std::vector<std::uint32_t> XClient::keysyms(KeyCode key) {
    // Asked of the server itself: Xlib answers XGetKeyboardMapping from a copy
    // of the keymap that it refreshes only as it reads events.
    auto code = static_cast<xcb_keycode_t>(key);
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(xcb_, xcb_get_keyboard_mapping(xcb_, code, 1), nullptr);
    std::vector<std::uint32_t> result;
    if (!reply) return result;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    result.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
    free(reply);
    return result;
}

bool XClient::hasNoKeysym(KeyCode key) {
    for (std::uint32_t keysym : keysyms(key))
        if (keysym != NoSymbol) return false;
    return true;
}

void XClient::setKeysyms(KeyCode key, const std::vector<std::uint32_t>& keysyms) {
    std::vector<KeySym> syms(keysyms.begin(), keysyms.end());
    XChangeKeyboardMapping(dpy_, static_cast<int>(key), static_cast<int>(syms.size()), syms.data(), 1);
    sync();
}

KeyCode XClient::keycodeOf(const std::string& keysymName) {
    std::uint32_t wanted = keysymNamed(keysymName);
    for (KeyCode key = 8; key < 256; ++key) {
        std::vector<std::uint32_t> syms = keysyms(key);
        if (!syms.empty() && syms[0] == wanted) return key;
    }
    return 0;
}

std::vector<KeyCode> XClient::keysDown() {
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(xcb_, xcb_query_keymap(xcb_), nullptr);
    std::vector<KeyCode> down;
    if (!reply) return down;
    for (KeyCode key = 0; key < 256; ++key)
        if ((reply->keys[key / 8] >> (key % 8)) & 1) down.push_back(key);
    free(reply);
    return down;
}

void XClient::press(KeyCode key) {
    XTestFakeKeyEvent(dpy_, key, True, CurrentTime);
    sync();
}

void XClient::release(KeyCode key) {
    XTestFakeKeyEvent(dpy_, key, False, CurrentTime);
    sync();
}

void XClient::grabKeyboard() {
    XGrabKeyboard(dpy_, DefaultRootWindow(dpy_), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    sync();
}

void XClient::ungrabKeyboard() {
    XUngrabKeyboard(dpy_, CurrentTime);
    sync();
}

void XClient::grabServer() {
    XGrabServer(dpy_);
    sync();
}

void XClient::ungrabServer() {
    XUngrabServer(dpy_);
    sync();
}

void XClient::lockGroup(int group) {
    XkbLockGroup(dpy_, XkbUseCoreKbd, static_cast<unsigned>(group));
    sync();
}

int XClient::group() {
    XkbStateRec state{};
    XkbGetState(dpy_, XkbUseCoreKbd, &state);
    return state.group;
}

bool XClient::focusWindowOfClass(const std::string& windowClass) {
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = DefaultRootWindow(dpy_);
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(dpy_, root, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes{};
                XClassHint hint{};
                if (!XGetWindowAttributes(dpy_, children[i], &attributes) ||
                    attributes.map_state != IsViewable)
                    continue;
                if (XGetClassHint(dpy_, children[i], &hint)) {
                    if (hint.res_class && windowClass == hint.res_class) found = children[i];
                    XFree(hint.res_name);
                    XFree(hint.res_class);
                }
            }
            if (children) XFree(children);
        }
        if (found) {
            XSetInputFocus(dpy_, found, RevertToPointerRoot, CurrentTime);
            sync();
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(dpy_, &focus, &revert);
            if (focus == found) return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::uint64_t XClient::createWindow(const std::string& instance, const std::string& windowClass,
                                    std::uint64_t parent) {
    const Window window =
        XCreateSimpleWindow(dpy_, parent ? parent : DefaultRootWindow(dpy_), 0, 0, 50, 50, 0, 0, 0);
    if (!instance.empty()) {
        XClassHint hint{const_cast<char*>(instance.c_str()), const_cast<char*>(windowClass.c_str())};
        XSetClassHint(dpy_, window, &hint);
    }
    XMapWindow(dpy_, window);
    sync();
    return window;
}

std::uint64_t XClient::createOverrideRedirectWindow(int x, int y) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window = XCreateWindow(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(dpy_, window);
    sync();
    return window;
}

void XClient::destroyWindow(std::uint64_t window) {
    XDestroyWindow(dpy_, window);
    sync();
}

std::uint64_t XClient::rootWindow() {
    return DefaultRootWindow(dpy_);
}

void XClient::setFocus(std::uint64_t window) {
    XSetInputFocus(dpy_, window, RevertToNone, CurrentTime);
    sync();
}

void XClient::setFocusNone() {
    setFocus(None);
}

void XClient::setFocusPointerRoot() {
    setFocus(PointerRoot);
}

void XClient::watchFocus(std::uint64_t window) {
    XSelectInput(dpy_, window, FocusChangeMask);
    sync();
}

int XClient::focusEventsSeen() {
    sync();
    int seen = 0;
    while (XPending(dpy_) > 0) {
        XEvent event;
        XNextEvent(dpy_, &event);
        if (event.type == FocusIn || event.type == FocusOut) ++seen;
    }
    return seen;
}

std::uint32_t keysymNamed(const std::string& name) {
    return static_cast<std::uint32_t>(XStringToKeysym(name.c_str()));
}

namespace {

struct SharedServer {
    std::unique_ptr<XServer> server;
    std::string error;
    bool tried = false;
};

SharedServer& sharedServer() {
    static SharedServer shared;
    if (!shared.tried) {
        shared.tried = true;
        shared.server = XServer::start(&shared.error);
    }
    return shared;
}

}  // namespace

void XServerTest::SetUp() {
    SharedServer& shared = sharedServer();
    ASSERT_TRUE(shared.server) << shared.error;
    checker_ = std::make_unique<XClient>(display());
    ASSERT_TRUE(checker_->ok());
}

const std::string& XServerTest::display() {
    return sharedServer().server->display();
}

void XServerTest::setLayout(const std::vector<std::string>& arguments) {
    layoutChanged_ = true;
    std::vector<std::string> command{"setxkbmap", "-display", display()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ASSERT_EQ(runProgram(command, ""), 0) << "setxkbmap " << ::testing::PrintToString(arguments);
}

void XServerTest::TearDown() {
    if (layoutChanged_) {
        EXPECT_EQ(runProgram({"setxkbmap", "-display", display(), "-layout", "us", "-option", ""}, ""), 0);
    }
}

}  // namespace murmex::testing
