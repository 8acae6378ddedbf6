#include "main/window.h"

#include <SDL.h>
#include <unistd.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <mvl_io/fd_write.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/gui_context.h"
#include "app/input_queue.h"
#include "app/settings_app.h"
#include "file_dialog/file_dialog.h"
#include "main/launch.h"
#include "main/quit_signals.h"
#include "main/tray_port.h"
#include "main/window_visibility.h"
#include "theme/theme.h"
#include "tray/icons.h"

namespace marivelle_settings {
namespace {

using app::FrameInput;
using app::milliseconds;
using app::TimePoint;

constexpr const char* APP_ID = "marivelle-settings";

std::uint32_t wake_event_type() {
  static const std::uint32_t type = SDL_RegisterEvents(1);
  return type;
}

// The desktop's choice of dark or light, as far as the environment tells it.
bool desktop_prefers_dark() {
  const char* gtk = std::getenv("GTK_THEME");
  if (!gtk || !*gtk) return true;
  std::string name(gtk);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.find("dark") != std::string::npos;
}

class SdlWindow final : public NativeWindow {
 public:
  explicit SdlWindow(SDL_Window* window) : window_(window) {}
  void minimize() override { SDL_MinimizeWindow(window_); }
  void restore() override { SDL_RestoreWindow(window_); }
  void show() override { SDL_ShowWindow(window_); }
  void hide() override { SDL_HideWindow(window_); }
  void raise() override { SDL_RaiseWindow(window_); }
  bool minimized_or_hidden() const override {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
  }

 private:
  SDL_Window* window_;
};

class SdlFrame final : public app::Frame {
 public:
  explicit SdlFrame(SDL_Window* window) : window_(window), native_(window), visibility_(native_) {}

  void close() override { close_ = true; }
  void cancel_close() override { cancel_close_ = true; }
  void set_visible(bool visible) override { visibility_.set_visible(visible, std::chrono::steady_clock::now()); }
  void set_minimized(bool minimized) override {
    visibility_.set_minimized(minimized, std::chrono::steady_clock::now());
  }
  void focus() override { visibility_.focus(); }
  void set_title(std::string_view title) override { SDL_SetWindowTitle(window_, std::string(title).c_str()); }
  void request_screenshot() override { screenshot_ = true; }
  void request_repaint(milliseconds after) override {
    const TimePoint at = std::chrono::steady_clock::now() + after;
    if (!deadline_ || at < *deadline_) deadline_ = at;
  }

  // Per-frame bookkeeping of the loop.
  bool take_close() { return std::exchange(close_, false); }
  bool take_cancel_close() { return std::exchange(cancel_close_, false); }
  bool take_screenshot() { return std::exchange(screenshot_, false); }
  std::optional<TimePoint> take_deadline() { return std::exchange(deadline_, std::nullopt); }
  // Whether the last frame asked for the next one at once.
  bool next_frame_now() const { return deadline_ && *deadline_ <= std::chrono::steady_clock::now(); }
  // After the events of a frame: a show that the window manager lost is made
  // again; while one is kept the loop looks again soon.
  void settle_visibility() {
    if (visibility_.settle(std::chrono::steady_clock::now())) request_repaint(milliseconds(100));
  }

 private:
  SDL_Window* window_;
  SdlWindow native_;
  WindowVisibility visibility_;
  bool close_ = false, cancel_close_ = false, screenshot_ = false;
  std::optional<TimePoint> deadline_;
};

// Milliseconds since the process started, from the kernel's start time.
double ms_since_process_start() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && rest >> field; ++i) {}
  const double start_s = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - start_s) * 1000.0;
}

app::RgbaImage read_back(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  app::RgbaImage image;
  image.width = static_cast<std::uint32_t>(std::max(w, 0));
  image.height = static_cast<std::uint32_t>(std::max(h, 0));
  std::vector<std::uint8_t> bottom_up(static_cast<std::size_t>(image.width) * image.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  image.pixels.resize(bottom_up.size());
  for (std::uint32_t y = 0; y < image.height; ++y) {
    std::copy_n(&bottom_up[(image.height - 1 - y) * row], row, &image.pixels[y * row]);
  }
  // The window is opaque whatever alpha the framebuffer keeps.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

// Keyboard and mouse events go to the toolkit through the queue, in their
// order and each in its frame; other events are not its input.
void queue_input(app::InputQueue& queue, const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Uint16 mod = e.key.keysym.mod;
      queue.key(
          e.key.keysym.scancode, e.type == SDL_KEYDOWN,
          {(mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_GUI) != 0});
      break;
    }
    case SDL_TEXTINPUT: queue.text(e.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
      queue.mouse_button(button, e.type == SDL_MOUSEBUTTONDOWN,
                         ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    }
    case SDL_MOUSEMOTION:
      queue.mouse_move(ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEWHEEL:
      queue.wheel(static_cast<float>((e.wheel.x > 0) - (e.wheel.x < 0)),
                  static_cast<float>((e.wheel.y > 0) - (e.wheel.y < 0)));
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) queue.focus(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) queue.focus(false);
      break;
    default: break;
  }
}

// The red tray icon as the window's icon; none when it does not decode.
void set_window_icon(SDL_Window* window) {
  auto icon = tray::icon_data();
  if (!icon || icon->rgba.size() < std::size_t{icon->width} * icon->height * 4) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon->rgba.data(), static_cast<int>(icon->width), static_cast<int>(icon->height), 32,
      static_cast<int>(icon->width * 4), SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

void wake_window() {
  SDL_Event event{};
  event.type = wake_event_type();
  SDL_PushEvent(&event);
}

RunResult open_window(const Args& args, const std::string& config_path) {
  std::optional<screenshot::Plan> plan = screenshot_plan(args);
  // Taken before anything else, so that a signal during the start ends the
  // window at its first frame. The wake event is registered once SDL runs.
  QuitSignals signals([] {
    if (SDL_WasInit(SDL_INIT_EVENTS)) wake_window();
  });

  // The window class on X11 and the application id on Wayland.
  setenv("SDL_VIDEO_X11_WMCLASS", APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", APP_ID, 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Marivelle Settings");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SIGINT and SIGTERM are this program's own (QuitSignals): SDL would make
  // them a close request, which the window may refuse.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A desktop window or none: never SDL's off-screen or console drivers. X11
  // (XWayland on a Wayland desktop) first; the environment's SDL_VIDEODRIVER wins.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  const char* drivers = x11 && *x11 ? "x11,wayland" : wayland && *wayland ? "wayland" : "x11";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return ArgError{std::string("Không mở được cửa sổ: ") + SDL_GetError()};
  }
  wake_event_type();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  const auto [width, height] = args.window_size.value_or(std::pair{app::DEFAULT_WIDTH, app::DEFAULT_HEIGHT});
  // The window comes on screen with its first picture, not as an empty frame
  // that takes clicks before anything is drawn in it; a hidden start is on
  // screen at once, to be minimised by its first frame.
  const bool shown_after_first_frame = !args.hidden;
  SDL_Window* window =
      SDL_CreateWindow(std::string(app::TITLE).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       static_cast<int>(width), static_cast<int>(height),
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                           (shown_after_first_frame ? SDL_WINDOW_HIDDEN : 0));
  if (!window) {
    std::string error = SDL_GetError();
    SDL_Quit();
    return ArgError{"Không mở được cửa sổ: " + error};
  }
  SDL_SetWindowMinimumSize(window, static_cast<int>(app::MIN_WIDTH), static_cast<int>(app::MIN_HEIGHT));
  set_window_icon(window);
  SDL_GLContext gl = SDL_GL_CreateContext(window);
  if (!gl) {
    std::string error = SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return ArgError{"Không mở được cửa sổ: " + error};
  }
  SDL_GL_MakeCurrent(window, gl);
  SDL_GL_SetSwapInterval(1);

  std::size_t written = 0;
  bool failed = false;
  {
    app::GuiContext gui(desktop_prefers_dark());
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL3_Init("#version 150");

    SdlFrame frame(window);
    app::SteadyClock clock;
    StatusNotifierTray tray(wake_window);
    file_dialog::DesktopFileDialog files;
    app::Desktop desktop{&frame, &clock, &files, &tray, &std::cout, &std::cerr, wake_window};
    auto settings = std::make_unique<app::SettingsApp>(desktop, config_path);
    apply_launch_options(*settings, args, std::move(plan));

    const bool timing = std::getenv("MVL_SETTINGS_TIMING") != nullptr;
    bool first_frame = true;
    // With MVL_SETTINGS_TIMING: the release of a mouse button, until a frame
    // that asks for no other at once has been presented.
    TimePoint released_at{};
    int frames_since_release = -1;  // -1: no release being watched
    std::optional<app::RgbaImage> shot;
    app::Presenter presenter;
    app::InputQueue input_queue;
    bool running = true;
    bool frame_due = true;  // the first frame, and one after every batch of input
    while (running) {
      FrameInput input;
      std::optional<TimePoint> deadline = frame.take_deadline();
      SDL_Event event;
      bool have_event = false;
      if (!frame_due && !(deadline && *deadline <= std::chrono::steady_clock::now())) {
        int timeout = -1;
        if (deadline) {
          const auto left = std::chrono::ceil<milliseconds>(*deadline - std::chrono::steady_clock::now());
          timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
        }
        have_event = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
        if (!have_event && deadline && *deadline > std::chrono::steady_clock::now()) {
          frame.request_repaint(
              std::chrono::ceil<milliseconds>(*deadline - std::chrono::steady_clock::now()));
          continue;
        }
      }
      bool had_input = false;
      auto handle = [&](const SDL_Event& e) {
        had_input = true;
        if (timing && e.type == SDL_MOUSEBUTTONUP) {
          // SDL stamps the event with its arrival, in SDL's milliseconds.
          const auto waited = milliseconds(SDL_GetTicks() - e.button.timestamp);
          released_at = std::chrono::steady_clock::now() - waited;
          frames_since_release = 0;
        }
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                                   e.window.windowID == SDL_GetWindowID(window))) {
          input.close_requested = true;
          return;
        }
        if (e.type == wake_event_type()) return;
        // Exposed, resized, shown, focused: what the window showed may be gone.
        if (e.type == SDL_WINDOWEVENT) presenter.invalidate();
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_s && (e.key.keysym.mod & KMOD_CTRL) &&
            !(e.key.keysym.mod & (KMOD_ALT | KMOD_GUI))) {
          input_queue.save_shortcut();  // taken out of the toolkit's input
          return;
        }
        queue_input(input_queue, e);
      };
      if (have_event) handle(event);
      // The first frame lays the window out and takes no input: a click made
      // before it waits for the second instead of landing where nothing is.
      while (!first_frame && SDL_PollEvent(&event)) handle(event);
      frame.settle_visibility();
      input.hidden =
          !first_frame && (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
      input.terminate = signals.raised();
      input.screenshot = std::move(shot);
      shot.reset();

      // The backends' frame asks the X server for the pointer and sets the
      // cursor; a hidden window's frame draws nothing and keeps last frame's
      // size and time step.
      if (!input.hidden || first_frame) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
      }
      input.save_shortcuts = input_queue.apply();
      // The backend reads the pointer from SDL's global position, which on
      // X11 is refreshed only by raw input events and can trail a move by one
      // (pointers driven by XTEST, remote desktops): a widget then shows no
      // hover until the pointer moves again. Within the window the pointer is
      // where the events handed over so far put it.
      if ((!input.hidden || first_frame) && SDL_GetMouseFocus() == window) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        ImGui::GetIO().MousePos =
            input_queue.pointer().value_or(ImVec2(static_cast<float>(x), static_cast<float>(y)));
      }
      app::enter_activates();
      ImGui::NewFrame();
      settings->render(input);
      // A text field being edited keeps its caret blinking.
      if (ImGui::GetIO().WantTextInput) frame.request_repaint(milliseconds(400));
      ImGui::Render();
      // Rendering and presenting are most of a frame's cost under a software
      // renderer: a hidden window or an unchanged picture skips both.
      const bool screenshot = frame.take_screenshot();
      if (presenter.take(*ImGui::GetDrawData(), input.hidden) || screenshot) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        const ImVec4 clear = theme::current().panel_fill.vec();
        glClearColor(clear.x, clear.y, clear.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (screenshot) shot = read_back(window);
        if (first_frame && shown_after_first_frame) SDL_ShowWindow(window);
        SDL_GL_SwapWindow(window);
      }
      if (first_frame && timing) {
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::cerr << "first frame presented after " << ms_since_process_start() << " ms, CPU "
                  << static_cast<double>(cpu.tv_sec) * 1000 + cpu.tv_nsec / 1e6 << " ms\n";
      }
      first_frame = false;
      if (frames_since_release >= 0) {
        ++frames_since_release;
        if (!frame.next_frame_now()) {
          const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - released_at;
          std::cerr << "click shown " << took.count() << " ms after the button's release, in "
                    << frames_since_release << " frames\n";
          frames_since_release = -1;
        }
      }

      const bool closing = frame.take_close() || (input.close_requested && !frame.take_cancel_close());
      frame.take_cancel_close();
      if (closing) running = false;
      // Input can change what the next frame shows (hover, layout): draw one
      // more; input that waits for a frame gets it at once.
      frame_due = had_input || shot.has_value() || input_queue.waiting();
    }
    written = settings->shots_written;
    failed = settings->shots_failed;
    settings.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  if (args.screenshot || args.screenshots) {
    // After a picture sent to standard output, nothing more goes there.
    std::ostream& report =
        args.screenshot && mvl_io::is_standard_output(*args.screenshot) ? std::cerr : std::cout;
    report << "Đã chụp " << written << " ảnh.\n" << std::flush;
    if (failed) return 1;
  }
  return 0;
}

}  // namespace marivelle_settings
