/*
 * Fills the shared printer settings from the platform's default printer, reports the printer's
 * paper in points, and makes printer device contexts from the chosen device, driver, port and
 * paper. The printed page lives in one static record: YYPrintPageOpen starts a document and page
 * and stores the context and page size in printer pixels, YYPrintBitmap stretches a region of the
 * drawing surface over that whole page, and YYPrintPageClose ends it and clears the record.
 * YYDibColourTableSize sizes a bitmap header's colour table in bytes.
 */
#include "toolkit/graphics/PrinterPages.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "VOZUVar/NumericHelpers.h"
#include "platform/dlg/CommonDialogs.h"
#include "platform/os/Os.h"
#include "platform/print/Printer.h"
#include "toolkit/core/EventStore.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/graphics/PrinterSettings.h"

namespace {

// A setting still holding kSettingNotChosen is left to the printer's own default.
bool SettingChosen(int32_t value) { return value != kSettingNotChosen; }

}  // namespace

// Splits "device,driver,port" into the shared settings, skipping spaces after each comma: "P1,drv,
// LPT1:" gives Device "P1", Driver "drv", Port "LPT1:". An entry without commas puts everything in
// Device and leaves Driver and Port empty. An empty entry returns 0 and changes nothing.
int32_t YYDefaultPrinterEntry(std::string_view entry) {
  if (entry.empty()) return 0;
  // Device, driver and port; the port takes the rest (a file name may hold
  // commas).
  auto field = [&](bool last) {
    size_t end = last ? entry.size() : entry.find(',');
    if (end == std::string_view::npos) end = entry.size();
    const std::string_view f = entry.substr(0, end);
    // The min keeps the cut within the view when no comma was found and end is already its size.
    entry.remove_prefix(std::min(entry.size(), end + 1));
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    return std::string(f);
  };
  WindowsPrinterSettingsRecord& w = WindowsPrinterSettings();
  w.Device = field(false);
  w.Driver = field(false);
  w.Port = field(true);
  return 1;
}

// The platform's default printer is the system's default-printer entry
// here: its device, driver and port make the entry.
int32_t YYDefaultPrinter() {
  plat::printerList();  // the catalogue publishes its default from its first look on
  plat::PrinterSettings p;
  if (!plat::defaultPrinter(p) || p.device.empty()) return 0;
  return YYDefaultPrinterEntry(p.device + "," + p.driver + "," + p.port);
}

// Reports sizes in points (72 per inch), with the printable sides 144 points less than the
// paper's. At 600 dpi with a 5100 by 6600 pixel page: 612 and 792 points, so longSide 792,
// shortSide 612, printableLong 648, printableShort 468. Fails with ENODEV when no device is set or
// found.
void YYPrinterInfo(int32_t& longSide, int32_t& shortSide, int32_t& printableLong,
                   int32_t& printableShort, int32_t& xUnits, int32_t& yUnits, int32_t& flagA,
                   int32_t& flagB, int32_t& colours, int32_t& error) {
  longSide = shortSide = printableLong = printableShort = 0;
  xUnits = yUnits = flagA = flagB = colours = 0;
  error = 0;
  WindowsPrinterSettingsRecord& w = WindowsPrinterSettings();
  if (w.Device.empty() && YYDefaultPrinter() == 0) {
    error = ENODEV;
    return;
  }
  // An information context: the printer as it comes, nothing chosen.
  const plat::Hdc ic = plat::createPrinterDc(w.Device, plat::PrintSettings{});
  if (ic == 0) {
    error = ENODEV;
    return;
  }
  // At least 1, so a device reporting no resolution cannot divide by zero below.
  const int dx = std::max(1, plat::getDeviceCaps(ic, plat::Cap::kLogPixelsX));
  const int dy = std::max(1, plat::getDeviceCaps(ic, plat::Cap::kLogPixelsY));
  const int width = plat::getDeviceCaps(ic, plat::Cap::kPhysicalWidth) * 72 / dx;
  const int height = plat::getDeviceCaps(ic, plat::Cap::kPhysicalHeight) * 72 / dy;
  colours = plat::getDeviceCaps(ic, plat::Cap::kNumColors);
  plat::deleteDc(ic);
  xUnits = yUnits = 72;
  flagA = flagB = 1;
  longSide = std::max(width, height);
  shortSide = std::min(width, height);
  printableLong = longSide - 144;
  printableShort = shortSide - 144;
  // Every paper and print setting goes back to not chosen, so a later YYPrinterDriverLoad asks for
  // none of them.
  for (int16_t* v : {&w.PaperSize, &w.PaperLength, &w.PaperWidth, &w.Scale, &w.DefaultSource, &w.PrintQuality,
                     &w.Colour, &w.Duplex, &w.YResolution, &w.TrueTypeOption, &w.Collate})
    *v = kSettingNotChosen;
  w.MediaType = kTypeNotChosen;
  w.DitherType = kTypeNotChosen;
}

// Returns 0 when no device is set and no default printer is found; the caller owns the returned
// context and must delete it.
plat::Hdc YYPrinterDriverLoad(int32_t landscape, int32_t copies) {
  WindowsPrinterSettingsRecord& w = WindowsPrinterSettings();
  if (w.Device.empty() && YYDefaultPrinter() == 0) return 0;
  plat::PrinterSettings p;
  p.driver = w.Driver;
  p.device = w.Device;
  p.port = w.Port;
  p.orientation = landscape != 0 ? plat::kLandscape : plat::kPortrait;
  p.copies = copies;
  // Of the chosen settings this printer layer takes the paper; the others
  // have no effect on its devices.
  p.paperSize = SettingChosen(w.PaperSize) ? w.PaperSize : 0;
  if (SettingChosen(w.PaperLength)) p.paperLength = w.PaperLength;
  if (SettingChosen(w.PaperWidth)) p.paperWidth = w.PaperWidth;
  return plat::createPrinterDc(p);
}

void YYTickCount(int32_t& ticks) { YYOsTickCount(ticks); }

// ---------------------------------------------------------------- printer pages

PrinterPageRecord& PrinterPage() {
  static PrinterPageRecord page;
  return page;
}

// status stays 1 unless the document and page both start. On any failure the context is deleted
// and the page record is left as it was.
void YYPrintPageOpen(int32_t pageWidth, int32_t pageHeight, int32_t xOffset, int32_t yOffset, int32_t& status,
                     int32_t landscape, int32_t copies, std::string_view document) {
  PrinterPageRecord& page = PrinterPage();
  status = 1;
  const plat::Hdc dc = YYPrinterDriverLoad(landscape, copies);
  if (dc == 0) return;
  // A printer context that has no document or no page goes at once.
  if (plat::startDoc(dc, std::string(document)) <= 0) {
    plat::deleteDc(dc);
    return;
  }
  const int64_t dx = plat::getDeviceCaps(dc, plat::Cap::kLogPixelsX);
  const int64_t dy = plat::getDeviceCaps(dc, plat::Cap::kLogPixelsY);
  const int64_t ox = plat::getDeviceCaps(dc, plat::Cap::kPhysicalOffsetX);
  const int64_t oy = plat::getDeviceCaps(dc, plat::Cap::kPhysicalOffsetY);
  if (plat::startPage(dc) <= 0) {
    plat::abortDoc(dc);
    plat::deleteDc(dc);
    return;
  }
  page.Dc = dc;
  // Page sizes come in points and become printer pixels: 612 points at 600 dpi give 5100.
  page.Width = SaturateToInt32(int64_t{pageWidth} * dx / 72);
  page.Height = SaturateToInt32(int64_t{pageHeight} * dy / 72);
  // The page's origin lies at the offsets from the paper's edge; the
  // context counts from its printable area. Logical units are printer
  // pixels, so the page's extent needs no setting.
  plat::setWindowOrg(dc, SaturateToInt32(ox - int64_t{xOffset} * dx / 72), SaturateToInt32(oy - int64_t{yOffset} * dy / 72));
  plat::setBkMode(dc, plat::kTransparent);
  status = 0;
}

// The bounds are inclusive (left 0, right 99 is 100 pixels wide). Nothing is printed without an
// open page, a drawing surface, or a size from 1 to 32767 per side.
void YYPrintBitmap(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t& status) {
  status = 1;
  const PrinterPageRecord& page = PrinterPage();
  const plat::Hdc src = DrawingSurface().Dc;
  const int64_t w64 = int64_t{right} - left + 1, h64 = int64_t{bottom} - top + 1;
  if (!page.Dc || !src || w64 <= 0 || h64 <= 0 || w64 > 32767 || h64 > 32767) return;
  const int w = static_cast<int>(w64), h = static_cast<int>(h64);
  const plat::HBitmap bitmap = plat::createCompatibleBitmap(src, w, h);
  const plat::Hdc copy = bitmap ? plat::createCompatibleDc(src) : 0;
  bool ok = false;
  if (copy) {
    const plat::GdiObj old = plat::selectObject(copy, bitmap);
    const plat::HPalette palette =
        DrawingSurface().Palette ? DrawingSurface().Palette : plat::getStockObject(plat::Stock::kDefaultPalette);
    const plat::HPalette oldPalette = plat::selectPalette(copy, palette);
    plat::realizePalette(copy);
    if (plat::bitBlt(copy, 0, 0, w, h, src, left, top, plat::kSrcCopy)) {
      plat::BitmapInfo info;
      plat::getBitmapInfo(bitmap, info);
      // Bits per pixel of the bitmap, rounded up to a kind a device-
      // independent bitmap has.
      const int bpp = info.bitsPerPixel;
      plat::DibHeader header;
      header.width = w;
      header.height = h;
      // Depths a device-independent bitmap lacks round up: 2 becomes 4, and 16 or 32 become 24.
      header.bitsPerPixel = bpp <= 1 ? 1 : bpp <= 4 ? 4 : bpp <= 8 ? 8 : 24;
      std::vector<uint8_t> bits;
      // Success needs every one of the h scan lines read and a nonzero stretch onto the page.
      ok = plat::getDibBits(bitmap, 0, h, header, bits) == h &&
           plat::stretchDibBits(page.Dc, 0, 0, page.Width, page.Height, 0, 0, w, h, header, bits, plat::kSrcCopy) > 0;
    }
    // The old palette and object go back into the copy before it is deleted, leaving the bitmap
    // free to delete.
    if (oldPalette) plat::selectPalette(copy, oldPalette);
    plat::selectObject(copy, old);
    plat::deleteDc(copy);
  }
  if (bitmap) plat::deleteObject(bitmap);
  status = ok ? 0 : 1;
}

// Does nothing when no page is open. Clearing the record afterwards makes a second close harmless.
void YYPrintPageClose() {
  PrinterPageRecord& page = PrinterPage();
  if (!page.Dc) return;
  plat::endPage(page.Dc);
  plat::endDoc(page.Dc);
  plat::deleteDc(page.Dc);
  page = PrinterPageRecord{};
}

int32_t YYDibColourTableSize(std::span<const uint8_t> header) {
  auto u = [&](size_t at, size_t n) -> int64_t {
    if (at + n > header.size()) return -1;
    int64_t v = 0;
    // Reads n bytes as an unsigned little-endian value; reading past the header gives -1.
    for (size_t i = n; i-- > 0;) v = (v << 8) | header[at + i];
    return v;
  };
  const int64_t size = u(0, 4);
  // A 12-byte header has 3-byte colour entries: 2, 16 or 256 of them give 6, 48 or 768 bytes.
  if (size == 12) {
    switch (u(10, 2)) {
      case 1: return 6;
      case 4: return 48;
      case 8: return 768;
      default: return 0;
    }
  }
  const int64_t bits = u(14, 2), used = u(32, 4);
  // Larger headers have 4-byte entries; a colours-used count of 16 gives 64 bytes. Without that
  // count the bit depth decides, and other depths have no table.
  if (used > 0) return SaturateToInt32(used * 4);
  switch (bits) {
    case 1: return 8;
    case 4: return 64;
    case 8: return 1024;
    default: return 0;
  }
}
