// Native helpers of the display backend (see Native.cpp). Internal.
#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_Rect;
struct SDL_SysWMmsg;

namespace plat::display::native {

// The X11 window id of an SDL window; 0 on other drivers.
uint64_t windowHandle(SDL_Window* w);
// Maps or unmaps a pop-up window (an override-redirect window on X11)
// without touching the input focus, which SDL moves to every window it
// shows when no window manager runs. False on other drivers.
bool showPopup(SDL_Window* w, bool show);
// Puts a mapped window on top of the desktop's windows (on X11: a request a
// window manager decides on). False on other drivers, where a client cannot
// stack its windows.
bool raise(SDL_Window* w);
// Waits until the X server has handled every request sent so far.
void roundTrip(SDL_Window* w);
// Calls `onLost` (which must end the program) when the connection to the
// X server breaks. The X server's errors on requests (a window another
// client destroyed, say) are let pass, and the desktop's raw events are
// delivered, so that destroyedWindow() sees such a window go.
void watchConnection(void (*onLost)());
// The X11 window id that a raw desktop event tells was destroyed; 0 for
// any other event.
uint64_t destroyedWindow(const SDL_SysWMmsg* m);
// True when the X11 window of an SDL window no longer exists (another
// client destroyed it); asks the X server. False on other drivers.
bool windowGone(SDL_Window* w);
// Destroys an SDL window whose X11 window another client destroyed.
void destroyGone(SDL_Window* w);
// Shuts the connection to the desktop behind an SDL window (X11 or
// Wayland), as a desktop that went away would: for the tests of a lost
// display.
void shutConnection(SDL_Window* any);
// True when the connection to the Wayland compositor has failed (the
// compositor ended, or it refused a request): nothing more can be shown.
// False on other drivers, which report their loss through watchConnection.
bool connectionFailed(SDL_Window* any);
// The Wayland connection behind an SDL window (null on other drivers), and
// whether that connection has failed; safe from any thread.
void* waylandConnection(SDL_Window* any);
bool connectionFailed(void* wayland);

// A window's picture on a Wayland compositor, handed over in shared memory
// buffers of our own: SDL makes the window surface there only on OpenGL,
// which the program's software picture does not need. Null on other
// drivers, or when the compositor offers no shared memory.
struct SharedPicture;
SharedPicture* sharedPicture(SDL_Window* w);
// Shows `pixels` (rows of `width` 32-bit 0x00RRGGBB pixels, `height` of
// them), the `count` rectangles `changed` being what differs from the last
// picture shown. False when it could not be handed over.
bool showShared(SharedPicture* p, const uint32_t* pixels, int width, int height, const SDL_Rect* changed, int count);
// Lets a picture's buffers go, once its window is destroyed.
void freeShared(SharedPicture* p);
// Lets go what the shared pictures kept of the connection: before it closes.
void closeShared();

}  // namespace plat::display::native
