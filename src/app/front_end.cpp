#include "app/front_end.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "app/damaged_save_panel.h"
#include "app/driver.h"
#include "app/prefs_inspector.h"
#include "app/recording.h"
#include "app/sound.h"
#include "framework/language.h"
#include "hearth/audio.h"
#include "hearth/camera.h"
#include "hearth/gl/gl_api.h"
#include "hearth/gl/image.h"
#include "hearth/gl/renderer.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/screen.h"
#include "hearth/sdl/window.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"
#include "levels/language_setting.h"
#include "levels/leave_save.h"
#include "hearth/application.h"

// The widgets' drawing and the SDL input mapping come from their own files; until they are
// in the tree the window still runs, with its own quit, resize and F11.
#if __has_include("hearth/sdl/sdl_input.h")
#include "hearth/sdl/sdl_input.h"
#define EMBERWILD_HAS_SDL_INPUT 1
#endif
#if __has_include("hearth/gl/ui_renderer.h")
#include "hearth/gl/ui_renderer.h"
#define EMBERWILD_HAS_UI_RENDERER 1
#endif

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// A long stall (a dragged window, a breakpoint) must not become one giant game step.
constexpr double kMaxFrameSeconds = 0.1;
constexpr double kFixedFrameSeconds = 1.0 / 60.0;
// The window and a picture with no --scene both open on the level map.
constexpr const char* kFirstScene = "select";

// The system's preferred languages, most preferred first ("zh_CN", "en").
std::vector<std::string> SystemLanguages() {
  std::vector<std::string> languages;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  for (const SDL_Locale* locale = locales; locale != nullptr && locale->language != nullptr; ++locale)
    languages.emplace_back(locale->language);
  SDL_free(locales);
  return languages;
}

// Where the window's game is saved: the desktop's XDG data folder; on a phone, where HOME
// and XDG mean nothing, the app's private storage, which the system keeps across updates
// and removes with the app.
std::filesystem::path DefaultSaveFolder(std::string* error) {
#ifdef __ANDROID__
  const char* storage = SDL_AndroidGetInternalStoragePath();
  if (storage == nullptr || *storage == '\0') {
    if (error != nullptr) *error = std::string("the app's storage is not available: ") + SDL_GetError();
    return {};
  }
  return std::filesystem::path(storage);
#else
  return hearth::DefaultDataDir(error);
#endif
}

// Everything the front ends share: the world (through the driver, so saves, seeds and
// scripts behave as in a headless run), the window and the renderer.
class Session {
 public:
  Session(const FrontEndOptions& options, bool inMemory) : m_DriverOptions(DriverOptionsFor(options, inMemory)) {}
  ~Session() {
#ifdef EMBERWILD_HAS_UI_RENDERER
    // Its GL objects go while the window's context is still there.
    if (m_Window.Handle() != nullptr) hearth::gl::UiRenderer::Shutdown();
#endif
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Open(const FrontEndOptions& options, bool hidden, std::string& error) {
    return OpenWindow(options, hidden, error) && Start(error);
  }

  bool OpenWindow(const FrontEndOptions& options, bool hidden, std::string& error) {
    hearth::sdl::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.hidden = hidden;
    window.vsync = !hidden;
    window.gles = options.gles;
    if (!m_Window.Open(window, error)) return false;
    return m_Renderer.Initialize(error);
  }

  // The game's world and its store, once the window has asked what it had to.
  bool Start(std::string& error) {
    m_Driver.emplace(std::cout, m_DriverOptions);
#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
    // A desktop has a mouse; the touch controls wait for a first touch (after the driver's
    // fresh input, which would forget it).
    hearth::Input::SetMousePresent(true);
#endif
    if (m_Driver->ExitCode() == kDriverOk) return true;
    error = "cannot start the game";
    return false;
  }

  const std::filesystem::path& DataDir() const { return m_DriverOptions.dataDir; }

  bool Load(const std::string& scene) { return m_Driver->RunLine("load " + QuotedWord(scene), 0); }
  bool RunScript(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
      error = "cannot read the script '" + path + "'";
      return false;
    }
    if (m_Driver->Run(file) == kDriverOk) return true;
    error = "the script '" + path + "' stopped (see its output)";
    return false;
  }

  void ForgetLog() { m_Driver->ForgetLog(); }
  bool RunLine(const std::string& line, int number) { return m_Driver->RunLine(line, number); }
  bool End(int lines) { return m_Driver->End(lines); }
  bool LineTooLong(int number) { return m_Driver->LineTooLong(number); }
  int ExitCode() const { return m_Driver->ExitCode(); }

  // One frame of game logic of `seconds`, as the headless driver runs it.
  void Step(double seconds) {
    hearth::Screen::SetSize(m_Window.Width(), m_Window.Height());
    // A display that does not say keeps what a script's screen-dpi gave.
    if (const float dpi = m_Window.DisplayDpi(); dpi > 0) hearth::Screen::SetDpi(dpi);
    hearth::Input::BeginFrame();
    World().Step(seconds);
  }

  void Render() {
    RenderScene();
    RenderWidgets();
  }
  void RenderScene() { m_Renderer.Render(World(), m_Window.DrawableWidth(), m_Window.DrawableHeight()); }
  // ---- widgets over the 3D view ----
  void RenderWidgets() {
#ifdef EMBERWILD_HAS_UI_RENDERER
    hearth::gl::UiRenderer::Render(World(), m_Window.DrawableWidth(), m_Window.DrawableHeight(), m_Window.DpiScale());
#endif
  }

  // Feeds one event to the window and to the input; false once quit was asked.
  bool Handle(const SDL_Event& event) {
    const bool running = m_Window.HandleEvent(event);
#ifdef EMBERWILD_HAS_SDL_INPUT
    hearth::sdl::ViewInfo view;
    view.windowWidth = m_Window.Width();
    view.windowHeight = m_Window.Height();
    hearth::sdl::FeedEvent(event, World(), view);
#endif
    return running;
  }

  hearth::World& World() { return m_Driver->World(); }
  hearth::sdl::Window& Window() { return m_Window; }
  hearth::gl::Renderer& Renderer() { return m_Renderer; }

 private:
  static DriverOptions DriverOptionsFor(const FrontEndOptions& options, bool inMemory) {
    DriverOptions driver;
    driver.contentRoot = options.contentRoot;
    driver.seed = options.seed;
    driver.framesPerSecond = 1.0 / kFixedFrameSeconds;
    const std::string& script = options.replay.empty() ? options.script : options.replay;
    if (!script.empty()) driver.scriptFolder = std::filesystem::path(script).parent_path();
    if (!options.dataDir.empty()) {
      driver.dataDir = options.dataDir;
    } else if (!inMemory) {
      std::string error;
      driver.dataDir = DefaultSaveFolder(&error);
      if (driver.dataDir.empty()) std::cerr << "emberwild: " << error << "; the game is not saved\n";
    }
    return driver;
  }

  DriverOptions m_DriverOptions;
  // The driver goes last: the world it owns outlives neither the window nor the renderer's GL objects.
  std::optional<Driver> m_Driver;
  hearth::sdl::Window m_Window;
  hearth::gl::Renderer m_Renderer;
};

// Pictures and figures need no display: SDL's offscreen driver renders through EGL, which
// Mesa answers with its software rasteriser when there is no GPU.
void PreferOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

constexpr const char* kNoDisplay =
    "there is no display to open the window on; --headless --demo and --screenshot FILE.png need none";

bool HasDisplay() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

int Fail(const std::string& message) {
  std::cerr << "emberwild: " << message << "\n";
  return kDriverError;
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

nlohmann::json Figures(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    const auto index = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
  };
  const auto round = [](double ms) { return std::round(ms * 1000) / 1000; };
  return {{"median", round(at(0.5))}, {"p99", round(at(0.99))}};
}

// ---- A damaged saved game ----------------------------------------------------

// The language of the saved game's last good copy; the damaged file is not read again.
bool LastGoodPrefersEnglish(const std::filesystem::path& lastGood) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(lastGood, ec)) return Emberwild::PrefersEnglish(hearth::MemoryPreferences());
  const auto copy = hearth::SqlitePreferences::Open(lastGood, hearth::PreferencesOpenOptions{.readOnly = true}, nullptr);
  return copy != nullptr ? Emberwild::PrefersEnglish(*copy) : Emberwild::PrefersEnglish(hearth::MemoryPreferences());
}

// Shows the panel until the player chooses; the choice.
DamagedSaveChoice AskInWindow(Session& session, const std::string& error, bool hasLastGood, bool english) {
#if defined(EMBERWILD_HAS_SDL_INPUT) && defined(EMBERWILD_HAS_UI_RENDERER)
  // A world of its own, gone before the game's world is made.
  hearth::World world;
  DamagedSavePanel panel(world, error, hasLastGood, english);
  while (panel.Choice() == DamagedSaveChoice::Undecided) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (!session.Window().HandleEvent(event)) panel.OnEscape();
      if (event.type == SDL_KEYDOWN && (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER))
        panel.OnEnter();
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) panel.OnEscape();
      hearth::sdl::ViewInfo view;
      view.windowWidth = session.Window().Width();
      view.windowHeight = session.Window().Height();
      hearth::sdl::FeedEvent(event, world, view);
    }
    hearth::Screen::SetSize(session.Window().Width(), session.Window().Height());
    if (const float dpi = session.Window().DisplayDpi(); dpi > 0) hearth::Screen::SetDpi(dpi);
    hearth::Input::BeginFrame();
    world.Step(kFixedFrameSeconds);
    const int width = session.Window().DrawableWidth(), height = session.Window().DrawableHeight();
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    hearth::gl::UiRenderer::Render(world, width, height, session.Window().DpiScale());
    session.Window().Swap();
  }
  return panel.Choice();
#else
  (void)session, (void)error, (void)hasLastGood, (void)english;
  return DamagedSaveChoice::Quit;
#endif
}

// Asks the player what becomes of a damaged store before anything opens it; false to quit.
bool SettleDamagedStore(Session& session) {
  const std::filesystem::path& dataDir = session.DataDir();
  std::string error;
  if (dataDir.empty() || !IsDamagedStore(dataDir, &error)) return true;
  std::cerr << DamagedSaveMessage(dataDir, error);
  const std::filesystem::path lastGood = hearth::LastGoodCopyPath(dataDir / hearth::PreferencesFileName);
  std::error_code ec;
  const bool hasLastGood = std::filesystem::is_regular_file(lastGood, ec);
  if (AskInWindow(session, error, hasLastGood, LastGoodPrefersEnglish(lastGood)) != DamagedSaveChoice::ContinueFromLastGood) {
    std::cerr << "emberwild: the damaged saved game was left as it is\n";
    return false;
  }
  return RestoreSavedGame(dataDir, std::cerr, std::cerr);
}

// ---- The session's recording -------------------------------------------------

// Every session in the window is recorded as it is played, so that a crash or a logged
// error can be played again. It is kept when the player asked for it (--record, or the
// store's "RecordSessions" setting) or when something went wrong; otherwise it goes at the end.
class WindowRecording {
 public:
  ~WindowRecording() { StopListening(); }

  // The files --record names, checked before anything opens.
  bool Plan(const FrontEndOptions& options, std::string& error) {
    m_Asked = !options.record.empty();
    return !m_Asked || PlanRecording(options.record, m_Paths, error);
  }

  // Once the store is open and before the first scene: false only when --record cannot write.
  bool Start(Session& session, std::uint64_t seed, std::string& error) {
    if (!m_Asked) {
      m_Kept = session.World().Prefs().GetInt(kRecordSessionsKey) == 1;
      std::error_code ec;
      const std::filesystem::path home =
          session.DataDir().empty() ? std::filesystem::temp_directory_path(ec) / "emberwild" : session.DataDir();
      std::string problem;
      if (!PlanSessionRecording(home / "sessions", m_Paths, problem)) {
        std::cerr << "emberwild: this session is not recorded: " << problem << "\n";
        return true;
      }
    }
    if (!m_Recorder.Start(m_Paths, session.World(), seed, error)) {
      if (m_Asked) return false;
      std::cerr << "emberwild: this session is not recorded: " << error << "\n";
      return true;
    }
    hearth::sdl::SetFeedListener([this](const hearth::sdl::FedInput& fed) { m_Recorder.Fed(fed); });
    SetCrashNotice("\nemberwild: the game crashed; the recording up to the crash is kept at " + Where() + "\n");
    return true;
  }

  void Load(const std::string& scene) { m_Recorder.Load(scene); }
  void Frame(double seconds, int width, int height) { m_Recorder.Frame(seconds, width, height); }

  void Log(const std::vector<hearth::LogEntry>& lines) {
    if (!m_Recorder.Log(lines) || m_Errored || !m_Recorder.Recording()) return;
    m_Errored = true;
    std::cerr << "emberwild: an error was logged; the recording of this session is kept at " << Where() << "\n";
  }

  void End(hearth::World& world) {
    StopListening();
    if (!m_Recorder.Recording()) return;
    if (!m_Asked && !m_Kept && !m_Errored) {
      m_Recorder.Discard();
      return;
    }
    if (m_Recorder.Finish(world))
      std::cerr << "emberwild: this session is recorded in " << m_Paths.script.string() << "\n";
    else
      std::cerr << "emberwild: the recording " << m_Paths.script.string() << " is cut short: writing it failed ("
                << m_Recorder.WriteError() << "); it plays up to there\n";
  }

 private:
  std::string Where() const { return m_Paths.script.string() + ", beside its log " + m_Paths.log.string(); }
  void StopListening() {
    hearth::sdl::SetFeedListener({});
    SetCrashNotice("");
  }

  RecordingPaths m_Paths;
  SessionRecorder m_Recorder;
  bool m_Asked = false;
  bool m_Kept = false;
  bool m_Errored = false;
};

}  // namespace

bool EnvironmentAsksGles() {
  const char* value = std::getenv("EMBERWILD_GLES");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

bool ParseSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const auto number = [](std::string_view part, int& value) {
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    return ec == std::errc() && end == part.data() + part.size() && value >= 16 && value <= 8192;
  };
  int w = 0, h = 0;
  if (!number(std::string_view(text).substr(0, x), w) || !number(std::string_view(text).substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

int RunGame(const FrontEndOptions& options) {
  // The game shows its log on the terminal; the driver's capture keeps a copy.
  hearth::LogCapture echo(true);
  WindowRecording recording;
  std::string error;
  if (!recording.Plan(options, error)) return Fail("--record: " + error);
  Session session(options, false);
  if (!session.OpenWindow(options, false, error)) {
    if (!HasDisplay()) error += std::string("\nemberwild: ") + kNoDisplay;
    return Fail(error);
  }
  // SDL falls back to its invisible offscreen window when there is no display; a game
  // nobody can see is not what was asked for, unless the driver was chosen on purpose.
  const std::string video = session.Window().VideoDriver();
  if ((video == "offscreen" || video == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr)
    return Fail(kNoDisplay);
  if (!SettleDamagedStore(session)) return kDriverError;
  if (!session.Start(error)) return Fail(error);
  // A first start shows the player's own language at once; before the recording copies the store.
  Emberwild::GUISystem::StorePreferredLanguage(session.World().Prefs(), SystemLanguages());
  if (!recording.Start(session, options.seed, error)) return Fail("--record: " + error);
  // A game without a sound card still plays, silently. The plays are kept as a headless
  // run keeps them, so a recording of the window replays to the same state.
  // An offscreen window (a test, a stand-in) has no player to hear it.
  const bool heard = video != "offscreen" && video != "dummy";
  if (heard && !StartSound(session.World(), true, error))
    std::cerr << "emberwild: " << error << "; the game plays without sound\n";
  // The device closes with the game, before SDL itself goes.
  struct SoundOff {
    ~SoundOff() { hearth::Audio::Reset(); }
  } soundOff;
  const std::string scene = options.scene.empty() ? kFirstScene : options.scene;
  recording.Load(scene);
  if (!session.Load(scene)) {
    // A scene that does not load is a session gone wrong: its recording is kept and named.
    recording.Log({{hearth::LogLevel::Error, "cannot load the scene '" + scene + "'"}});
    recording.End(session.World());
    return Fail("cannot load the scene '" + scene + "'");
  }

  auto last = Clock::now();
  bool running = true;
  bool closed = false;
  for (int frame = 0; running; ++frame) {
    double seconds = 0;
    if (options.standIn && !options.standIn(frame, seconds)) break;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      // A phone may end a program in the background without another word: save while it can.
      if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_TERMINATING)
        Emberwild::SaveLevelBeforeLeaving(session.World());
      running = session.Handle(event) && running;
    }
    if (!running) {
      closed = true;
      break;
    }
    // The pause panel's quit has saved already.
    if (hearth::Application::QuitRequested()) break;
    const auto now = Clock::now();
    if (!options.standIn) seconds = std::chrono::duration<double>(now - last).count();
    last = now;
    // Whole microseconds: a recording writes the step in a few digits and replays it exactly.
    seconds = std::round(std::clamp(seconds, 0.0, kMaxFrameSeconds) * 1e6) / 1e6;
    recording.Frame(seconds, session.Window().Width(), session.Window().Height());
    session.Step(seconds);
    hearth::Audio::FollowCamera();
    session.Render();
    session.Window().Swap();
    // The lines have reached the terminal and the recording's log; nothing reads them back in play.
    recording.Log(echo.Lines());
    echo.Clear();
    session.ForgetLog();
  }
  recording.End(session.World());
  // A closed window leaves the level as the pause panel's quit does: saved. After the
  // recording's last check, which its replay makes with no window to close.
  if (closed) Emberwild::SaveLevelBeforeLeaving(session.World());
  return kDriverOk;
}

int RunReplay(const FrontEndOptions& given) {
  FrontEndOptions options = given;
  // The recording names its store (a copy beside it, or none); the saved game is not touched.
  options.dataDir.clear();
  std::ifstream file(options.replay, std::ios::binary);
  if (!file) return Fail("cannot read the recording '" + options.replay + "'");
  RecordingStart start;
  std::string error;
  if (!ReadRecordingStart(file, start, error)) return Fail("--replay '" + options.replay + "': " + error);
  if (start.width > 0) {
    options.width = start.width;
    options.height = start.height;
  }
  file.clear();
  file.seekg(0);
  Session session(options, true);
  if (!session.OpenWindow(options, false, error)) {
    if (!HasDisplay()) error += std::string("\nemberwild: ") + kNoDisplay;
    return Fail(error);
  }
  const std::string video = session.Window().VideoDriver();
  if ((video == "offscreen" || video == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr)
    return Fail(kNoDisplay);
  if (!session.Start(error)) return Fail(error);
  // The recording says whether the window had a mouse; until it does, the replay starts as
  // the headless driver does, so both come to the same state.
  hearth::Input::SetMousePresent(false);

  const auto began = Clock::now();
  const double startClock = session.World().GetClock().realtime;
  std::string line;
  int number = 0;
  for (;;) {
    const ScriptLineRead read = ReadScriptLine(file, line);
    if (read == ScriptLineRead::End) break;
    if (read == ScriptLineRead::TooLong) {
      session.LineTooLong(++number);
      break;
    }
    const int framesBefore = session.World().GetClock().frameCount;
    if (!session.RunLine(line, ++number)) break;
    if (session.World().GetClock().frameCount == framesBefore) continue;
    session.Render();
    session.Window().Swap();
    session.ForgetLog();
    bool open = true;
    SDL_Event event;
    // The player watches: the window's own events (quit, resize) only, nothing for the game.
    while (SDL_PollEvent(&event)) open = session.Window().HandleEvent(event) && open;
    if (!open) {
      std::cerr << "emberwild: the replay was stopped at line " << number << "\n";
      return kDriverOk;
    }
    const std::chrono::duration<double> played(session.World().GetClock().realtime - startClock);
    std::this_thread::sleep_until(began + std::chrono::duration_cast<Clock::duration>(played));
  }
  session.End(number);
  return session.ExitCode();
}

int RunScreenshot(const FrontEndOptions& options) {
  PreferOffscreenVideo();
  Session session(options, true);
  std::string error;
  if (!session.Open(options, true, error)) return Fail(error);
  hearth::Screen::SetSize(session.Window().Width(), session.Window().Height());
  const std::string scene = options.scene.empty() ? kFirstScene : options.scene;
  if (!session.Load(scene)) return Fail("cannot load the scene '" + scene + "'");
  if (!options.script.empty() && !session.RunScript(options.script, error)) return Fail(error);
  auto frames = static_cast<long long>(std::llround(std::max(options.after, 0.0) / kFixedFrameSeconds));
  // The window draws after its first frame, when the scene's starts have run (its panels hidden).
  if (options.script.empty()) frames = std::max(frames, 1LL);
  for (long long i = 0; i < frames; ++i) session.Step(kFixedFrameSeconds);
  session.Render();
  glFinish();
  const hearth::gl::Image image =
      hearth::gl::ReadFramebuffer(session.Window().DrawableWidth(), session.Window().DrawableHeight());
  if (!hearth::gl::WritePng(image, options.screenshot, error)) return Fail(error);
  std::cout << nlohmann::json{{"screenshot", options.screenshot},
                              {"width", image.width},
                              {"height", image.height},
                              {"glVersion", hearth::gl::VersionText()}}
                   .dump()
            << "\n";
  return kDriverOk;
}

int RunBenchFrames(const FrontEndOptions& options) {
  PreferOffscreenVideo();
  Session session(options, true);
  std::string error;
  if (!session.Open(options, true, error)) return Fail(error);
  const std::string scene = options.scene.empty() ? "forest2" : options.scene;
  if (!session.Load(scene)) return Fail("cannot load the scene '" + scene + "'");
  // The first frames upload the meshes; they are not what a player sees every frame.
  for (int i = 0; i < 10; ++i) {
    session.Step(kFixedFrameSeconds);
    session.Render();
    glFinish();
  }
  // Where the main thread's time goes: the game's logic, the scene's and the widgets' draw
  // calls, and the wait for the rasteriser; the widget layout, wherever in the frame it runs
  // (the logic's event system and canvases, the widget pass), is also shown alone.
  std::vector<double> logic, layout, submit, sceneSubmit, widgetSubmit, render, frame;
  for (int i = 0; i < options.benchFrames; ++i) {
    const double layoutBefore = hearth::RectTransform::LayoutSeconds();
    const auto start = Clock::now();
    session.Step(kFixedFrameSeconds);
    const auto stepped = Clock::now();
    session.RenderScene();
    const auto sceneSubmitted = Clock::now();
    session.RenderWidgets();
    const auto submitted = Clock::now();
    // The software rasteriser works behind the calls; the frame is drawn only once it is done.
    glFinish();
    const auto drawn = Clock::now();
    submit.push_back(Milliseconds(submitted - stepped));
    sceneSubmit.push_back(Milliseconds(sceneSubmitted - stepped));
    widgetSubmit.push_back(Milliseconds(submitted - sceneSubmitted));
    session.Window().Swap();
    logic.push_back(Milliseconds(stepped - start));
    layout.push_back((hearth::RectTransform::LayoutSeconds() - layoutBefore) * 1000);
    render.push_back(Milliseconds(drawn - stepped));
    frame.push_back(Milliseconds(Clock::now() - start));
  }
  const hearth::gl::FrameStats& stats = session.Renderer().Stats();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::cout << nlohmann::json{{"bench", "frames"},
                              {"scene", scene},
                              {"size", {session.Window().DrawableWidth(), session.Window().DrawableHeight()}},
                              {"frames", options.benchFrames},
                              {"gl", renderer != nullptr ? renderer : ""},
                              {"glVersion", hearth::gl::VersionText()},
                              {"renderMs", Figures(render)},
                              {"renderSubmitMs", Figures(submit)},
                              {"sceneSubmitMs", Figures(sceneSubmit)},
                              {"widgetSubmitMs", Figures(widgetSubmit)},
                              {"logicMs", Figures(logic)},
                              {"layoutMs", Figures(layout)},
                              {"frameMs", Figures(frame)},
                              {"drawCalls", stats.drawCalls},
                              {"triangles", stats.triangles},
                              {"objects", stats.objects}}
                   .dump()
            << "\n";
  return kDriverOk;
}

}  // namespace app
