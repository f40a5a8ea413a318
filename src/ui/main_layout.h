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
    TwipsRect MFr{60, 0, 7695, 5295};
    TwipsRect MsgList{120, 240, 6735, 2970};
    TwipsRect Frame1{180, 3600, 7455, 1455};
    TwipsRect Pic1{60, 180, 7095, 1035};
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
    l.MFr.left = 100;
    l.MFr.top = 10;
    setSize(l.MFr.height, height - 100);
    setSize(l.MFr.width, width - 200);
    setSize(l.Frame1.width, width - 400);
    setSize(l.MsgList.height, l.MFr.height - l.Frame1.height - 400);
    setSize(l.MsgList.width, l.MFr.width - 300);
    l.Frame1.top = l.MsgList.top + l.MsgList.height + 100;
    l.Frame1.left = 100;
    l.Pic1.left = l.Frame1.width / 2 - l.Pic1.width / 2;
}

}  // namespace murmex
