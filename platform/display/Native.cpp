// What the backend needs of the desktop below SDL: native window handles and
// the watch on the X11 connection. Kept apart from the window system's
// headers because Xlib's macros (None, Bool, Status, ...) would clash.
#include "platform/display/Native.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <wayland-client.h>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace plat::display::native {

namespace {

void (*g_onLost)() = nullptr;

// Xlib calls this when the server connection breaks (the server ended or
// the socket failed). It must not return: Xlib would end the process with
// its own message.
int connectionBroken(Display*) {
  if (g_onLost) g_onLost();
  std::_Exit(1);
}

// Xlib's own handler of an error on a request prints it and ends the
// process. Such an error is most often a request on one of the program's
// windows that another client destroyed meanwhile (its destruction comes
// as an event, and the window is then taken as closed): nothing to end the
// program for, nor is any other request that failed.
int requestFailed(Display*, XErrorEvent*) { return 0; }

}  // namespace

uint64_t windowHandle(SDL_Window* w) {
  if (!w) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info)) return 0;
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<uint64_t>(info.info.x11.window);
  return 0;
}

bool showPopup(SDL_Window* w, bool show) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* d = info.info.x11.display;
  if (show) XMapRaised(d, info.info.x11.window);
  else XUnmapWindow(d, info.info.x11.window);
  XFlush(d);
  return true;
}

bool raise(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // (not SDL_RaiseWindow, which also asks the window manager to activate it)
  XRaiseWindow(info.info.x11.display, info.info.x11.window);
  XFlush(info.info.x11.display);
  return true;
}

void roundTrip(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (w && SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) XSync(info.info.x11.display, False);
}

void watchConnection(void (*onLost)()) {
  g_onLost = onLost;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  XSetIOErrorHandler(connectionBroken);
  XSetErrorHandler(requestFailed);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

uint64_t destroyedWindow(const SDL_SysWMmsg* m) {
  if (!m || m->subsystem != SDL_SYSWM_X11 || m->msg.x11.event.type != DestroyNotify) return 0;
  return static_cast<uint64_t>(m->msg.x11.event.xdestroywindow.window);
}

bool windowGone(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // (the request's error, if any, goes to requestFailed)
  XWindowAttributes attributes;
  return XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0;
}

void destroyGone(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (w && SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) {
    // SDL hides a window before it destroys it, and waits there for the X
    // server's word that the window is unmapped, which never comes for a
    // window that is gone (nor does an honest answer whether it is mapped):
    // the word is queued in its place. Left unread, it is dropped later as
    // an event of no window SDL knows.
    XEvent e{};
    e.type = UnmapNotify;
    e.xunmap.display = info.info.x11.display;
    e.xunmap.event = e.xunmap.window = info.info.x11.window;
    XPutBackEvent(info.info.x11.display, &e);
  }
  SDL_DestroyWindow(w);
}

void* waylandConnection(SDL_Window* any) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!any || !SDL_GetWindowWMInfo(any, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  return info.info.wl.display;
}

bool connectionFailed(void* wayland) {
  // libwayland keeps the first fatal error of the connection (a broken
  // socket, or a protocol error the compositor sent) on the display, under
  // its own lock
  return wayland && wl_display_get_error(static_cast<wl_display*>(wayland)) != 0;
}

bool connectionFailed(SDL_Window* any) { return connectionFailed(waylandConnection(any)); }

void shutConnection(SDL_Window* any) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!any || !SDL_GetWindowWMInfo(any, &info)) return;
  int fd = -1;
  if (info.subsystem == SDL_SYSWM_X11) fd = ConnectionNumber(info.info.x11.display);
  if (info.subsystem == SDL_SYSWM_WAYLAND) fd = wl_display_get_fd(info.info.wl.display);
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

// ---------------------------------------------------------------- shared pictures

namespace {

// The compositor's shared memory, bound on an event queue of our own: its
// answers (a buffer given back) are taken here, never by SDL's dispatch.
struct SharedMemory {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_display* onQueue = nullptr;   // the display as a proxy on that queue
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
};
SharedMemory g_shared;

void announced(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (!g_shared.shm && std::strcmp(interface, wl_shm_interface.name) == 0)
    g_shared.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
void withdrawn(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{announced, withdrawn};

bool sharedMemoryOf(wl_display* display) {
  if (g_shared.display == display) return g_shared.shm != nullptr;
  closeShared();
  g_shared.display = display;
  g_shared.queue = wl_display_create_queue(display);
  g_shared.onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (!g_shared.queue || !g_shared.onQueue) return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(g_shared.onQueue), g_shared.queue);
  g_shared.registry = wl_display_get_registry(g_shared.onQueue);
  if (!g_shared.registry) return false;
  wl_registry_add_listener(g_shared.registry, &kRegistry, nullptr);
  wl_display_roundtrip_queue(display, g_shared.queue);
  return g_shared.shm != nullptr;
}

// One buffer: its pixels in memory the compositor maps too. The compositor
// reads it until it gives it back; only then is it written again.
struct Buffer {
  wl_buffer* buffer = nullptr;
  void* memory = MAP_FAILED;
  size_t bytes = 0;
  int width = 0, height = 0;
  bool held = false;   // by the compositor
  ~Buffer() {
    if (buffer) wl_buffer_destroy(buffer);
    if (memory != MAP_FAILED) munmap(memory, bytes);
  }
};

void givenBack(void* data, wl_buffer*) { static_cast<Buffer*>(data)->held = false; }
const wl_buffer_listener kBufferListener{givenBack};

std::unique_ptr<Buffer> newBuffer(int width, int height) {
  auto b = std::make_unique<Buffer>();
  b->width = width;
  b->height = height;
  b->bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  const int fd = memfd_create("quillon-window", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(b->bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  b->memory = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  wl_shm_pool* pool = b->memory == MAP_FAILED ? nullptr : wl_shm_create_pool(g_shared.shm, fd, static_cast<int32_t>(b->bytes));
  close(fd);
  if (!pool) return nullptr;
  b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  if (!b->buffer) return nullptr;
  wl_buffer_add_listener(b->buffer, &kBufferListener, b.get());
  return b;
}

// Buffers of one window: two suffice while the compositor gives each back
// before the next picture comes; a third covers one it is slow to give back.
constexpr size_t kMaxBuffers = 3;

}  // namespace

struct SharedPicture {
  wl_surface* surface = nullptr;
  std::vector<std::unique_ptr<Buffer>> buffers;
};

SharedPicture* sharedPicture(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  if (!sharedMemoryOf(info.info.wl.display)) return nullptr;
  auto* p = new SharedPicture;
  p->surface = info.info.wl.surface;
  return p;
}

bool showShared(SharedPicture* p, const uint32_t* pixels, int width, int height, const SDL_Rect* changed, int count) {
  if (!p || width <= 0 || height <= 0 || !g_shared.display) return false;
  // buffers the compositor gave back meanwhile (SDL read its answers)
  wl_display_dispatch_queue_pending(g_shared.display, g_shared.queue);
  auto usable = [&]() -> Buffer* {
    // a buffer of another size is of no more use once it is back
    std::erase_if(p->buffers, [&](const std::unique_ptr<Buffer>& b) {
      return !b->held && (b->width != width || b->height != height);
    });
    for (auto& b : p->buffers)
      if (!b->held) return b.get();
    if (p->buffers.size() < kMaxBuffers) {
      if (auto b = newBuffer(width, height)) {
        p->buffers.push_back(std::move(b));
        return p->buffers.back().get();
      }
    }
    return nullptr;
  };
  Buffer* b = usable();
  if (!b) {
    // every buffer is still the compositor's: its answers are waited for
    if (wl_display_roundtrip_queue(g_shared.display, g_shared.queue) < 0) return false;
    if (!(b = usable())) return false;
  }
  std::memcpy(b->memory, pixels, b->bytes);
  wl_surface_attach(p->surface, b->buffer, 0, 0);
  const bool inBuffer = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(p->surface)) >= 4;
  for (int i = 0; i < count; ++i) {
    if (inBuffer) wl_surface_damage_buffer(p->surface, changed[i].x, changed[i].y, changed[i].w, changed[i].h);
    else wl_surface_damage(p->surface, changed[i].x, changed[i].y, changed[i].w, changed[i].h);
  }
  wl_surface_commit(p->surface);
  b->held = true;
  return wl_display_flush(g_shared.display) >= 0 || errno == EAGAIN;
}

void freeShared(SharedPicture* p) { delete p; }

void closeShared() {
  if (g_shared.shm) wl_shm_destroy(g_shared.shm);
  if (g_shared.registry) wl_registry_destroy(g_shared.registry);
  if (g_shared.onQueue) wl_proxy_wrapper_destroy(g_shared.onQueue);
  if (g_shared.queue) wl_event_queue_destroy(g_shared.queue);
  g_shared = SharedMemory{};
}

}  // namespace plat::display::native
