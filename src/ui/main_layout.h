// The main window's layout rule, in twips, as a pure function of the inner
// size, so that it is tested without widgets. 15 twips are one pixel at 96 dpi.
#pragma once

namespace murmex {

struct TwipsRect {
    float left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

// The four controls that the rule moves, each relative to its container.
struct MainLayout {
    TwipsRect frame{60, 0, 7695, 5295};
    TwipsRect list{120, 240, 6735, 2970};
    TwipsRect panel{180, 3600, 7455, 1455};
    TwipsRect strip{60, 180, 7095, 1035};
    friend bool operator==(const MainLayout&, const MainLayout&) = default;
};

inline constexpr int kMainInnerWidth = 7875;
inline constexpr int kMainInnerHeight = 5745;

// Lays the controls out for an inner area of width x height twips (a minimised
// window counts as 0 x 0). Each assignment reads the values the ones before it
// left; one that would make a width or height negative is skipped, and the
// control keeps its previous value.
inline void applyLayoutRule(MainLayout& l, float width, float height) {
    auto setSize = [](float& field, float value) {
        if (value >= 0) field = value;
    };
    l.frame.left = 100;
    l.frame.top = 10;
    setSize(l.frame.height, height - 100);
    setSize(l.frame.width, width - 200);
    setSize(l.panel.width, width - 400);
    setSize(l.list.height, l.frame.height - l.panel.height - 400);
    setSize(l.list.width, l.frame.width - 300);
    l.panel.top = l.list.top + l.list.height + 100;
    l.panel.left = 100;
    l.strip.left = l.panel.width / 2 - l.strip.width / 2;
}

}  // namespace murmex
