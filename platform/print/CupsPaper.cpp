#include "platform/print/CupsPaper.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <climits>

namespace plat::print {

namespace {

using Clock = std::chrono::steady_clock;

// libcups asks on a wait for the server that has lasted its time whether
// to wait on: only while the question's time lasts.
int keepWaiting(http_t*, void* deadline) { return Clock::now() < *static_cast<Clock::time_point*>(deadline) ? 1 : 0; }

// A server that asks for a password gets none: nobody is there to type it.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

int integerIn(ipp_t* ipp, const char* name, int otherwise) {
  ipp_attribute_t* a = ippFindAttribute(ipp, name, IPP_TAG_INTEGER);
  return a != nullptr ? ippGetInteger(a, 0) : otherwise;
}

// The least edge a printer says it can keep that is not borderless.
int leastEdge(ipp_t* response, const char* name) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_INTEGER);
  int least = INT_MAX;
  for (int i = 0; a != nullptr && i < ippGetCount(a); ++i)
    if (const int v = ippGetInteger(a, i); v > 0) least = std::min(least, v);
  return least == INT_MAX ? 0 : least;
}

// The default sheet and edges of a Get-Printer-Attributes answer: its
// default media collection, else its default medium's name with the least
// edges it keeps.
bool mediaOf(ipp_t* response, PrinterMedia& media) {
  if (ipp_attribute_t* col = ippFindAttribute(response, "media-col-default", IPP_TAG_BEGIN_COLLECTION)) {
    ipp_t* c = ippGetCollection(col, 0);
    ipp_attribute_t* size = ippFindAttribute(c, "media-size", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* s = size != nullptr ? ippGetCollection(size, 0) : nullptr;
    if (s != nullptr) {
      media = {integerIn(s, "x-dimension", 0),      integerIn(s, "y-dimension", 0),
               integerIn(c, "media-left-margin", 0), integerIn(c, "media-top-margin", 0),
               integerIn(c, "media-right-margin", 0), integerIn(c, "media-bottom-margin", 0)};
      return true;
    }
  }
  ipp_attribute_t* name = ippFindAttribute(response, "media-default", IPP_TAG_ZERO);
  const char* keyword = name != nullptr ? ippGetString(name, 0, nullptr) : nullptr;
  pwg_media_t* pwg = keyword != nullptr ? pwgMediaForPWG(keyword) : nullptr;
  if (pwg == nullptr) return false;
  media = {pwg->width,
           pwg->length,
           leastEdge(response, "media-left-margin-supported"),
           leastEdge(response, "media-top-margin-supported"),
           leastEdge(response, "media-right-margin-supported"),
           leastEdge(response, "media-bottom-margin-supported")};
  return true;
}

}  // namespace

bool askCupsPaper(const std::string& queue, PrinterMedia& media, bool& colour, Clock::time_point deadline) {
  cupsSetPasswordCB2(noPassword, nullptr);
  const int connectMs = static_cast<int>(
      std::clamp<long long>(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count(), 1, INT_MAX));
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectMs, nullptr);
  if (http == nullptr) return false;
  // libcups asks keepWaiting each time a wait for the server has gone this
  // long without a byte: a quarter second ends the question within that of
  // its deadline, for four wake-ups a second of a thread that only waits.
  httpSetTimeout(http, 0.25, keepWaiting, &deadline);
  const std::string name = queue.substr(0, queue.find('/'));
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   name.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"media-col-default",           "media-default",
                                        "media-left-margin-supported", "media-top-margin-supported",
                                        "media-right-margin-supported", "media-bottom-margin-supported",
                                        "color-supported",             "printer-type"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  ipp_t* response = cupsDoRequest(http, request, "/");
  httpClose(http);
  if (response == nullptr) return false;
  bool found = false;
  if (ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING && Clock::now() < deadline) {
    found = mediaOf(response, media);
    if (ipp_attribute_t* c = ippFindAttribute(response, "color-supported", IPP_TAG_BOOLEAN)) {
      colour = ippGetBoolean(c, 0) != 0;
    } else if (ipp_attribute_t* t = ippFindAttribute(response, "printer-type", IPP_TAG_ZERO)) {
      colour = (ippGetInteger(t, 0) & CUPS_PRINTER_COLOR) != 0;
    }
  }
  ippDelete(response);
  return found;
}

}  // namespace plat::print
