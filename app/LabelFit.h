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
// or sized has a factor of its own. A label whose size is the block's (the
// user only moved it) is drawn no larger than the block: moved out of a
// block the window squeezes, it keeps the size the user saw. One the user
// put over another may cover the labels whose middle its box, as large as
// it may be drawn, covers (those it was put on), and keeps off the others
// and the texts; no label gives way to it. The room gives no factor: a box
// slides inside it, and only a box larger than the room is made as small
// as the room.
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
};

// The boxes as drawn, one per label (invalid where `wanted` is), for the
// room a frame leaves its labels and the boxes of the page's other texts
// (in inches from the frame's origin too). Labels put over others lie
// over those before them in `labels`.
std::vector<LabelBox> FitLabels(std::span<const FitLabel> labels, const LabelRoomBox& room,
                                std::span<const LabelBox> texts);
