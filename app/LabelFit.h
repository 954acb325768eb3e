// How large the page's labels are drawn, and where: one rule for paper
// and the screen, on plain boxes.
//
// Each label stands centred at its place with its wanted size on the
// drawable (its size on the page, raised on the screen to the legible
// text height). It is drawn at that size times a fit factor of at most 1:
// the largest at which, each box slid inside the room as far as it must
// be, no two labels' boxes overlap by more than touching and no label's box
// overlaps another text of the page. The labels the program placed as a
// block share one factor, so that they stay alike; a label the user moved
// or sized has a factor of its own. One whose size is the block's (the
// user only moved it) is raised no higher than the block is drawn: its
// factor is at most the block's, or its size on the page where that is
// larger. Moved out of a block the window squeezes, it keeps the size the
// user saw; where the window draws the block larger, so is it. A label the
// user put over another may lie over the one its middle lies on, and one
// the user sized over others also over those whose middle its box covers
// (at their sizes on the page); it keeps off the others and the texts,
// giving way to them as they grow, or is not drawn where that leaves it no
// room; no label gives way to it. The room gives no factor: a box slides
// inside it, and only a box larger than the room is made as small as the
// room.
//
// Where several factors give way to one another, the factors rise
// together and each stops where it meets a neighbour or a text: no factor
// is made smaller so that another may be larger.
#pragma once

#include <span>
#include <vector>

#include "app/LabelBox.h"

struct FitLabel {
  LabelBox wanted;  // centred at its place, at its wanted size; invalid: not drawn
  FitKind kind = FitKind::kBlock;
  bool ownSize = false;  // its size is the user's, not the block's
  float raised = 1.0f;   // `wanted` is its size on the page times this (the screen's raise)
};

// The boxes as drawn, one per label (invalid where `wanted` is), for the
// room a frame leaves its labels and the boxes of the page's other texts
// (in inches from the frame's origin too). Labels put over others lie
// over those before them in `labels`.
std::vector<LabelBox> FitLabels(std::span<const FitLabel> labels, const LabelRoomBox& room,
                                std::span<const LabelBox> texts);
