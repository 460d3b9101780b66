// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point: one copy per user, the interface language, the data folder, the windowing
// layer and the HID layer, then the main window until it closes.
#include "app/DescriptorWatcher.h"
#include "app/DeviceMainDlg.h"
#include "app/SimControlChannel.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/ProgramPaths.h"
#include "device/HidapiTransport.h"
#include "device/HotplugMonitor.h"
#include "device/sim/SimKeyboard.h"
#include "host/MainWindowMessages.h"
#include "model/ConfigIni.h"
#include "model/Language.h"
#include "music/PulseAudioCapture.h"
#include "platform/Autostart.h"
#include "platform/DataFolder.h"
#include "platform/LanguageSetting.h"
#include "platform/LinuxDesktopServices.h"
#include "platform/SingleInstance.h"
#include "toolkit/core/ImageCache.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/Tessel.h"
#include "toolkit/platform/Backend.h"
#include "toolkit/platform/Window.h"
#include "ui/CUIMessageBox.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace {

// Real uses only the hidapi transport and Simulated never creates it; SimulatedIfAbsent creates it
// first and turns to the simulated keyboard when hidapi could not be made or finds no keyboard
// with the configured ids at start-up.
enum class KeyboardSource { Real, Simulated, SimulatedIfAbsent };

// Filled by ParseOptions; the defaults mean a real keyboard, a window on a display, shown
// normally.
struct Options {
    KeyboardSource source = KeyboardSource::Real;
    bool headless = false;
    bool minimized = false;
};

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "Usage: quillon [OPTION]...\n"
                      "The configuration program of the Quenby Z9 keyboard.\n"
                      "\n"
                      "  --minimized           start with the window minimised (the autostart entry\n"
                      "                        passes it); the keyboard's program, website and text\n"
                      "                        keys work as usual\n"
                      "  --simulate            run against the simulated keyboard\n"
                      "  --simulate-if-absent  use the simulated keyboard when no keyboard is plugged in\n"
                      "  --headless            run without a display (the window stays in memory)\n"
                      "  -h, --help            show this help and exit\n"
                      "  --version             show the version and exit\n"
                      "\n"
                      "A second start brings the running copy's window forward and exits.\n"
                      "\n"
                      "Files:\n"
                      "  <Documents>/Quenby Z9 Driver Files/db/  the profile database\n"
                      "  $XDG_CONFIG_HOME/quillon/settings.ini   the interface language\n"
                      "\n"
                      "Environment:\n"
                      "  QUILLON_DOCUMENTS_DIR   the Documents folder to use instead of the XDG one\n"
                      "  QUILLON_DATA_DIR        the folder holding config.ini, images/ and fonts/\n"
                      "  QUILLON_SIM_CONTROL     with --simulate: a FIFO taking plug, unplug,\n"
                      "                          \"event <kind> <id>\", \"silent on|off\", \"delay <ms>\"\n"
                      "  QUILLON_SIM_PLUGGED=0   with --simulate: the keyboard starts unplugged\n"
                      "  QUILLON_SIM_TRANSCRIPT  with --simulate: a file that gets every report sent\n"
                      "  TESSEL_BACKEND=headless the same as --headless\n"
                      "  TESSEL_INSPECT_DIR      a folder where every window describes its controls\n");
}

// Returns the exit status to end with, or -1 to run.
int ParseOptions(int argc, char** argv, Options& options) {
    // Arguments are read left to right, and the first --help, --version or unrecognised one
    // returns at once without looking at the rest: "--simulate --bogus --help" ends with status 2,
    // not with the help.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--simulate") {
            options.source = KeyboardSource::Simulated;
        } else if (option == "--simulate-if-absent") {
            // --simulate wins whichever order the two come in: "--simulate --simulate-if-absent"
            // stays Simulated here, and "--simulate-if-absent --simulate" is overwritten at the
            // second option.
            if (options.source != KeyboardSource::Simulated) {
                options.source = KeyboardSource::SimulatedIfAbsent;
            }
        } else if (option == "--headless") {
            options.headless = true;
        } else if (option == platform::kMinimizedOption) {
            options.minimized = true;
        } else if (option == "--help" || option == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (option == "--version") {
            std::printf("quillon %s\n", QUILLON_VERSION);
            return 0;
        } else {
            // A word starting with '-' is reported as an unknown option, anything else as an
            // unexpected argument; both end with status 2.
            std::fprintf(stderr, "quillon: %s '%s'\nTry 'quillon --help' for the options.\n",
                         option.starts_with('-') ? "unknown option" : "unexpected argument", argv[i]);
            return 2;
        }
    }
    // main takes any status of 0 or more as the exit status, so -1 is the only value that lets it
    // go on.
    return -1;
}

// Tells a headless backend that was asked for, by the flag or by TESSEL_BACKEND, from one that the
// Automatic choice fell back to.
bool HeadlessAskedFor(const Options& options) {
    const char* backend = std::getenv("TESSEL_BACKEND");
    return options.headless || (backend && std::strcmp(backend, "headless") == 0);
}

// The signals that end the program in order: their handler only writes the signal's number to
// a pipe, which the descriptor watcher reads, so the ending runs on the UI thread like the close
// control's. (A handler rather than a blocked signal mask, which every program started from
// here would inherit.)
int g_signalPipe[2] = {-1, -1};

// Does nothing but one write to the pipe, and restores errno so the interrupted code never sees a
// value set by that write. The number is cut to one byte, which SIGTERM, SIGINT and SIGHUP fit in;
// the write end is non-blocking, so with a full pipe the byte is dropped rather than the handler
// hanging.
void OnEndingSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &number, 1);
    errno = saved;
}

// Returns the pipe's read end, or -1 when pipe2 fails, and then installs no handler. O_CLOEXEC
// keeps both ends out of started programs; SA_RESTART resumes slow system calls that a signal
// interrupts instead of failing them with EINTR.
int CatchEndingSignals() {
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return -1;
    }
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    return g_signalPipe[0];
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = ParseOptions(argc, argv, options); status >= 0) {
        return status;
    }
    // Installed before anything else starts, so a signal during start-up waits in the pipe until
    // the watcher begins reading it.
    const int signals = CatchEndingSignals();

    // One copy per user: a second one asks the first for its window and ends.
    const std::string instanceFolder = platform::SingleInstanceFolder();
    platform::SingleInstance::Role role;
    std::unique_ptr<platform::SingleInstance> instance =
        platform::SingleInstance::Acquire(instanceFolder, role);
    // A second copy always exits with 0, even when the first copy did not take the request; that
    // case is only logged.
    if (role == platform::SingleInstance::Role::Second) {
        if (!platform::SendRaiseRequest(instanceFolder)) {
            base::LogWarning("app", "the running copy did not take the request for its window");
        }
        return 0;
    }

    tessel::InitPlatform(options.headless ? tessel::BackendKind::Headless : tessel::BackendKind::Automatic);
    // With the Automatic choice a failed display can still leave the headless backend; the program
    // then ends with 1 unless headless was asked for.
    if (std::strcmp(tessel::CurrentBackend().Name(), "headless") == 0 && !HeadlessAskedFor(options)) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "quillon: no display could be opened (DISPLAY=%s); start it in a desktop session, "
                     "or with --headless to run without windows\n",
                     display && *display ? display : "not set");
        return 1;
    }

    const std::string settingsPath = platform::SettingsFilePath();
    // Settled before any window is built, so the windows are created in the chosen language.
    model::SetCurrentLanguage(platform::SettleLanguage(settingsPath));
    tessel::Manager::SetInstance(nullptr);
    const std::u16string dataFolder = platform::DataFolder();
    platform::CreateFolderPath(dataFolder + u"db"); // the store reports its own failure

    // A misplaced install shows here first, rather than as blank windows.
    base::LogInfo("app", "program data from " + base::ProgramDataDir().string());
    std::error_code error;
    // The error_code overload makes a missing or unreadable folder return false instead of
    // throwing; start-up goes on either way.
    if (const auto images = tessel::ImageCache::ImagesFolder();
        !std::filesystem::is_directory(images, error)) {
        base::LogWarning("app",
                         "no images folder at " + images.string() + ": the windows lack their pictures");
    }
    model::ConfigIni config = model::ConfigIni::Load(model::ConfigIni::DefaultPath());
    const std::u16string vendorText = config.GetText(model::config::kVid);
    const std::u16string productText = config.GetText(model::config::kPid);
    // Only logged: start-up continues with an empty vendor text.
    if (vendorText.empty()) {
        base::LogWarning("app", "config.ini gives no keyboard vendor id; no keyboard can be found");
    }

    // The HID layer lives longer than the window, which holds the device handles.
    std::unique_ptr<device::HidapiTransport> hidapi;
    std::unique_ptr<device::sim::SimKeyboard> simulated;
    // Under --simulate hidapi is never opened. Create can return null, which the checks below
    // allow for.
    if (options.source != KeyboardSource::Simulated) {
        hidapi = device::HidapiTransport::Create();
    }
    // The casts keep the low 16 bits of whatever ParseHex returns.
    const auto vendorId = static_cast<uint16_t>(device::ParseHex(vendorText));
    const auto productId = static_cast<uint16_t>(device::ParseHex(productText));
    // Traced for --simulate-if-absent: with a matching keyboard plugged in, Enumerate is not empty
    // and hidapi is used; with none plugged in, the simulated keyboard is made. This runs once, so
    // a keyboard plugged in later does not replace the simulated one.
    if (options.source == KeyboardSource::Simulated ||
        (options.source == KeyboardSource::SimulatedIfAbsent &&
         (!hidapi || hidapi->Enumerate(vendorId, productId).empty()))) {
        simulated = std::make_unique<device::sim::SimKeyboard>(base::Clock::System(), vendorId, productId);
        base::LogInfo("app", "using the simulated keyboard");
        // Only tests read the reports it received; the program's record is the transcript file.
        simulated->SetRecordLimit(0);
        // Tests that must see the first synchronisation from its start plug the keyboard in later
        // through the control channel.
        if (const char* plugged = std::getenv("QUILLON_SIM_PLUGGED");
            plugged && std::string(plugged) == "0") {
            // Only the exact text "0" starts it unplugged; any other value leaves it plugged.
            simulated->Unplug();
            base::LogInfo("app", "the simulated keyboard starts unplugged");
        }
    }
    // The simulated keyboard takes precedence whenever it exists; otherwise hidapi, which is null
    // if Create failed.
    device::HidTransport* transport =
        simulated ? static_cast<device::HidTransport*>(simulated.get()) : hidapi.get();
    std::unique_ptr<device::sim::SimKeyboard> none; // a transport that finds nothing when hidapi failed
    if (!transport) {
        // Ids of 0 and an unplugged state give the window a transport to hold that finds no
        // keyboard.
        none = std::make_unique<device::sim::SimKeyboard>(base::Clock::System(), 0, 0);
        none->Unplug();
        transport = none.get();
    }

    platform::LinuxDesktopServices desktop;
    // The transports are declared before the window, so they are destroyed after it. The
    // message-box callback passes the kind on as its plain int value.
    app::DeviceMainDlg window({*transport, base::Clock::System(), desktop, dataFolder, vendorText,
                               productText, music::PulseAudioCapture::Create(),
                               [](tessel::HWND owner, const std::u16string& text,
                                  const std::u16string& caption, host::MessageBoxKind kind) {
                                   return ui::ShowMessageBox(owner, text, caption, static_cast<int>(kind));
                               },
                               settingsPath, app::DeviceMainDlg::WorkerMode::Thread});
    // Device changes come from the simulated keyboard itself when it is used, otherwise from the
    // hotplug monitor; both post them to the window.
    if (simulated) {
        simulated->SetDeviceChangeCallback([&window](device::DeviceChange change, const std::string& name) {
            window.PostDeviceChange(change, name);
        });
    } else {
        window.SetHotplugMonitor(
            device::HotplugMonitor::Create([&window](device::DeviceChange change, const std::string& name) {
                window.PostDeviceChange(change, name);
            }));
    }

    // Events from outside reach the window through one watcher thread: the signals, the second
    // copies, and under --simulate the keyboard's control channel.
    app::DescriptorWatcher watcher;
    watcher.Add(signals, [signals, &window] {
        unsigned char number = 0;
        // Reads until read fails, which on the non-blocking pipe happens once it is empty, so the
        // callback never blocks the watcher; each byte posts its own end request.
        while (read(signals, &number, 1) == 1) {
            base::LogInfo("app", "signal " + std::to_string(number) + ": ending");
            window.PostFromAnyThread(host::kMsgEndRequest);
        }
    });
    // Without an instance no raise requests are listened for.
    if (instance) {
        watcher.Add(instance->GetListenDescriptor(), [&instance, &window] {
            if (instance->AcceptRaiseRequest()) {
                window.PostFromAnyThread(host::kMsgRaise);
            }
        });
    }
    std::unique_ptr<app::SimControlChannel> control;
    const char* controlPath = std::getenv("QUILLON_SIM_CONTROL");
    // Needs --simulate itself, not a fall-back through --simulate-if-absent, and a non-empty path.
    if (simulated && options.source == KeyboardSource::Simulated && controlPath && *controlPath) {
        control = std::make_unique<app::SimControlChannel>(*simulated);
        if (control->Open(controlPath)) {
            // A channel that fails to open is only logged; the simulated keyboard runs without it.
            watcher.Add(control->GetDescriptor(), [&control] { control->OnReadable(); });
        } else {
            base::LogWarning("app", std::string("cannot open the control channel ") + controlPath);
        }
    }
    // Stops the watcher thread and clears the simulated keyboard's callback, so neither posts to
    // the window afterwards.
    window.SetEventSourceStopper([&watcher, &simulated] {
        watcher.Stop();
        if (simulated) {
            simulated->SetDeviceChangeCallback({});
        }
    });

    // On failure the program ends with 1 before the watcher starts.
    if (!window.CreateMainWindow(options.minimized ? app::DeviceMainDlg::WindowStart::Minimized
                                                   : app::DeviceMainDlg::WindowStart::Shown)) {
        std::fprintf(stderr, "quillon: the main window could not be created\n");
        return 1;
    }
    // Started only once the window exists, so everything it posts has a window to go to, including
    // signals that arrived during start-up.
    watcher.Start();
    base::LogInfo("app", std::string("running (Tessel ") + tessel::Version() + ", " +
                             tessel::CurrentBackend().Name() + ")");
    // Returns when the window closes; SW_SHOWMINNOACTIVE shows it minimised without taking the
    // focus.
    window.ShowModal(options.minimized ? tessel::SW_SHOWMINNOACTIVE : tessel::SW_SHOW);
    base::LogInfo("app", "ended");
    return 0;
}
