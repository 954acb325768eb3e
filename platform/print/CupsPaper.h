// A CUPS queue's paper as its server tells it. Internal to the printer
// catalogue (and its tests).
#pragma once

#include <chrono>
#include <string>

#include "platform/print/PrinterTypes.h"

namespace plat::print {

// The default sheet of `queue` (an instance "queue/name" asks for its
// queue) with its printable area, and whether it prints in colour, as the
// CUPS server that libcups names (CUPS_SERVER, client.conf) describes the
// queue. Asked over a connection of its own, never libcups's shared one:
// the connection has until `deadline` to be made, and the answer until
// then to come (libcups's time-out callback ends any wait for it past
// that). No password is asked for. False when the server does not tell.
bool askCupsPaper(const std::string& queue, PrinterMedia& media, bool& colour,
                  std::chrono::steady_clock::time_point deadline);

}  // namespace plat::print
