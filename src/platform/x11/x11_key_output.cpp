#include "platform/x11/x11_key_output.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "core/log.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_key_returns.h"
#include "platform/x11/x11_layout.h"

namespace murmex {
namespace {

bool isHeldModifier(KeySym keysym) {
    switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
    case XK_Control_L:
    case XK_Control_R:
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return true;
    default: return false;
    }
}

}  // namespace

std::optional<std::string> x11DisplayProblem() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return std::string("there is no X display to show the window on (DISPLAY is not set)");
    // Only whether a server answers: the back ends check its extensions later.
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return std::string("cannot open X display \"") + name + "\"";
    XCloseDisplay(dpy);
    return std::nullopt;
}

namespace {

// A layout that many messages share: the keymap and the group it was read
// for stay the same between most messages, and reading it costs more than
// the typing of a short message.
class SharedLayout final : public KeyboardLayout {
public:
    explicit SharedLayout(std::shared_ptr<const KeyboardLayout> layout) : layout_(std::move(layout)) {}
    KeyMapping mapChar(char32_t ch) const override { return layout_->mapChar(ch); }
    KeyMapping mapKey(NamedKey key) const override { return layout_->mapKey(key); }
    KeyCode modifierKey(Modifier m) const override { return layout_->modifierKey(m); }
    std::vector<KeyCode> altGrKeys() const override { return layout_->altGrKeys(); }
    std::vector<KeyCode> spareKeys() const override { return layout_->spareKeys(); }

private:
    std::shared_ptr<const KeyboardLayout> layout_;
};

// What a key types: its keysyms at every group and level, and the modifier
// it is.
std::vector<KeySym> keyContent(const XkbDescRec& xkb, KeyCode key) {
    XkbDescPtr desc = const_cast<XkbDescPtr>(&xkb);
    std::vector<KeySym> content;
    const int groups = XkbKeyNumGroups(desc, key);
    content.push_back(static_cast<KeySym>(groups));
    for (int group = 0; group < groups; ++group) {
        const int width = XkbKeyGroupWidth(desc, key, group);
        content.push_back(static_cast<KeySym>(width));
        for (int level = 0; level < width; ++level)
            content.push_back(XkbKeySymEntry(desc, key, level, group));
    }
    content.push_back(xkb.map && xkb.map->modmap ? xkb.map->modmap[key] : 0);
    return content;
}

}  // namespace

// What the server has told of the keyboard: its keymap, and its group and
// locked modifiers, followed through XKB's state news from the moment they
// were read. Each is read again only once the server tells of a change.
struct X11KeyOutput::KeyboardNews {
    x11::Keymap xkb;
    bool stateKnown = false;
    int group = 0;
    unsigned lockedMods = 0;
    unsigned long stateSerial = 0;                 // state news older than the reading are left out
    std::shared_ptr<const KeyboardLayout> layout;  // of xkb for layoutGroup
    int layoutGroup = 0;
    // What each key typed when the layout was read (from the lowest keycode
    // on), and the keys others have changed a little since.
    std::vector<std::vector<KeySym>> layoutKeys;
    std::set<KeyCode> nudgedByOthers;
    // The last round trip: the number of the request after it, and its time.
    unsigned long afterRoundTrip = 0;
    std::chrono::steady_clock::time_point roundTripAt;
};

constexpr std::chrono::milliseconds kRoundTripServes{10};
// How long keys that the desktop passes on may take to come back from it.
constexpr std::int64_t kReturnWaitMs = 500;
// How long the server is waited for at most when it falls behind.
constexpr std::int64_t kBehindAtMostMs = 1000;

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<X11KeyOutput> X11KeyOutput::open(const char* display, std::string* error) {
    auto connection = x11::Connection::open(display, true, error);
    if (!connection) return nullptr;
    // Told of every change of the keymap, and of the group and the locked
    // modifiers (not of Shift and the others going up and down as we type).
    Display* dpy = connection->display();
    const unsigned events = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
    XkbSelectEvents(dpy, XkbUseCoreKbd, events, events);
    const unsigned long state = XkbGroupStateMask | XkbModifierLockMask;
    XkbSelectEventDetails(dpy, XkbUseCoreKbd, XkbStateNotify, XkbAllStateComponentsMask, state);
    // Only Xwayland hands XTest keys to anyone else (the Wayland desktop).
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    const bool xwayland = XQueryExtension(dpy, "XWAYLAND", &opcode, &eventBase, &errorBase);
    std::unique_ptr<X11KeyOutput> output(new X11KeyOutput(std::move(connection)));
    output->markWindow_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -1, -1, 1, 1, 0, 0, 0);
    XSelectInput(dpy, output->markWindow_, PropertyChangeMask);
    output->markAtom_ = XInternAtom(dpy, "_MURMEX_PRO_PLAYED", False);
    if (xwayland) {
        output->returns_ = x11::KeyReturns::listen(*output->connection_);
        output->probeKey_ = static_cast<KeyCode>(XKeysymToKeycode(dpy, XK_Shift_L));
    }
    return output;
}

X11KeyOutput::X11KeyOutput(std::unique_ptr<x11::Connection> connection)
    : connection_(std::move(connection)), news_(std::make_unique<KeyboardNews>()) {}

bool X11KeyOutput::catchUp(bool roundTrip) {
    if (connection_->broken()) return false;
    Display* dpy = connection_->display();
    KeyboardNews& news = *news_;
    // After a round trip every change made so far, by anyone, has been told.
    // The one that read the keys down for this message serves, when nothing
    // has been sent since and it came back a moment ago.
    const auto now = std::chrono::steady_clock::now();
    const bool served = NextRequest(dpy) == news.afterRoundTrip && now - news.roundTripAt < kRoundTripServes;
    if (!roundTrip || !served) {
        if (roundTrip) XSync(dpy, False);
        news.afterRoundTrip = NextRequest(dpy);
        news.roundTripAt = now;
    }
    while (XEventsQueued(dpy, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        takeIn(event);
    }
    if (!news.xkb) {
        news.xkb = x11::fetchKeymap(*connection_, XkbModifierMapMask);
        news.layout.reset();
    }
    if (!news.stateKnown && !connection_->broken()) {
        news.stateSerial = NextRequest(dpy);
        XkbStateRec state{};
        if (XkbGetState(dpy, XkbUseCoreKbd, &state) == Success) {
            news.stateKnown = true;
            news.group = state.group;
            news.lockedMods = state.locked_mods;
        }
    }
    return news.xkb && news.stateKnown && !connection_->broken();
}

X11KeyOutput::~X11KeyOutput() {
    for (const Step& step : held_.releases()) send(step);
    std::vector<KeyCode> bound;
    for (const auto& [key, pair] : bound_) bound.push_back(key);
    for (KeyCode key : bound) send({Step::Kind::Unbind, key, 0, 0});
    sync();
    // Keys the desktop still holds are given back all the same.
    for (KeyCode key : heldBack_) pendingMap_[key] = {0, 0};
    heldBack_.clear();
    sync();
}

bool X11KeyOutput::sync() {
    changeMapping();
    if (connection_->broken()) return false;
    XSync(connection_->display(), False);
    if (returns_ && !returns_->allReleased()) {
        if (!waitFor(kReturnWaitMs, [this] { return returns_->allReleased(); })) probe_.keysHeld();
        changeMapping();
        XFlush(connection_->display());
    }
    return !connection_->broken();
}

KeyPath X11KeyOutput::keyPath(PathQuery query) {
    if (!returns_ || probeKey_ == 0 || connection_->broken()) return KeyPath::Open;
    Display* dpy = connection_->display();
    takeInQueued();
    takeAnswer();
    if (query == PathQuery::FindAfresh) probe_.startOver(nowMs());
    // Keys of the last message that have not come back: the desktop holds
    // them (the user stopped the sharing), and asks again.
    if (returns_->releaseOutLongerThan(kReturnWaitMs, nowMs())) probe_.keysHeld();
    // A second probe tells a refusal from a server that was only slow.
    for (int probes = 0; query != PathQuery::Known && probes < 2 && !connection_->broken(); ++probes) {
        if (probe_.wantsProbe()) {
            // Not while the user holds a key: the probe's Shift would change it.
            const std::vector<bool> down = connection_->keysDown();
            if (std::find(down.begin(), down.end(), true) != down.end()) return KeyPath::Checking;
            returns_->expect(probeKey_);
            XTestFakeKeyEvent(dpy, probeKey_, True, 0);
            XTestFakeKeyEvent(dpy, probeKey_, False, 0);
            probe_.probeSent(nowMs());
        }
        if (const std::int64_t wait = probe_.answerWaitMs(nowMs()); wait > 0) {
            waitFor(wait, [this] { return returns_->answer().has_value(); });
            takeAnswer();
        }
        if (!probe_.wantsProbe()) break;
    }
    const KeyPath path = probe_.path(nowMs());
    if (path != saidPath_) {
        saidPath_ = path;
        switch (path) {
        case KeyPath::Open: logDebug(LogArea::Keys, "keys reach the windows"); break;
        case KeyPath::Checking: break;
        case KeyPath::AwaitingConsent:
            logDebug(LogArea::Keys, "the desktop holds the keys until the user allows them");
            break;
        case KeyPath::Refused:
            logDebug(LogArea::Keys, "the user refused the desktop's question; it asks again");
            break;
        }
    }
    return path;
}

void X11KeyOutput::takeAnswer() {
    if (const std::optional<KeyPathProbe::Via> via = returns_->answer()) {
        logDebug(LogArea::Keys, "the probe key came back from \"" + returns_->answerDevice() + "\"");
        probe_.answered(*via, nowMs());
        returns_->settle();
    }
}

void X11KeyOutput::takeInQueued() {
    if (connection_->broken()) return;
    Display* dpy = connection_->display();
    while (XEventsQueued(dpy, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        takeIn(event);
    }
}

template <typename Done>
bool X11KeyOutput::waitFor(std::int64_t ms, Done done) {
    Display* dpy = connection_->display();
    const std::int64_t until = nowMs() + ms;
    XFlush(dpy);
    for (;;) {
        takeInQueued();
        if (done()) return true;
        const std::int64_t left = until - nowMs();
        if (connection_->broken() || left <= 0) return false;
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
}

void X11KeyOutput::giveBackReleased() {
    for (auto it = heldBack_.begin(); it != heldBack_.end();) {
        if (returns_->released(*it)) {
            pendingMap_[*it] = {0, 0};
            it = heldBack_.erase(it);
        } else {
            ++it;
        }
    }
}

std::unique_ptr<KeyboardLayout> X11KeyOutput::readLayout() {
    if (!catchUp(true)) return x11::emptyLayout();
    KeyboardNews& news = *news_;
    layoutChanged_ = false;
    layoutInDoubt_ = false;
    // Keys bound since are ours again: what others did to them is in the new reading.
    if (bound_.empty()) keymapChangedByOthers_ = false;
    if (!news.layout || news.layoutGroup != news.group) {
        const XkbDescRec& xkb = *news.xkb;
        news.layout = x11::layoutFromKeymap(xkb, news.group);
        news.layoutGroup = news.group;
        news.layoutKeys.clear();
        for (int key = xkb.min_key_code; key <= xkb.max_key_code; ++key)
            news.layoutKeys.push_back(keyContent(xkb, static_cast<KeyCode>(key)));
        news.nudgedByOthers.clear();
    }
    return std::make_unique<SharedLayout>(news.layout);
}

LiveKeyboard X11KeyOutput::liveState() {
    LiveKeyboard live;
    if (connection_->broken()) return live;
    // A round trip of its own: the news before its answer is in already.
    std::vector<bool> down = connection_->keysDown();
    if (!catchUp(false)) return live;
    live.capsLock = (news_->lockedMods & LockMask) != 0;
    XkbDescRec* xkb = news_->xkb.get();
    for (KeyCode key = xkb->min_key_code; key <= xkb->max_key_code; ++key) {
        if (!down[key]) continue;
        int groups = XkbKeyNumGroups(xkb, key);
        for (int group = 0; group < groups; ++group)
            if (isHeldModifier(x11::keysymAt(*xkb, key, group, 0))) {
                live.heldModifiers.push_back(key);
                break;
            }
    }
    return live;
}

bool X11KeyOutput::keepsPauseBetween(const Step& before, const Step& after) const {
    // The delay counts from the server's time of the last input event, which
    // only a key event just before makes sure of.
    auto isKeyEvent = [](const Step& s) { return s.kind == Step::Kind::Down || s.kind == Step::Kind::Up; };
    return isKeyEvent(before) && isKeyEvent(after);
}

bool X11KeyOutput::send(const Step& step) {
    if (!sendUnflushed(step, 0)) return false;
    // A keymap change waits for the ones sent with it.
    if (step.kind != Step::Kind::Bind && step.kind != Step::Kind::Unbind) XFlush(connection_->display());
    return !connection_->broken();
}

bool X11KeyOutput::sendAfter(const Step& step, int pauseMs) {
    if (step.kind != Step::Kind::Down && step.kind != Step::Kind::Up) return false;
    // Left in Xlib's buffer: the steps of a message go out together on flush().
    return sendUnflushed(step, pauseMs > 0 ? pauseMs : 0);
}

void X11KeyOutput::flush() {
    changeMapping();
    if (connection_->broken()) return;
    Display* dpy = connection_->display();
    if (keysSinceMark_) {
        // XTest holds back every request after a key event until the event's
        // delay is over, so the server carries this out once it has played
        // them all.
        keysSinceMark_ = false;
        const long mark = 1;
        XChangeProperty(dpy, markWindow_, markAtom_, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&mark), 1);
        marksOut_.push_back(nowMs());
        if (marksOut_.size() > 64) marksOut_.pop_front();
    }
    XFlush(dpy);
}

bool X11KeyOutput::behind() {
    if (marksOut_.size() <= 1) return false;
    takeInQueued();
    return marksOut_.size() > 1 && nowMs() - marksOut_.front() < kBehindAtMostMs && !connection_->broken();
}

bool X11KeyOutput::sendUnflushed(const Step& step, int delayMs) {
    if (connection_->broken()) return false;
    Display* dpy = connection_->display();
    switch (step.kind) {
    case Step::Kind::Wait: return true;
    case Step::Kind::UnicodeDown:
    case Step::Kind::UnicodeUp: return false;
    case Step::Kind::Down:
    case Step::Kind::Up: {
        if (!connection_->isKeyCode(step.key)) return false;
        changeMapping();
        bool press = step.kind == Step::Kind::Down;
        if (!XTestFakeKeyEvent(dpy, step.key, press ? True : False, static_cast<unsigned long>(delayMs)))
            return false;
        held_.takeIn(step);
        keysSinceMark_ = true;
        if (returns_) returns_->sent(step.key, press, nowMs());
        break;
    }
    case Step::Kind::Bind: {
        if (!connection_->isKeyCode(step.key)) return false;
        // Kept until the next key event, flush() or sync(): the keys bound
        // together go to the server together.
        const Pair pair{step.symbol, step.shiftedSymbol ? step.shiftedSymbol : step.symbol};
        pendingMap_[step.key] = pair;
        bound_[step.key] = pair;
        heldBack_.erase(step.key);
        ours_.insert(step.key);
        return true;
    }
    case Step::Kind::Unbind: {
        if (!connection_->isKeyCode(step.key)) return false;
        auto it = bound_.find(step.key);
        if (it == bound_.end()) return true;
        if (returns_ && !returns_->released(step.key)) {
            // Its release has yet to come back: the desktop may hold it, and
            // the key press before it, which would then type nothing.
            heldBack_.insert(step.key);
            bound_.erase(it);
            return true;
        }
        // A keymap that someone else has loaded since has the key as it
        // wants it: only a key still bound as we bound it is given back.
        if (keymapChangedByOthers_ && !stillBound(step.key, it->second)) {
            bound_.erase(it);
            return !connection_->broken();
        }
        pendingMap_[step.key] = {0, 0};
        bound_.erase(it);
        return true;
    }
    }
    return !connection_->broken();
}

bool X11KeyOutput::stillBound(KeyCode key, const Pair& pair) {
    changeMapping();
    if (connection_->broken()) return false;
    int perKey = 0;
    KeySym* syms = XGetKeyboardMapping(connection_->display(), static_cast<::KeyCode>(key), 1, &perKey);
    if (!syms) return false;
    const bool same = perKey >= 2 && syms[0] == pair.first && syms[1] == pair.second;
    XFree(syms);
    return same;
}

void X11KeyOutput::takeIn(XEvent& event) {
    if (event.type == PropertyNotify && event.xproperty.window == markWindow_) {
        if (!marksOut_.empty()) marksOut_.pop_front();
        return;
    }
    if (returns_ && returns_->takeIn(event)) return;
    KeyboardNews& news = *news_;
    // Whether the keys from `first` on, `count` of them, are all keys that we
    // bind: then the change is (most likely) one of ours.
    auto ours = [&](unsigned first, unsigned count) {
        for (unsigned key = first; key < first + count; ++key)
            if (!ours_.contains(key)) return false;
        return true;
    };
    // A new layout changes the keys all over the keyboard. A change of a few
    // keys is not taken for one: X servers make such changes of their own
    // (Xwayland, as its keyboards take turns), and they come and go.
    auto wide = [&](unsigned count) {
        return count > (connection_->maxKeyCode() - connection_->minKeyCode() + 1) / 2;
    };
    auto nudged = [&](unsigned first, unsigned count) {
        for (unsigned key = first; key < first + count; ++key) news.nudgedByOthers.insert(key);
    };
    if (event.type == MappingNotify) {
        news.xkb.reset();
        const XMappingEvent& m = event.xmapping;
        const auto first = static_cast<unsigned>(m.first_keycode), count = static_cast<unsigned>(m.count);
        if (m.request == MappingKeyboard && !ours(first, count)) {
            if (!wide(count)) nudged(first, count);
            foreignKeymap(wide(count));
        }
        return;
    }
    if (event.type != connection_->xkbEventType()) return;
    const auto& xkbEvent = reinterpret_cast<const XkbEvent&>(event);
    switch (xkbEvent.any.xkb_type) {
    case XkbStateNotify:
        if (xkbEvent.state.serial >= news.stateSerial) {
            news.group = xkbEvent.state.group;
            news.lockedMods = xkbEvent.state.locked_mods;
            // We never change the group.
            if (news.layout && news.group != news.layoutGroup) layoutChanged_ = true;
        }
        break;
    case XkbMapNotify: {
        news.xkb.reset();
        const XkbMapNotifyEvent& m = xkbEvent.map;
        if (!ours(m.first_key_sym, m.num_key_syms) || !ours(m.first_key_act, m.num_key_acts) ||
            !ours(m.first_key_behavior, m.num_key_behaviors) ||
            !ours(m.first_key_explicit, m.num_key_explicit) || !ours(m.first_modmap_key, m.num_modmap_keys) ||
            !ours(m.first_vmodmap_key, m.num_vmodmap_keys) || m.num_types > 0) {
            const bool newLayout = m.num_types > 0 || wide(m.num_key_syms);
            if (!newLayout) {
                nudged(m.first_key_sym, m.num_key_syms);
                nudged(m.first_modmap_key, m.num_modmap_keys);
            }
            foreignKeymap(newLayout);
        }
        break;
    }
    default:  // a new keyboard, or a new keymap loaded whole
        news.xkb.reset();
        foreignKeymap(true);
        break;
    }
}

void X11KeyOutput::foreignKeymap(bool newLayout) {
    // The news alone does not tell a new layout from the same keymap copied
    // anew: an X server copies the keymap of the keyboard that types to the
    // core keyboard whenever another one takes its turn (XTest's after the
    // user's own), and says so as of a new keyboard. What the keys hold tells.
    if (newLayout && news_->layout) layoutInDoubt_ = true;
    keymapChangedByOthers_ = true;
}

bool X11KeyOutput::sameLayout(const XkbDescRec& xkb) const {
    const KeyboardNews& news = *news_;
    if (xkb.max_key_code < xkb.min_key_code ||
        news.layoutKeys.size() != static_cast<std::size_t>(xkb.max_key_code - xkb.min_key_code + 1))
        return false;
    for (int key = xkb.min_key_code; key <= xkb.max_key_code; ++key) {
        const auto code = static_cast<KeyCode>(key);
        if (auto it = bound_.find(code); it != bound_.end()) {
            // A spare key still to be pressed must type what we bound it to.
            if (x11::keysymAt(xkb, code, 0, 0) != it->second.first ||
                x11::keysymAt(xkb, code, 0, 1) != it->second.second)
                return false;
        } else if (!ours_.contains(code) && !news.nudgedByOthers.contains(code) &&
                   keyContent(xkb, code) !=
                       news.layoutKeys[static_cast<std::size_t>(key - xkb.min_key_code)]) {
            return false;
        }
    }
    return true;
}

bool X11KeyOutput::layoutChanged() {
    if (connection_->broken()) return false;
    takeInQueued();
    if (layoutInDoubt_ && !layoutChanged_) {
        layoutInDoubt_ = false;
        changeMapping();  // our own bindings are in what is read
        x11::Keymap now = x11::fetchKeymap(*connection_, XkbModifierMapMask);
        if (connection_->broken()) return false;
        if (!now || !sameLayout(*now)) layoutChanged_ = true;
        takeInQueued();
    }
    return layoutChanged_;
}

void X11KeyOutput::changeMapping() {
    if (returns_) giveBackReleased();
    if (pendingMap_.empty() || connection_->broken()) return;
    Display* dpy = connection_->display();
    // One request for each run of neighbouring keycodes: the spare keys lie
    // side by side, so most messages make one change of the keymap.
    auto it = pendingMap_.begin();
    while (it != pendingMap_.end()) {
        const KeyCode first = it->first;
        std::vector<KeySym> keysyms;
        KeyCode next = first;
        for (; it != pendingMap_.end() && it->first == next; ++it, ++next) {
            // A character's two cases, or one keysym at both levels, so
            // that a held Shift still types it.
            keysyms.push_back(static_cast<KeySym>(it->second.first));
            keysyms.push_back(static_cast<KeySym>(it->second.second));
        }
        XChangeKeyboardMapping(dpy, static_cast<int>(first), 2, keysyms.data(),
                               static_cast<int>(next - first));
    }
    pendingMap_.clear();
}

}  // namespace murmex
