/*
 * Draws a recorded list of drawing calls onto a cairo context, the way a printed page is drawn.
 * renderCalls walks the calls in order and skips those whose rop2 is kR2Nop. It clips each
 * remaining call to its clip box when it has one and hands it to drawCall, which builds cairo
 * paths, patterns and glyph runs. Paths go through pixel centres as on screen, and patterned
 * brushes reuse the screen rasteriser's pixel choices. FontFaces caches one cairo face for each
 * font file, face index and synthetic style, each backed by a FreeType face from a single library
 * that is released at exit.
 */
#include "platform/print/PdfRender.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/font/Font.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Raster.h"

namespace plat::print {
namespace {

// One FreeType library for the faces handed to cairo. cairo may keep a face
// after we drop it (its font caches), so each face is freed by cairo's own
// destroy callback and the library only at exit, after cairo's caches.
FT_Library library() {
  static FT_Library lib = nullptr;
  if (!lib) {
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    // The exit handler empties cairo's static caches first, so any faces they still hold run their
    // destroy callbacks (FT_Done_Face) before the library those faces belong to is freed.
    std::atexit([] {
      cairo_debug_reset_static_data();
      if (lib) FT_Done_FreeType(lib);
      lib = nullptr;
    });
  }
  return lib;
}

// Only the key's address matters: it attaches the FT_Face to its cairo face so that cairo frees
// the face when it drops it.
const cairo_user_data_key_t kFaceKey{};

void setColour(cairo_t* cr, ColorRef c) {
  // ColorRef channels run from 0 to 255, while cairo takes 0 to 1.
  cairo_set_source_rgb(cr, redOf(c) / 255.0, greenOf(c) / 255.0, blueOf(c) / 255.0);
}

// Patterned brushes become a repeating 8 x 8 image.
cairo_pattern_t* brushPattern(const BrushDesc& b, const DrawAttrs& a) {
  // A solid brush is a plain colour. Any style other than hatched or pattern yields nullptr, and
  // the caller then fills nothing.
  if (b.style == kBrushSolid) {
    return cairo_pattern_create_rgb(redOf(b.color) / 255.0, greenOf(b.color) / 255.0, blueOf(b.color) / 255.0);
  }
  if (b.style != kBrushHatched && b.style != kBrushPattern) return nullptr;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  // The surface is flushed before its pixels are written directly, and marked dirty afterwards, as
  // cairo requires around direct access.
  cairo_surface_flush(img);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img));
  const int stride = cairo_image_surface_get_stride(img) / 4;
  // the rasteriser decides every pixel of the tile the same way as on screen
  raster::Fill f;
  f.brush = &b;
  f.opaque = a.bkMode == kOpaque;
  f.bkPixel = pixelFromColor(a.bkColor);
  f.textPixel = pixelFromColor(a.textColor);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint32_t p = 0;
      // pixelAt reports whether the rasteriser paints this pixel and gives its colour in p.
      // Painted pixels get full alpha; the others stay fully transparent, so the paper shows
      // through.
      data[y * stride + x] = f.pixelAt(x, y, p) ? (0xFF000000u | p) : 0u;
    }
  }
  cairo_surface_mark_dirty(img);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(img);
  // The pattern keeps its own reference to the surface, so the local one can be dropped here.
  cairo_surface_destroy(img);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
  // Nearest filtering keeps each of the 8 x 8 tile pixels sharp instead of blending neighbours
  // when the page is scaled.
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  return pat;
}

// The current path is consumed either way. When the brush paints nothing, the path is discarded so
// it does not join the outline that follows; in that case the function returns false.
bool fillWithBrush(cairo_t* cr, const DrawAttrs& a, const BrushDesc& b) {
  cairo_pattern_t* pat = brushPattern(b, a);
  if (!pat) {
    cairo_new_path(cr);
    return false;
  }
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  return true;
}

bool setPen(cairo_t* cr, const DrawAttrs& a) {
  const PenDesc& p = a.pen;
  // A null pen leaves the path untouched and tells the caller to skip the stroke.
  if (p.style == kPenNull) return false;
  setColour(cr, p.color);
  cairo_set_line_width(cr, std::max(1, p.width));
  // Square caps are used only for geometric pens; flat caps become butt caps; every other case is
  // round.
  cairo_set_line_cap(cr, p.geometric && p.cap == kCapSquare ? CAIRO_LINE_CAP_SQUARE
                         : p.cap == kCapFlat                 ? CAIRO_LINE_CAP_BUTT
                                                             : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, p.join == kJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                          : p.join == kJoinMiter ? CAIRO_LINE_JOIN_MITER
                                                 : CAIRO_LINE_JOIN_ROUND);
  const std::vector<int> runs = detail::penDashRuns(p);
  const std::vector<double> dashes(runs.begin(), runs.end());
  // Dashed lines get butt caps, so round ends do not fill the gaps between the dashes.
  if (!dashes.empty()) cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // An empty dash list switches dashing off, which clears any dashes left over from an earlier
  // call.
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  return true;
}

// Paths through pixel centres, as the pixels of the screen lie.
void pathThrough(cairo_t* cr, const std::vector<Point>& pts, bool close) {
  cairo_new_path(cr);
  for (size_t i = 0; i < pts.size(); ++i) {
    // The +0.5 puts a one-pixel line from (0,0) to (4,0) at y = 0.5. It then covers exactly row 0
    // instead of half of row -1 and half of row 0.
    if (i == 0) cairo_move_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
    else cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
  }
  if (close) cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, const Rect& r, double inset, bool pieSlice, double a1, double sweep,
                 bool whole) {
  const double cx = (r.left + r.right) / 2.0;
  const double cy = (r.top + r.bottom) / 2.0;
  // The radii shrink by the inset but never reach zero, which keeps the scale below invertible.
  // For example, left 0, right 10 and inset 0.5 give a centre of 5 and rx = 4.5.
  const double rx = std::max(0.01, (r.right - r.left) / 2.0 - inset);
  const double ry = std::max(0.01, (r.bottom - r.top) / 2.0 - inset);
  cairo_new_path(cr);
  // The path is built in unit-circle space. Restoring the matrix afterwards keeps the path's shape
  // while the later stroke width stays unscaled and round.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  if (whole) {
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
  } else {
    // anticlockwise on paper is towards smaller angles with y downwards
    if (pieSlice) cairo_move_to(cr, 0, 0);
    // The angles are negated because y points down on paper.
    cairo_arc_negative(cr, 0, 0, 1, -a1, -(a1 + sweep));
    if (pieSlice) cairo_close_path(cr);
  }
  cairo_restore(cr);
}

// The start and end angles are measured from the box centre to the pixel centres of the two
// points. The sweep is normalised into 0 to 2π: for example a1 = π/2 and a2 = 0 give -π/2 + 2π =
// 3π/2. Fewer than two points, equal points, or a zero sweep mean a whole ellipse.
void sweepOf(const DrawCall& c, double& a1, double& sweep, bool& whole) {
  const double cx = (c.rect.left + c.rect.right) / 2.0;
  const double cy = (c.rect.top + c.rect.bottom) / 2.0;
  whole = true;
  a1 = 0;
  sweep = 2 * M_PI;
  if (c.pts.size() < 2 || c.pts[0] == c.pts[1]) return;
  a1 = raster::angleOf(cx, cy, c.pts[0].x + 0.5, c.pts[0].y + 0.5);
  const double a2 = raster::angleOf(cx, cy, c.pts[1].x + 0.5, c.pts[1].y + 0.5);
  sweep = a2 - a1;
  if (sweep < 0) sweep += 2 * M_PI;
  whole = sweep < 1e-12;
  if (whole) sweep = 2 * M_PI;
}

void drawText(cairo_t* cr, const DrawCall& c, FontFaces& faces) {
  const DrawAttrs& a = c.attrs;
  const font::FontId id = font::realize(a.font);
  if (id < 0 || c.pts.empty()) return;
  const TextMetrics& tm = font::metrics(id);
  const std::vector<font::GlyphPos> glyphs = font::layout(id, c.text);
  const int width = font::textWidth(id, c.text);
  const double angle = font::escapementRadians(id);
  double du = 0;
  // Bits 6 select the horizontal alignment. For centred text 100 pixels wide, du = -50.
  const unsigned h = a.textAlign & 6u;
  if (h == kTaCenter) du = -width / 2.0;
  else if (h == kTaRight) du = -width;
  const unsigned v = a.textAlign & 24u;
  // Top alignment moves the glyphs down by the ascent, so their top lands on the reference point.
  // Bottom alignment moves them up by the descent. Baseline alignment leaves them as they are.
  const double dv = v == kTaBaseline ? 0.0 : v == kTaBottom ? -tm.descent : tm.ascent;

  cairo_save(cr);
  if (c.rect.right > c.rect.left && (c.rop & kEtoClipped)) {
    cairo_rectangle(cr, c.rect.left, c.rect.top, c.rect.width(), c.rect.height());
    cairo_clip(cr);
  }
  if (c.rect.right > c.rect.left && (c.rop & kEtoOpaque)) {
    setColour(cr, a.bkColor);
    cairo_rectangle(cr, c.rect.left, c.rect.top, c.rect.width(), c.rect.height());
    cairo_fill(cr);
  }
  // The steps run in this order: move to the reference point, rotate by the escapement, then shift
  // by the alignment. The alignment offsets therefore run along the text's own direction.
  cairo_translate(cr, c.pts[0].x, c.pts[0].y);
  cairo_rotate(cr, -angle);
  cairo_translate(cr, du, dv);
  // The background box covers ascent to descent in text space. It is drawn only when the opaque
  // rectangle has not already painted the background.
  if (a.bkMode == kOpaque && !(c.rop & kEtoOpaque)) {
    setColour(cr, a.bkColor);
    cairo_rectangle(cr, 0, -tm.ascent, width, tm.height);
    cairo_fill(cr);
  }
  cairo_font_face_t* face =
      faces.face(font::filePath(id), font::faceIndex(id), font::syntheticBold(id), font::syntheticItalic(id));
  if (face) {
    cairo_set_font_face(cr, face);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, font::pixelSizeX(id), font::pixelSizeY(id));
    cairo_set_font_matrix(cr, &m);
    // Only the glyphs that can show: none for a code that shows nothing, and
    // none beyond the clip box, so a long clipped text costs what shows.
    font::PenSpan span{INT_MIN, INT_MAX};
    if (c.rect.right > c.rect.left && (c.rop & kEtoClipped)) {
      const double cs = std::cos(angle), sn = std::sin(angle);
      // This is the text origin in page pixels: the alignment offset rotated back onto the page.
      // The clip box is made relative to it and widened by one pixel on each side, so rounding
      // drops no glyph that shows.
      const int ox = static_cast<int>(std::floor(c.pts[0].x + du * cs + dv * sn));
      const int oy = static_cast<int>(std::floor(c.pts[0].y - du * sn + dv * cs));
      span = font::visiblePens(id, Rect{c.rect.left - ox - 1, c.rect.top - oy - 1, c.rect.right - ox + 1,
                                        c.rect.bottom - oy + 1});
    }
    std::vector<cairo_glyph_t> g;
    for (const font::GlyphPos& p : glyphs) {
      // The loop stops at the first pen position past the span's end. Glyphs without ink, or
      // before the span, are skipped.
      if (p.x > span.last) break;
      if (p.ink && p.x >= span.first) g.push_back({p.glyphIndex, static_cast<double>(p.x), 0.0});
    }
    setColour(cr, a.textColor);
    cairo_show_glyphs(cr, g.data(), static_cast<int>(g.size()));
  }
  const font::Decorations d = font::decorations(id);
  setColour(cr, a.textColor);
  // Underline and strike-out span the full text width; only the clip box limits them, not the
  // glyph span.
  if (tm.underlined) {
    cairo_rectangle(cr, 0, d.underlineTop, width, d.underlineThickness);
    cairo_fill(cr);
  }
  if (tm.struckOut) {
    cairo_rectangle(cr, 0, d.strikeTop, width, d.strikeThickness);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void drawImage(cairo_t* cr, const DrawCall& c) {
  // The raster operation's table code sits in bits 16 to 23 of rop.
  const uint32_t table = (c.rop >> 16) & 0xFF;
  if (c.image.width > 0 && (table == 0xCC || table == 0x33 || table == 0x88 || table == 0xEE || table == 0x66)) {
    // paper has no raster operations: the source is laid down as it is
    // (inverted for the not-copy)
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, c.image.width);
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.image.width, c.image.height);
    cairo_surface_flush(img);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img));
    for (int y = 0; y < c.image.height; ++y) {
      for (int x = 0; x < c.image.width; ++x) {
        const uint32_t p = c.image.at(x, y) & 0xFFFFFF;
        data[y * (stride / 4) + x] = table == 0x33 ? (~p & 0xFFFFFF) : p;
      }
    }
    cairo_surface_mark_dirty(img);
    // The image's first pixel lands on the rectangle's top-left corner, and only image-sized
    // pixels are filled, so nothing is stretched.
    cairo_set_source_surface(cr, img, c.rect.left, c.rect.top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, c.rect.left, c.rect.top, c.image.width, c.image.height);
    cairo_fill(cr);
    cairo_surface_destroy(img);
    return;
  }
  cairo_rectangle(cr, c.rect.left, c.rect.top, c.rect.width(), c.rect.height());
  if (table == 0xF0) {
    fillWithBrush(cr, c.attrs, c.attrs.brush);
  } else if (table == 0x00 || table == 0xFF) {
    setColour(cr, table == 0 ? makeRgb(0, 0, 0) : makeRgb(255, 255, 255));
    cairo_fill(cr);
  } else {
    // Every other table code draws nothing, and the path is dropped.
    cairo_new_path(cr);
  }
}

void drawCall(cairo_t* cr, const DrawCall& c, FontFaces& faces) {
  const DrawAttrs& a = c.attrs;
  switch (c.op) {
    case CallOp::kLine:
    case CallOp::kPolyline:
      if (setPen(cr, a)) {
        pathThrough(cr, c.pts, false);
        cairo_stroke(cr);
      }
      break;
    case CallOp::kPolygon: {
      cairo_new_path(cr);
      for (size_t i = 0; i < c.pts.size(); ++i) {
        // The fill uses the exact vertices, while the outline below goes through pixel centres.
        if (i == 0) cairo_move_to(cr, c.pts[i].x, c.pts[i].y);
        else cairo_line_to(cr, c.pts[i].x, c.pts[i].y);
      }
      cairo_close_path(cr);
      cairo_set_fill_rule(cr, a.polyFillMode == kWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      fillWithBrush(cr, a, a.brush);
      if (setPen(cr, a)) {
        pathThrough(cr, c.pts, true);
        cairo_stroke(cr);
      }
      break;
    }
    case CallOp::kRectangle: {
      const bool pen = a.pen.style != kPenNull;
      // Without a pen, the fill stops one pixel short on the right and bottom: a box from 0 to 10
      // fills 9 x 9 pixels. With a pen, the outline covers that edge instead.
      const int shrink = pen ? 0 : 1;
      cairo_rectangle(cr, c.rect.left, c.rect.top, c.rect.width() - shrink, c.rect.height() - shrink);
      fillWithBrush(cr, a, a.brush);
      if (setPen(cr, a)) {
        // The half-pixel offset centres a one-pixel stroke on the columns from left to right - 1.
        cairo_rectangle(cr, c.rect.left + 0.5, c.rect.top + 0.5, c.rect.width() - 1, c.rect.height() - 1);
        cairo_stroke(cr);
      }
      break;
    }
    case CallOp::kEllipse:
    case CallOp::kPie:
    case CallOp::kArc: {
      double a1 = 0, sweep = 0;
      bool whole = true;
      if (c.op != CallOp::kEllipse) sweepOf(c, a1, sweep, whole);
      const bool pen = a.pen.style != kPenNull;
      if (c.op != CallOp::kArc) {
        // The fill is inset half a pixel under a pen and a whole pixel without one, matching the
        // rectangle's one-pixel shortfall.
        ellipsePath(cr, c.rect, pen ? 0.5 : 1.0, c.op == CallOp::kPie, a1, sweep, whole);
        fillWithBrush(cr, a, a.brush);
      }
      if (setPen(cr, a)) {
        ellipsePath(cr, c.rect, 0.5, c.op == CallOp::kPie, a1, sweep, whole);
        cairo_stroke(cr);
      }
      break;
    }
    case CallOp::kSetPixel:
      setColour(cr, c.color);
      cairo_rectangle(cr, c.pts[0].x, c.pts[0].y, 1, 1);
      cairo_fill(cr);
      break;
    case CallOp::kFillRect:
      // The text "frame" marks a one-pixel border: an even-odd fill of the outer box minus the
      // inner one. A 10 x 10 box paints 100 - 64 = 36 pixels.
      if (c.text == "frame") {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, c.rect.left, c.rect.top, c.rect.width(), c.rect.height());
        cairo_rectangle(cr, c.rect.left + 1, c.rect.top + 1, c.rect.width() - 2, c.rect.height() - 2);
      } else {
        cairo_rectangle(cr, c.rect.left, c.rect.top, c.rect.width(), c.rect.height());
      }
      fillWithBrush(cr, a, a.brush);
      break;
    case CallOp::kGradient: {
      if (c.vertices.size() < 3) break;
      cairo_pattern_t* mesh = cairo_pattern_create_mesh();
      cairo_mesh_pattern_begin_patch(mesh);
      cairo_mesh_pattern_move_to(mesh, c.vertices[0].x, c.vertices[0].y);
      cairo_mesh_pattern_line_to(mesh, c.vertices[1].x, c.vertices[1].y);
      cairo_mesh_pattern_line_to(mesh, c.vertices[2].x, c.vertices[2].y);
      for (unsigned i = 0; i < 3; ++i) {
        const TriVertex& v = c.vertices[i];
        // A channel of 65280 gives full intensity.
        cairo_mesh_pattern_set_corner_color_rgb(mesh, i, v.red / 65280.0, v.green / 65280.0, v.blue / 65280.0);
      }
      cairo_mesh_pattern_end_patch(mesh);
      cairo_set_source(cr, mesh);
      // The triangle itself is pathed, so the mesh paints only inside it.
      cairo_move_to(cr, c.vertices[0].x, c.vertices[0].y);
      cairo_line_to(cr, c.vertices[1].x, c.vertices[1].y);
      cairo_line_to(cr, c.vertices[2].x, c.vertices[2].y);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_pattern_destroy(mesh);
      break;
    }
    case CallOp::kBlt: drawImage(cr, c); break;
    case CallOp::kText: drawText(cr, c, faces); break;
    case CallOp::kClear: break;
  }
}

}  // namespace

FontFaces::~FontFaces() {
  // Only this cache's references are released here. cairo may keep a face longer, and its FT_Face
  // is freed when the last reference goes.
  for (auto& [key, f] : faces_) cairo_font_face_destroy(f);
}

cairo_font_face_t* FontFaces::face(const std::string& path, int index, bool bold, bool italic) {
  if (path.empty()) return nullptr;
  // The key joins the path with style marks, so one file yields separate faces for synthetic bold
  // and italic.
  auto it = faces_.find({path + (bold ? "|b" : "") + (italic ? "|i" : ""), index});
  if (it != faces_.end()) return it->second;
  FT_Library lib = library();
  FT_Face ft = nullptr;
  if (!lib || FT_New_Face(lib, path.c_str(), index, &ft) != 0) return nullptr;
  cairo_font_face_t* f = cairo_ft_font_face_create_for_ft_face(ft, 0);
  if (cairo_font_face_set_user_data(f, &kFaceKey, ft, [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); }) !=
      CAIRO_STATUS_SUCCESS) {
    // When the destroy callback could not be attached, cairo will not free the FreeType face, so
    // both are freed here.
    cairo_font_face_destroy(f);
    FT_Done_Face(ft);
    return nullptr;
  }
  unsigned synth = 0;
  if (bold) synth |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (italic) synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  if (synth) cairo_ft_font_face_set_synthesize(f, synth);
  faces_[{path + (bold ? "|b" : "") + (italic ? "|i" : ""), index}] = f;
  return f;
}

void renderCalls(cairo_t* cr, const std::vector<DrawCall>& calls, FontFaces& faces) {
  for (const DrawCall& c : calls) {
    if (c.attrs.rop2 == kR2Nop) continue;
    // Save and restore around each call keep its clip, source and line settings from reaching the
    // next call.
    cairo_save(cr);
    if (c.attrs.clipped) {
      cairo_rectangle(cr, c.attrs.clip.left, c.attrs.clip.top, c.attrs.clip.width(), c.attrs.clip.height());
      cairo_clip(cr);
    }
    drawCall(cr, c, faces);
    cairo_restore(cr);
  }
}

// Creating the library now registers its exit handler early. Since atexit handlers run in reverse
// order, this teardown then runs after any handler registered later.
void releaseRendererAtExit() { library(); }

}  // namespace plat::print
