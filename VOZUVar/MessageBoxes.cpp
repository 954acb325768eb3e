/*
 * Sends the library's notices and questions to one of several places. Notice tries, in order, the
 * calling thread's held list, the capture hook, and then a toolkit box through Show. Show answers
 * -1 on a holding thread, or when no box hook is set, after printing the text to standard error.
 * The hooks are shared by all threads; the held list belongs to one thread.
 */
#include "VOZUVar/MessageBoxes.h"

#include <cstdio>

namespace {

WinMsgHook gWinMsgHook = nullptr;
LibraryBoxHook gBoxHook = nullptr;
// Kept per thread, so one worker's notices never land in another thread's list.
thread_local std::vector<HeldNotice>* tHeld = nullptr;

// The toolkit's codes.
constexpr int32_t kButtonsOk = 0;
constexpr int32_t kButtonsOkCancel = 1;
constexpr int32_t kButtonsYesNo = 3;
constexpr int32_t kIconQuestion = 2;
constexpr int32_t kIconExclamation = 3;
constexpr int32_t kIconInformation = 4;
constexpr int32_t kAnswerOkYes = 1;
constexpr int32_t kAnswerCancel = 0;

int32_t Show(int32_t buttons, int32_t icon, int32_t defaultButton, std::string_view text) {
  // A holding thread asks no user. With -1, WINMSGC reports not cancelled and WINQUE and WINANS
  // report No.
  if (tHeld != nullptr) return -1;
  if (gBoxHook != nullptr) return gBoxHook(buttons, icon, defaultButton, text, kLibraryMessageCaption);
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(kLibraryMessageCaption.size()),
               kLibraryMessageCaption.data(), static_cast<int>(text.size()), text.data());
  return -1;
}

void Notice(int32_t icon, std::string_view text) {
  if (tHeld != nullptr) {
    // Only WINWRN's exclamation icon marks a held notice as a warning, so ShowHeldNotices replays
    // it through WINWRN.
    tHeld->push_back({icon == kIconExclamation, std::string(text)});
    return;
  }
  if (gWinMsgHook != nullptr) {
    gWinMsgHook(kLibraryMessageCaption, text);
    return;
  }
  Show(kButtonsOk, icon, 1, text);
}

}  // namespace

void SetWinMsgHook(WinMsgHook hook) { gWinMsgHook = hook; }
void SetLibraryBoxHook(LibraryBoxHook hook) { gBoxHook = hook; }
void HoldThreadNotices(std::vector<HeldNotice>* held) { tHeld = held; }
bool ThreadNoticesHeld() { return tHeld != nullptr; }

void ShowHeldNotices(const std::vector<HeldNotice>& held) {
  for (const HeldNotice& n : held) n.Warning ? WINWRN(n.Text) : WINMSG(n.Text);
}

void WINMSG(std::string_view text) { Notice(kIconInformation, text); }
void WINWRN(std::string_view text) { Notice(kIconExclamation, text); }

void WINMSGC(std::string_view text, bool& cancelled) {
  cancelled = Show(kButtonsOkCancel, kIconInformation, 1, text) == kAnswerCancel;
}

void WINQUE(std::string_view text, bool& yes) {
  // Default button 1 is Yes and 2 is No, chosen from yes on entry.
  yes = Show(kButtonsYesNo, kIconQuestion, yes ? 1 : 2, text) == kAnswerOkYes;
}

void WINANS(std::string_view text, bool& yes) {
  yes = Show(kButtonsYesNo, kIconExclamation, 2, text) == kAnswerOkYes;
}
