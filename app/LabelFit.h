// How large the page's labels are drawn, and where: one rule for paper
// and the screen, on plain boxes.
//
// Each label stands centred at its place with its wanted size on the
// drawable (its size on the page, raised on the screen to the legible
// text height). It is drawn at that size times a fit factor of at most 1.
//
// The block. The labels the program placed share one factor, so that they
// stay alike: the largest at which their boxes, centred at their places
// and held to the room (each taken as far as it lies inside the room), lie
// over no other label's box of the block at the same factor and over no
// other text of the page; boxes may touch. A label the user moved or sized
// still counts there, at the place and size the program gave it (its
// home), so that nothing the user does to one label makes the block
// smaller or larger. Each two labels are taken as risen alike: how large
// the block is drawn depends on how far its places lie apart, never on how
// large another label is drawn, so places moved apart never draw it
// smaller. The room gives no factor but to a box larger than the room,
// which is made as small as the room.
//
// A block's box that crosses the room's side at the factor slides inside,
// as far as it must. Where that brings it over another of the block's
// boxes or a text, that label alone is drawn smaller, as far as it must
// be, but never smaller than it would stand inside the room at its place
// (two slid boxes that meet give way alike): the frame's slide never draws
// the rest of a block smaller.
//
// The labels the user acted on come after the block, in the order of the
// user's actions (their order in `labels`), and each gives way alone: it
// is drawn at the largest factor up to its ceiling at which its box, slid
// inside the room, lies over no label before it as that is drawn and over
// no text; where its text would not read at that factor (or it would have
// no room), at the largest at which it reaches into none of them further
// than a pixel of the drawable (FitDrawable): a label the user put is never
// left out for less than the screen shows. Of two the user acted on, the
// later gives way; no label ever gives way to one the user acted on later,
// so what the user does to one label changes no other. Where it would have
// no room (or its text would not read) where the user puts it, the drag
// does not take (LabelDrag.h): one is left out only where later actions
// (a zoom, new axes, another window) leave it no room. Its ceiling is the
// room's, and for a label whose size is still the block's (one the user
// only moved), the block's factor or its size on the page, whichever is
// larger: moved out of a block the window squeezes, it keeps the size the
// user saw, and where the window draws the block larger, so is it.
//
// A label the user put over others lies over them (FitLabel::over) and
// gives way to all the others. What it lies over is decided when the user
// lets it go, on the labels as drawn when the drag began (LabelDrag.h's
// LiesOver: the one its drop aims at and those that one lies over; for a
// sizing, those whose middle its box covers or whose box holds its middle
// too), and kept by the labels' ids: later zooms, new axes and windows
// never put another label under it.
//
// On the screen a label whose text would not read at the size it is drawn
// is not drawn (FitDrawable's `reads`): no label the user acted on gives
// way to it, and none lies over it. Paper draws every label, however
// small: where one the user put has no room there at all (its place in
// the box of a label before it) and every label that leaves it none is one
// the window left out when it last drew the page, it lies over those and
// covers them (FitKept::over), so that paper draws every label the screen
// draws and covers none the screen draws.
//
// As the page left it. A label may carry the factor the page drew it at
// and the page around it then (LabelKept): while the page around it is as
// it was (the room, the texts, the block's labels at their homes, its own
// wanted size), it is drawn at that factor, or, kept as a ceiling, no
// larger. The page's labels are kept so when the user takes one, and the
// one taken keeps its factor as its ceiling for a move: a move draws it no
// larger than when it was taken, and a label that gave way to another
// keeps its size when that one goes elsewhere. A label the user sizes
// keeps, as its ceiling, the factor that draws it as sized: a window that
// draws it below the legible height does not raise it over the box the
// user made. Once the page around them changes (a zoom, new axes, another
// window, paper), the rule above draws them anew.
//
// Where each piece is: FitLabels fits plain boxes; FitPage fits a page's
// labels (which stand on the frame, raised to the legible height, the
// heading and note row only with a member); LabelDrag.h says what a drag
// asks for (the box carried or sized, what it lies over), what a step of
// it stores (StepOfDrag) and whether it takes; LabelFitMemory.h holds what
// the page remembers of each label (its home, the factor kept, its sizes
// on the pages drawn, what it lies over), which the store keeps with the
// label, apart from what the user set (LabelRecord, DisplaySettings.h);
// DrawLabel.h and LabelMoves.h carry the rule out on the page's labels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "app/LabelBox.h"
#include "app/LabelFitMemory.h"

struct FitLabel {
  LabelBox wanted;  // centred at its place, at its wanted size; invalid: not drawn
  FitKind kind = FitKind::kBlock;
  bool ownSize = false;  // its size is the user's, not the block's
  float raised = 1.0f;   // `wanted` is its size on the page times this (the screen's raise)
  // A label the user acted on: its wanted box at the place and size the
  // program gave it, where it counts for the block (invalid: nowhere).
  LabelBox home{};
  // How the page drew it when the user last took a label (LabelKept): a
  // factor kept for the page around it then.
  LabelKept kept{};
  // A label the user put over others (kAsPut): the labels it lies over
  // (their indices in `labels`), as decided when the user let it go.
  std::vector<size_t> over{};
  // The window left it out when it last drew the page (LabelMemory): on
  // paper a label the user put may lie over it where it leaves that one no
  // room.
  bool leftOutOnScreen = false;
};

// What a fit cost: the pairs of boxes it looked at.
struct FitCost {
  size_t pairsCompared = 0;
};

// How the fit drew a label, to keep in it (LabelKept): its factor (0 where
// it is not drawn), the page around it and its wanted size; and whether it
// is drawn over labels before it (one put over others), which it covers,
// box and text. The size is
// kept apart from the page: a label moved keeps its size, but its box,
// centred elsewhere, comes out of the arithmetic a rounding different, so
// it is told the same within a share (kKeptSizeShare) rather than bit for
// bit.
struct FitKept {
  float factor = 0.0f;
  uint64_t around = 0;
  float width = 0.0f, height = 0.0f;
  bool over = false;
};
inline constexpr float kKeptSizeShare = 1e-4f;

// What the drawable says of the labels it draws: whether label i's text
// reads in a box (the screen's test; none on paper, which draws every
// size), and how large its pixels are (inches across and up; 0 on paper).
using FitReads = std::function<bool(size_t, const LabelBox&)>;
struct FitDrawable {
  FitReads reads{};
  float pixelX = 0.0f, pixelY = 0.0f;
  bool Paper() const { return !(pixelX > 0.0f) && !(pixelY > 0.0f); }
};

// The boxes as drawn, one per label, for the room a frame leaves its labels
// and the boxes of the page's other texts (in inches from the frame's origin
// too). A label is drawn where its wanted box is valid, finite and not
// inverted (x1 <= x2, y1 <= y2); any other is not (its box comes back
// invalid), nor is any where the room is not of a finite size larger than
// 0. A text (or a home) that is not valid, finite and not inverted is
// passed over. The boxes compared grow with the labels and texts that lie
// near one another, not with the square of their number. With `kept`, how
// each label was drawn, to keep. A label whose text would not read
// (`on.reads`) is not drawn, and the labels the user acted on do not give
// way to it.
std::vector<LabelBox> FitLabels(std::span<const FitLabel> labels, const LabelRoomBox& room,
                                std::span<const LabelBox> texts, FitCost* cost = nullptr,
                                std::vector<FitKept>* kept = nullptr, const FitDrawable& on = {});

// One label of a page as the page holds it, for FitPage: its box at its
// place at its size on the page (and at its home, for one the user acted
// on; invalid where the frame's scales give no number), the characters of
// its text, and what the user and the page's memory say of it.
struct PageLabel {
  bool ours = false;  // a label of the page being drawn (its owner's)
  LabelBox page{}, home{};
  float units = 0.0f;
  FitKind kind = FitKind::kBlock;
  bool ownSize = false;
  bool member = false;        // names a suite member
  bool aboutMembers = false;  // the block's heading, or its row that says which members are labelled
  LabelKept kept{};
  std::vector<size_t> over{};  // (indices in the page's labels)
  bool leftOutOnScreen = false;
};
// The drawable a page's labels are fitted for: its frame and the labels'
// room (LabelRoom), the boxes of the graph's other texts, the least text
// height it draws legibly (0 on paper) and what it says of the texts.
struct PageDrawable {
  LabelRoomBox frame{}, room{};
  std::span<const LabelBox> texts{};
  float least = 0.0f;
  FitDrawable on{};
};
// The page's labels as drawn, one box per label (invalid for one not
// drawn): a label whose place lies off the frame is not drawn (nor counts
// at its home where that lies off it); each stands at its place at its
// size on the page, raised to the drawable's least legible height; the
// labels that speak of the members (the heading and the note row) are
// drawn only where a member is. With `kept`, how each was drawn
// (FitLabels).
std::vector<LabelBox> FitPage(std::span<const PageLabel> labels, const PageDrawable& drawable,
                              std::vector<FitKept>* kept = nullptr);
