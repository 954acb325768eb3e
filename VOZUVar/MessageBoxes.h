// Message boxes of the utility library: every notice and error of the
// application and the modelling engine is shown through WINMSG under the
// library's one caption; four further boxes ask a question or warn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kLibraryMessageCaption = "Tesselby Library Message";

// Each shows a modal box under the library caption and waits for the user.
// The text is passed whole (trailing blanks included); the box trims it.
void WINMSG(std::string_view text);   // OK, information icon
void WINWRN(std::string_view text);   // OK, exclamation icon
// OK and Cancel, information icon: cancelled is true when Cancel was chosen.
void WINMSGC(std::string_view text, bool& cancelled);
// Yes and No, question icon, Yes the default while yes is true on entry:
// yes is true when Yes was chosen.
void WINQUE(std::string_view text, bool& yes);
// Yes and No, exclamation icon, No the default: yes is true for Yes.
void WINANS(std::string_view text, bool& yes);

// The toolkit's message box as the library reaches it: button set, icon
// and default button as the toolkit codes them; the answer is 1 OK or Yes,
// 0 Cancel, 2 No, -1 when the box could not be shown. The toolkit installs
// it at start-up; while it is unset the text goes to standard error and
// the answer is -1.
using LibraryBoxHook = int32_t (*)(int32_t buttonSet, int32_t icon, int32_t defaultButton,
                                   std::string_view text, std::string_view caption);
void SetLibraryBoxHook(LibraryBoxHook hook);

// A capture of the notices of WINMSG and WINWRN (tests): while it is set
// they go to it instead of a box. nullptr removes it.
using WinMsgHook = void (*)(std::string_view caption, std::string_view text);
void SetWinMsgHook(WinMsgHook hook);

// A notice of WINMSG (warning false) or WINWRN (true) held back.
struct HeldNotice {
  bool Warning = false;
  std::string Text;
};
// A thread that computes on behalf of the program's thread (a suite's
// worker) shows nothing itself: while held is set on it, its notices are
// appended there in order, for the program's thread to show; a question
// asked there is answered as a box that could not be shown (-1), as no
// user can see it. nullptr shows them again.
void HoldThreadNotices(std::vector<HeldNotice>* held);
// Whether the calling thread computes on behalf of the program's thread
// (its notices are held): what fails there is handed to that thread.
bool ThreadNoticesHeld();
// Shows held notices in order through WINMSG and WINWRN.
void ShowHeldNotices(const std::vector<HeldNotice>& held);
