// What a stream of key steps holds at one moment: the keys down, the
// characters down that went out as themselves (Unicode steps) and the spare
// keys bound. Told each step as it goes out, it gives the steps that let go
// of all of it. The player, the planner and the platforms' outputs each keep
// one.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/keys.h"

namespace murmex {

class HeldKeys {
public:
    // Takes in a step that went out. False when it does not fit what is held:
    // a key or character pressed that is down already, one released that is
    // not down, a spare key given back that is not bound; then nothing
    // changes. A spare key bound anew stays bound; a Wait changes nothing.
    bool takeIn(const Step& step) {
        switch (step.kind) {
        case Step::Kind::Down: return down_.insert(step.key);
        case Step::Kind::Up: return down_.erase(step.key);
        case Step::Kind::Bind: bound_.insert(step.key); return true;
        case Step::Kind::Unbind: return bound_.erase(step.key);
        case Step::Kind::UnicodeDown: return unicodeDown_.insert(step.symbol);
        case Step::Kind::UnicodeUp: return unicodeDown_.erase(step.symbol);
        case Step::Kind::Wait: return true;
        }
        return true;
    }

    bool isDown(KeyCode key) const { return down_.contains(key); }
    bool isUnicodeDown(std::uint32_t unit) const { return unicodeDown_.contains(unit); }
    bool isBound(KeyCode key) const { return bound_.contains(key); }
    bool anyBound() const { return !bound_.empty(); }
    // Nothing down and nothing bound.
    bool empty() const { return down_.empty() && unicodeDown_.empty() && bound_.empty(); }

    // In order of their codes.
    std::vector<KeyCode> keysDown() const { return down_.sorted(); }
    std::vector<KeyCode> keysBound() const { return bound_.sorted(); }

    // The steps that let go of every character and then every key held, in
    // order of their codes, each with `pauseMs` after it.
    std::vector<Step> releases(int pauseMs = 0) const;
    // The steps that give back every spare key bound, in order of their codes.
    std::vector<Step> giveBacks() const;

    // Forgets everything: it has been let go of, or the keys are gone.
    void clear() { *this = HeldKeys(); }

private:
    // A handful of keys at most: a flat list searched from end to end beats a
    // tree, and the first sixteen take no heap memory at all (a message
    // presses thousands of keys, and a tree allocates for each).
    template <typename T>
    class FewKeys {
    public:
        bool contains(T key) const { return find(key) != kNone; }
        bool insert(T key) {
            if (contains(key)) return false;
            if (size_ < kInline)
                inline_[size_] = key;
            else
                more_.push_back(key);
            ++size_;
            return true;
        }
        // Takes the key out; false when it was not there.
        bool erase(T key) {
            const std::size_t at = find(key);
            if (at == kNone) return false;
            slot(at) = slot(size_ - 1);
            if (size_ > kInline) more_.pop_back();
            --size_;
            return true;
        }
        bool empty() const { return size_ == 0; }
        std::vector<T> sorted() const {
            std::vector<T> all;
            all.reserve(size_);
            for (std::size_t i = 0; i < size_; ++i) all.push_back(slot(i));
            std::sort(all.begin(), all.end());
            return all;
        }

    private:
        static constexpr std::size_t kInline = 16;
        static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

        T& slot(std::size_t i) { return i < kInline ? inline_[i] : more_[i - kInline]; }
        const T& slot(std::size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
        std::size_t find(T key) const {
            const auto inlineEnd = inline_.begin() + static_cast<std::ptrdiff_t>(std::min(size_, kInline));
            const auto inInline = std::find(inline_.begin(), inlineEnd, key);
            if (inInline != inlineEnd) return static_cast<std::size_t>(inInline - inline_.begin());
            const auto inMore = std::find(more_.begin(), more_.end(), key);
            return inMore != more_.end() ? kInline + static_cast<std::size_t>(inMore - more_.begin()) : kNone;
        }

        std::array<T, kInline> inline_{};
        std::vector<T> more_;
        std::size_t size_ = 0;
    };

    FewKeys<KeyCode> down_;
    FewKeys<std::uint32_t> unicodeDown_;
    FewKeys<KeyCode> bound_;
};

}  // namespace murmex
