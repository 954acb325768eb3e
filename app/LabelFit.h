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
// or sized has a factor of its own; one the user put over another keeps
// its size and place (it is only held inside the room) and neither it nor
// the others give way to each other. The room gives no factor: a box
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
};

// The boxes as drawn, one per label (invalid where `wanted` is), for the
// room a frame leaves its labels and the boxes of the page's other texts
// (in inches from the frame's origin too).
std::vector<LabelBox> FitLabels(std::span<const FitLabel> labels, const LabelRoomBox& room,
                                std::span<const LabelBox> texts);
