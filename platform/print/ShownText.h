// The print system's texts as the program shows them, in its Latin-1: a
// queue's name wherever it is shown (the catalogue's header includes this
// one for it), and lp's words in a box (internal to the printer catalogue
// and its tests).
#pragma once

#include <cstddef>
#include <string>

namespace plat {

// A queue's name as the program shows it (the status bar, the boxes, the
// page set-up's list, the lines the print system's asking writes on the
// standard error), in its Latin-1 so that no two names look alike: a
// character Latin-1 shows as itself, any other by its code ("\u041F", and
// "\U0001F5A8" beyond four digits), a byte that is no UTF-8 as "\xFF", a
// backslash doubled. lp is always given the queue's own name.
std::string queueNameShown(const std::string& queue);

}  // namespace plat

namespace plat::print {

// The most of lp's words that are read; what it writes beyond them is
// dropped and marked as said.
inline constexpr size_t kLpWordsRead = 4096;

// What lp wrote, as a box shows it: Latin-1 (a character beyond it as
// "?"), no control characters but the line ends, at most about a thousand
// characters. Only lines with words count: a run of lines without any
// (blank, or blanks, control characters and punctuation alone) stands as
// one blank line between lines with words, and as nothing at the ends, so
// that no amount of them keeps the reason out of the box. Words longer
// than the box's share are cut at the end of a line, else at a blank,
// where that keeps most of them, and end with a mark that lp said more.
std::string shownLpWords(const std::string& raw);

}  // namespace plat::print
