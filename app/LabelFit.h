// How large the page's labels are drawn, and where: one rule for paper
// and the screen, on plain boxes.
//
// Each label stands centred at its place with its wanted size on the
// drawable (its size on the page, raised on the screen to the legible
// text height). It is drawn at that size times a fit factor of at most 1.
// The labels the program placed as a block share one factor, so that they
// stay alike; a label the user moved or sized has a factor of its own.
//
// A factor is the largest at which the boxes of its labels, centred at
// their places and held to the room (each taken as far as it lies inside
// the room), lie over no other label's box at the same factor and over no
// other text of the page; boxes may touch. Each two labels are taken as
// risen alike, whatever holds either of them smaller: how large a label is
// drawn depends on how far its place lies from the others', never on how
// large another is drawn, so places moved apart never draw a label smaller.
// The room gives no factor but to a box larger than the room, which is
// made as small as the room.
//
// A box that crosses the room's side at its factor slides inside, as far
// as it must. Where that brings it over another label's box or a text,
// that label alone is drawn smaller, as far as it must be, but never
// smaller than it would stand inside the room at its place (two slid boxes
// that meet give way alike): the frame's slide never draws the rest of a
// block smaller.
//
// A label whose size is the block's, which the user moved or put over
// another, is drawn no larger than the block's factor or its size on the
// page, whichever is larger (its ceiling; a factor held lower leaves the
// others as they are): moved out of a block the window squeezes, it keeps
// the size the user saw, and where the window draws the block larger, so
// is it.
//
// A label the user put over others lies over the one it was dropped on:
// of the labels before it whose box holds its middle, the nearest (and
// those that one lies over); one the user sized, over those whose middle
// its box covers or whose box holds its middle as well; each at its size
// on the page, centred at its place. It keeps off all others and the
// texts: its pair with each holds it as any pair holds its labels, but
// holds no other label (no label gives way to it), so where one drawn
// larger than their pair allows still meets it, it is drawn smaller alone,
// as far as it must be, and not at all where it has no room.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "app/LabelBox.h"

struct FitLabel {
  LabelBox wanted;  // centred at its place, at its wanted size; invalid: not drawn
  FitKind kind = FitKind::kBlock;
  bool ownSize = false;  // its size is the user's, not the block's
  float raised = 1.0f;   // `wanted` is its size on the page times this (the screen's raise)
};

// What a fit cost: the pairs of boxes it looked at.
struct FitCost {
  size_t pairsCompared = 0;
};

// The boxes as drawn, one per label, for the room a frame leaves its labels
// and the boxes of the page's other texts (in inches from the frame's origin
// too). A label is drawn where its wanted box is valid, finite and not
// inverted (x1 <= x2, y1 <= y2); any other is not (its box comes back
// invalid), nor is any where the room is not of a finite size larger than
// 0. A text that is not valid, finite and not inverted is passed over.
// Labels put over others lie over those before them in `labels`. The
// boxes compared grow with the labels and texts that lie near one another,
// not with the square of their number.
std::vector<LabelBox> FitLabels(std::span<const FitLabel> labels, const LabelRoomBox& room,
                                std::span<const LabelBox> texts, FitCost* cost = nullptr);
