// What the printer catalogue (Printer.h) and the print system's questions
// (PrintSystem.h, CupsPaper.h) share: a printer as the catalogue lists it,
// a sheet, the time each question to the print system has and where the
// asking stands. The catalogue's header includes this one, and so do the
// questions' headers, which never include the catalogue's.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace plat {

enum PaperSize : int { kPaperA4 = 9, kPaperLetter = 1 };
enum Orientation : int { kPortrait = 1, kLandscape = 2 };

// A sheet and its unprintable edges, in hundredths of a millimetre, the
// sheet upright (portrait).
struct PrinterMedia {
  int width = 0;
  int length = 0;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct PrinterInfo {
  std::string name;
  bool filePrinter = false;
  bool recording = false;
  bool isDefault = false;
  int dpi = 600;
  int paper = kPaperA4;
  // The sheet the printer takes when none is asked for (width 0: the
  // sheet of `paper`) and its unprintable edges.
  PrinterMedia media;
  bool colour = true;
};

// Each question to the print system has this long from the asking's start
// (see Printer.h).
inline constexpr int kQuestionSeconds = 10;
// Where the asking stands. Once it is over, only whole answers are kept
// for the run (kAnswered); after any other the print system is asked again
// at the next page set-up (and so at the next print).
enum class PrintSystemState {
  kAsking,       // some answers are still to come
  kAnswered,     // every question was answered, and the answers name queues
  kNoQueues,     // answered, naming no queue (no print system, or none set up yet): no failure
  kSilent,       // the queues or the default were not told: their lpstat's time ran out
  kFailed,       // the queues or the default were not told: their lpstat was ended by a signal,
                 // ended with an error, or its answer was cut short
  kUnlisted,     // the default named is not among the queues listed
  kPaperUntold,  // a queue's paper was not told in time: it keeps A4 with a quarter-inch edge
};

// The sheet of a paper code (kPaperA4, kPaperLetter), upright.
PrinterMedia paperSheet(int paper);

// How a queue's paper is asked, the one shape for the program and its
// tests: the queue's default sheet and printable area, and whether it
// prints in colour, as its server describes it, told by `deadline`, the
// moment the question's time ends (the asking's start and
// kQuestionSeconds); false when it cannot tell. Called on a thread of its
// own. (The program asks the CUPS server: print/CupsPaper.h.)
using PaperQuestion = std::function<bool(const std::string& queue, PrinterMedia& media, bool& colour,
                                         std::chrono::steady_clock::time_point deadline)>;

}  // namespace plat
