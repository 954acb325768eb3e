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
// no text. Of two the user acted on, the later gives way; no label ever
// gives way to one the user acted on later, so what the user does to one
// label changes no other. Where it would have no room (or its text would
// not read) where the user puts it, the drop does not take (DropTakes):
// one is left out only where later actions (a zoom, new axes, another
// window) leave it no room. Its ceiling is
// the room's, and for a label whose size is still the block's (one the
// user only moved), the block's factor or its size on the page, whichever
// is larger: moved out of a block the window squeezes, it keeps the size
// the user saw, and where the window draws the block larger, so is it.
//
// A label the user put over others lies over the one it was dropped on:
// of the labels before it whose box holds its middle, the nearest (and
// those that one lies over); one the user sized, over those whose middle
// its box covers or whose box holds its middle as well; each at its size
// on the page, centred at its place. That is decided when the user lets
// it go, and kept (FitLabel::over): later zooms, new axes and windows
// never add a label under it. It gives way to all the others.
//
// On the screen a label whose text would not read at the size it is drawn
// is not drawn (FitLabels' `reads`): no label the user acted on gives way
// to it, and none lies over it.
//
// As the page left it. A label may carry the factor the page drew it at
// and the page around it then (FitKept): while the page around it is as it
// was (the room, the texts, the block's labels at their homes, its own
// wanted size), it is drawn at that factor, or, kept as a ceiling, no
// larger. The page's labels are kept so when the user takes one, and the
// one taken keeps its factor as its ceiling for a move: a move draws it no
// larger than when it was taken, and a label that gave way to another
// keeps its size when that one goes elsewhere. A label the user sizes
// keeps, as its ceiling, the factor that draws it as sized: a window that
// draws it below the legible height does not raise it over the box the
// user made. Once the page around them changes (a zoom, new axes, another
// window, paper), the rule above draws them anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "app/LabelBox.h"

struct FitLabel {
  LabelBox wanted;  // centred at its place, at its wanted size; invalid: not drawn
  FitKind kind = FitKind::kBlock;
  bool ownSize = false;  // its size is the user's, not the block's
  float raised = 1.0f;   // `wanted` is its size on the page times this (the screen's raise)
  // A label the user acted on: its wanted box at the place and size the
  // program gave it, where it counts for the block (invalid: nowhere).
  LabelBox home{};
  // The factor it was drawn at as the page left it (0: not drawn), the
  // page around it then (FitKept::around; 0: none kept), its wanted size
  // then, and whether the factor is only its ceiling.
  float kept = 0.0f;
  uint64_t keptAround = 0;
  float keptWidth = 0.0f, keptHeight = 0.0f;
  bool keptCeiling = false;
  // A label the user put over others (kAsPut): the labels it lies over
  // (their indices in `labels`) as decided when the user let it go; while
  // not decided, the fit decides them by the rule (FitKept::over).
  bool overDecided = false;
  std::vector<size_t> over{};
};

// What a fit cost: the pairs of boxes it looked at.
struct FitCost {
  size_t pairsCompared = 0;
};

// How the fit drew a label, to keep in it (FitLabel::kept): its factor
// (0 where it is not drawn), the page around it and its wanted size. The
// size is kept apart from the page: a label moved keeps its size, but its
// box, centred elsewhere, comes out of the arithmetic a rounding different,
// so it is told the same within a share (kKeptSizeShare) rather than bit
// for bit.
struct FitKept {
  float factor = 0.0f;
  uint64_t around = 0;
  float width = 0.0f, height = 0.0f;
  // For a label put over others, the labels it lies over (indices in
  // `labels`): what the user put it over, to keep when the user lets it go.
  std::vector<size_t> over{};
};
inline constexpr float kKeptSizeShare = 1e-4f;

// The boxes as drawn, one per label, for the room a frame leaves its labels
// and the boxes of the page's other texts (in inches from the frame's origin
// too). A label is drawn where its wanted box is valid, finite and not
// inverted (x1 <= x2, y1 <= y2); any other is not (its box comes back
// invalid), nor is any where the room is not of a finite size larger than
// 0. A text (or a home) that is not valid, finite and not inverted is
// passed over. The boxes compared grow with the labels and texts that lie
// near one another, not with the square of their number. With `kept`, how
// each label was drawn, to keep. With `reads`, whether label i's text reads
// in a box (the screen's test): a label whose text would not read is not
// drawn, and the labels the user acted on do not give way to it.
using FitReads = std::function<bool(size_t, const LabelBox&)>;
std::vector<LabelBox> FitLabels(std::span<const FitLabel> labels, const LabelRoomBox& room,
                                std::span<const LabelBox> texts, FitCost* cost = nullptr,
                                std::vector<FitKept>* kept = nullptr, const FitReads& reads = {});

// Whether what the user did to a label with the pointer takes: the label
// as the page showed it when taken (`taken`), its wanted box once moved or
// sized (`wanted`) and its box as the page would draw it then (`drawn`:
// invalid where it would not be drawn: no room there, or its text would
// not read); `units` the characters of its text. A drop or move takes
// where the label is drawn; a sizing too, but one that made its box larger
// (wider or taller, and neither narrower nor lower) takes only where its
// text is drawn no smaller than before. Sizes are told within what a
// rounding of the page's arithmetic leaves (kTouch on each side of a box).
// One that does not take leaves the label as it was.
struct LabelDrop {
  bool sizing = false;
  LabelBox taken, wanted, drawn;
  float units = 0.0f;
};
bool DropTakes(const LabelDrop& drop);
