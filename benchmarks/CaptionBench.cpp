// A column caption painted: the header control of a grid with one column
// whose caption (a header line of a loaded file, say) is 100, 10 000 or
// 100 000 characters long, centred as the grid centres its captions. Only
// what shows inside the column is drawn, so the three cost about the same
// (not part of the test run).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ctl/Controls.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"

namespace {

std::string Caption(size_t length) {
  const std::string words = "Resistivity of layer 2 (ohm-m); ";
  std::string s;
  while (s.size() < length) s += words;
  s.resize(length);
  return s;
}

void BM_CaptionPaint(benchmark::State& state) {
  plat::test::reset();
  plat::WindowClass wc;
  wc.name = "CaptionFrame";
  wc.proc = plat::defWindowProc;
  plat::registerClass(wc);
  const plat::Hwnd frame =
      plat::createWindow("CaptionFrame", "Captions", plat::ws::OverlappedWindow | plat::ws::Visible, 0, 0, 640, 200);
  const plat::Hwnd header =
      plat::createWindow(plat::kHeaderClass, "", plat::ws::Child | plat::ws::Visible, 0, 0, 600, 20, frame);
  plat::HdItem item;
  item.mask = plat::hdi::Text | plat::hdi::Width | plat::hdi::Format;
  item.cxy = 160;
  item.format = plat::hdf::Center;
  item.text = Caption(static_cast<size_t>(state.range(0)));
  plat::sendMessage(header, plat::hdm::InsertItem, 0, reinterpret_cast<plat::LParam>(&item));
  plat::updateWindow(header);
  for (auto _ : state) {
    plat::invalidateRect(header, nullptr, true);
    plat::updateWindow(header);
  }
  state.counters["characters"] = static_cast<double>(state.range(0));
  plat::destroyWindow(frame);
  plat::test::reset();
}
BENCHMARK(BM_CaptionPaint)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
