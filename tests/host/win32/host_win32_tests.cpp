// The Windows host's tests, run under Wine: the entry's argument handling, the main window with
// the test engine, and the program itself started as a process.
#include "main_window.h"
#include "test_engine.h"
#include "utils.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Shared by all the tests: CHECK raises it, Run compares it before and after a test, and wmain
// turns it into the exit code.
int g_failures = 0;

// A failed check is printed and counted, but the test goes on. The do-while makes the macro one
// statement, so it fits after an if. It takes a single argument: a condition with commas inside
// braces needs a second pair of parentheses, as the vector comparisons below have.
#define CHECK(condition)                                                                                \
    do {                                                                                                \
        if (!(condition)) {                                                                             \
            std::printf("FAIL   : %s:%d: %s\n", __FILE__, __LINE__, #condition);                      \
            ++g_failures;                                                                               \
        }                                                                                               \
    } while (0)

// A test has no result of its own; it passed if the failure count did not move while it ran. The
// flush keeps the finished results visible even if a later test crashes.
void Run(const char *name, const std::function<void()> &test)
{
    const int before = g_failures;
    test();
    std::printf("%s: %s\n", g_failures == before ? "PASS   " : "FAIL!  ", name);
    std::fflush(stdout);
}

// Dispatches messages until `done` holds or 20 s pass; false on time-out.
bool PumpUntil(const std::function<bool()> &done)
{
    const ULONGLONG end = ::GetTickCount64() + 20000;
    while (!done()) {
        if (::GetTickCount64() > end)
            return false;
        MSG message;
        // The queue is emptied before the condition is asked again.
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The quit message is posted again so that an outer loop still receives it, and the
            // wait ends with whatever the condition says at that moment.
            if (message.message == WM_QUIT) {
                ::PostQuitMessage(int(message.wParam));
                return done();
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

RECT WindowRect(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

bool SameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Null as long as the window has no view controller, so callers can compare or test the result
// without asking first.
HWND ViewOf(const MainWindow &window)
{
    if (!window.view_controller())
        return nullptr;
    return ZelvoViewGetHWND(ZelvoViewControllerGetView(window.view_controller()));
}

// The client area is measured from its own corner and the view in screen coordinates. The view's
// rectangle is therefore mapped, as two points, into the window's client coordinates before the
// two are compared.
bool ViewFillsTheWindow(const MainWindow &window)
{
    RECT client{}, view{};
    if (!ViewOf(window))
        return false;
    ::GetClientRect(window.GetHandle(), &client);
    ::GetWindowRect(ViewOf(window), &view);
    ::MapWindowPoints(HWND_DESKTOP, window.GetHandle(), reinterpret_cast<POINT *>(&view), 2);
    return SameRect(client, view);
}

BundleDescription TestBundle()
{
    return DescribeBundle(L"data");
}

// The folder of the running test program, without a trailing backslash. The tests expect
// zelvo512.exe and its libraries beside it.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

const wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Writes the value in one of three forms: a number if `value` is given, otherwise a string if
// `text` is given, otherwise no value at all. The string's size counts its closing null, so L"0"
// is stored as 2 * 2 = 4 bytes.
void SetLightTheme(const DWORD *value, const wchar_t *text = nullptr)
{
    // Creating the key also opens one that exists, so this works for a user who has no such key
    // yet.
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, kThemeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (value)
        ::RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE *>(value), sizeof *value);
    else if (text)
        ::RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                         DWORD((wcslen(text) + 1) * sizeof(wchar_t)));
    else
        ::RegDeleteValueW(key, L"AppsUseLightTheme");
    ::RegCloseKey(key);
}

struct ProgramRun {
    // Keeps this value if the process could not be started or never ended, so comparing it with 0
    // or 1 fails in both cases.
    DWORD exit_code = STILL_ACTIVE;
    bool window_shown = false;
};

// Starts zelvo512.exe with `arguments`; closes its window once shown when `close` is set.
ProgramRun RunProgram(const std::wstring &folder, const std::wstring &arguments, bool close)
{
    ProgramRun run;
    // The path is quoted because the folder may hold blanks. The string must be writable, as
    // CreateProcessW may change the command line it is given.
    std::wstring command = L"\"" + folder + L"\\zelvo512.exe\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &process))
        return run;
    const ULONGLONG end = ::GetTickCount64() + 30000;
    // Waits in steps of 50 ms for at most 30 s, looking for the window between the steps. A
    // process that ends early ends the loop at once.
    while (::WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT && ::GetTickCount64() < end) {
        // This searches all top-level windows by class and title, so a main window left open by
        // another test or program would be taken for this one.
        HWND window = ::FindWindowW(L"ZELVO512_MAIN_WINDOW", L"zelvo512");
        if (window && ::IsWindowVisible(window)) {
            run.window_shown = true;
            if (close) {
                ::PostMessageW(window, WM_CLOSE, 0, 0);
                // The close message is sent only once, however long the window takes to go.
                close = false;
            }
        }
    }
    ::WaitForSingleObject(process.hProcess, 10000);
    ::GetExitCodeProcess(process.hProcess, &run.exit_code);
    // After the further 10 s the process is ended so that the tests can go on. The result was read
    // before that and still says STILL_ACTIVE, not 99.
    if (run.exit_code == STILL_ACTIVE)
        ::TerminateProcess(process.hProcess, 99);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return run;
}

// A file that cannot be opened reads as empty text. Binary mode keeps line ends as they were
// written, so a comparison sees every byte.
std::string ReadFile(const std::wstring &path)
{
    std::string text;
    if (FILE *file = _wfopen(path.c_str(), L"rb")) {
        char buffer[512];
        size_t read;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, read);
        std::fclose(file);
    }
    return text;
}

// Five of the nine plugins that a window registers; the four whose names end in Binding have no
// library in this list.
const wchar_t *const kPluginLibraries[] = {L"file_selection_plugin.dll", L"permission_plugin.dll",
                                           L"printing_plugin.dll", L"sharing_plugin.dll",
                                           L"url_launcher_plugin.dll"};

// The program, its engine and the plugin libraries but `left_out` copied into `folder`.
bool CopyProgram(const std::wstring &from, const std::wstring &folder, const wchar_t *left_out = nullptr)
{
    ::CreateDirectoryW(folder.c_str(), nullptr);
    // The data folder is not copied, so even a complete copy has no bundle beside it and ends with
    // the program's own failure.
    std::vector<std::wstring> files{L"zelvo512.exe", L"libzelvo_engine.dll"};
    for (const wchar_t *library : kPluginLibraries)
        if (!left_out || std::wstring(library) != left_out)
            files.emplace_back(library);
    // Existing files are overwritten, so copies left by an earlier run do no harm.
    for (const std::wstring &file : files)
        if (!::CopyFileW((from + L"\\" + file).c_str(), (folder + L"\\" + file).c_str(), FALSE))
            return false;
    return true;
}

// Runs a program without watching for its window. The working directory is a parameter of its own,
// so that it can differ from the program's folder.
DWORD ExitCodeOf(const std::wstring &program, const std::wstring &working_directory)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + program + L"\"";
    // If the process cannot even be created, the system's error code takes the place of an exit
    // code.
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, working_directory.c_str(),
                          &startup, &process))
        return ::GetLastError();
    ::WaitForSingleObject(process.hProcess, 30000);
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process.hProcess, &code);
    if (code == STILL_ACTIVE)
        ::TerminateProcess(process.hProcess, 99);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

} // namespace

// The tests run one after another in this process and share the test engine's settings and
// counters. A test that changes a setting puts it back, and counters are compared with a value
// read before.
int wmain()
{
    Run("argumentsAfterTheProgramName", [] {
        CHECK((CommandLineArguments(L"zelvo512.exe a \"b c\"") == std::vector<std::string>{"a", "b c"}));
        CHECK(CommandLineArguments(L"zelvo512.exe").empty());
        // The arguments come out as UTF-8: U+00E9 becomes the two bytes c3 a9 and U+20BA the three
        // bytes e2 82 ba.
        CHECK((CommandLineArguments(L"zelvo512.exe Zo\u00e9 \u20ba") == std::vector<std::string>{"Zo\xc3\xa9", "\xe2\x82\xba"}));
        // An unpaired surrogate arrives as an empty argument in its place.
        CHECK((CommandLineArguments(L"zelvo512.exe a \xd800 c") == std::vector<std::string>{"a", "", "c"}));
    });

    Run("wideToUtf8", [] {
        CHECK(WideToUtf8(nullptr).empty());
        CHECK(WideToUtf8(L"").empty());
        CHECK(WideToUtf8(L"b c") == "b c");
        // One character of two UTF-16 units, d83c and dfe0, has to become one sequence of four
        // bytes and not two of three.
        CHECK(WideToUtf8(L"\U0001F3E0") == "\xf0\x9f\x8f\xa0");
        // A lone surrogate empties the whole result; the valid x before it is dropped too.
        CHECK(WideToUtf8(L"x\xdc00").empty());
    });

    Run("placedByDpiHiddenUntilTheFirstFrame", [] {
        struct Row {
            UINT dpi;
            RECT expected;
        };
        // Position and size are scaled by dpi / 96 separately, and fractions are cut. At 120 the
        // factor is 1.25: 10 gives 12.5, so 12, and 1280 by 720 gives 1600 by 900, so the far
        // corner is 12 + 1600 = 1612 and 12 + 900 = 912. At 144 it is 15 + 1920 = 1935 and 15 +
        // 1080 = 1095.
        for (const Row &row : {Row{96, {10, 10, 1290, 730}}, Row{120, {12, 12, 1612, 912}},
                               Row{144, {15, 15, 1935, 1095}}}) {
            // Set before the window opens, because opening is what uses it.
            ZelvoTestEngineSetDpi(row.dpi);
            MainWindow window(TestBundle());
            const int frames = ZelvoTestEngineFramesDrawn();
            CHECK(window.OpenWindow(L"zelvo512", {10, 10}, {1280, 720}));
            CHECK(SameRect(WindowRect(window.GetHandle()), row.expected));
            // Opening alone must not show the window; it appears while messages are pumped, and by
            // then exactly one frame has been drawn.
            CHECK(!::IsWindowVisible(window.GetHandle()));
            CHECK(PumpUntil([&] { return ::IsWindowVisible(window.GetHandle()) != FALSE; }));
            CHECK(ZelvoTestEngineFramesDrawn() == frames + 1);
            CHECK(ViewFillsTheWindow(window));
        }
        // Ends the last row's setting of 144, so that later tests do not open their windows under
        // it.
        ZelvoTestEngineSetDpi(0);
    });

    Run("sizeDpiChangeActivationAndFonts", [] {
        MainWindow window(TestBundle());
        CHECK(window.OpenWindow(L"zelvo512", {10, 10}, {1280, 720}));
        HWND handle = window.GetHandle();
        PumpUntil([&] { return ::IsWindowVisible(handle) != FALSE; });

        ::SetWindowPos(handle, nullptr, 0, 0, 900, 500, SWP_NOMOVE | SWP_NOZORDER);
        // SetWindowPos sends the size message before it returns, so the view can be checked
        // without pumping.
        CHECK(ViewFillsTheWindow(window));

        // The window must take this rectangle as it is, 1600 by 900 at (100, 120), and not scale
        // its present size itself.
        RECT suggested{100, 120, 1700, 1020};
        ::SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
        CHECK(SameRect(WindowRect(handle), suggested));
        CHECK(ViewFillsTheWindow(window));

        ::SetFocus(nullptr);
        ::SendMessageW(handle, WM_ACTIVATE, WA_ACTIVE, 0);
        // The focus was cleared first, so finding it on the view proves that the activation
        // message put it there.
        CHECK(::GetFocus() == ViewOf(window));

        const int reloads = ZelvoTestEngineFontReloads();
        ::SendMessageW(handle, WM_FONTCHANGE, 0, 0);
        CHECK(ZelvoTestEngineFontReloads() == reloads + 1);
        // What the engine answers itself goes no further.
        ZelvoTestEngineClaimMessage(WM_FONTCHANGE);
        ::SendMessageW(handle, WM_FONTCHANGE, 0, 0);
        // The count stays at one more than before: the claimed message never reached the window's
        // own handling.
        CHECK(ZelvoTestEngineFontReloads() == reloads + 1);
        ZelvoTestEngineClaimMessage(0);
    });

    Run("titleBarThemeFromTheRegistry", [] {
        // Neither TRUE nor FALSE, so it shows whether the function wrote to it.
        BOOL dark = 2;
        // The registry value says whether applications are light, so 0 has to be read as dark and
        // 1 as not dark.
        const DWORD darkApps = 0, lightApps = 1;
        SetLightTheme(&darkApps);
        CHECK(ReadAppsUseDarkTheme(&dark) && dark == TRUE);
        SetLightTheme(&lightApps);
        CHECK(ReadAppsUseDarkTheme(&dark) && dark == FALSE);
        dark = 2;
        SetLightTheme(nullptr);
        // Without a value the function reports failure and leaves the caller's variable alone.
        CHECK(!ReadAppsUseDarkTheme(&dark) && dark == 2);
        SetLightTheme(nullptr, L"0");
        // A string is refused for its type; read as the number 0 it would have meant dark.
        CHECK(!ReadAppsUseDarkTheme(&dark) && dark == 2);
        SetLightTheme(nullptr);
    });

    Run("closingReleasesTheEngineAndQuitsWithZero", [] {
        MainWindow window(TestBundle());
        CHECK(window.OpenWindow(L"zelvo512", {10, 10}, {1280, 720}));
        // Only this test asks for it. Otherwise a window's end would leave a quit message behind,
        // and PumpUntil in a later test would stop early.
        window.SetQuitOnClose(true);
        PumpUntil([&] { return ::IsWindowVisible(window.GetHandle()) != FALSE; });
        CHECK(ZelvoTestEngineLiveViewControllers() == 1);
        ::PostMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
        MSG message{};
        // Minus one stands for no quit message yet, as 0 is the exit code expected.
        int quit = -1;
        const ULONGLONG end = ::GetTickCount64() + 20000;
        // PumpUntil would post the quit message again and hide its code. This loop takes it off
        // the queue, so the tests after it start without one.
        while (quit < 0 && ::GetTickCount64() < end) {
            if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
                continue;
            }
            if (message.message == WM_QUIT)
                quit = int(message.wParam);
            ::DispatchMessageW(&message);
        }
        CHECK(quit == 0);
        // By now the window has been destroyed, and the engine's view controller must have gone
        // with it.
        CHECK(window.GetHandle() == nullptr);
        CHECK(ZelvoTestEngineLiveViewControllers() == 0);
    });

    Run("engineFailureOpensNoWindow", [] {
        ZelvoTestEngineFailViews(TRUE);
        {
            // The inner scope destroys the failed window before the search below looks for
            // leftovers.
            MainWindow window(TestBundle());
            CHECK(!window.OpenWindow(L"zelvo512", {10, 10}, {1280, 720}));
            CHECK(!::IsWindowVisible(window.GetHandle()));
        }
        CHECK(::FindWindowW(L"ZELVO512_MAIN_WINDOW", nullptr) == nullptr);
        ZelvoTestEngineFailViews(FALSE);
        // Here the bundle's folder does not exist, a different failure from the engine refusing a
        // view above.
        MainWindow missing(DescribeBundle(L"no-such-data"));
        CHECK(!missing.OpenWindow(L"zelvo512", {10, 10}, {1280, 720}));
        CHECK(ZelvoTestEngineLiveViewControllers() == 0);
    });

    Run("programExitCodesAndArguments", [] {
        const std::wstring folder = ProgramFolder();
        const std::wstring record = folder + L"\\arguments.txt";
        ::SetEnvironmentVariableW(L"ZELVO_TEST_ARGUMENTS", record.c_str());
        // The program inherits this process's environment, which is how the name of the record
        // file reaches it.
        const ProgramRun closed = RunProgram(folder, L"a \"b c\"", true);
        ::SetEnvironmentVariableW(L"ZELVO_TEST_ARGUMENTS", nullptr);
        CHECK(closed.window_shown);
        CHECK(closed.exit_code == 0);
        // One line for each argument: "b c" stays whole, and the program's own name is not among
        // them.
        CHECK(ReadFile(record) == "a\nb c\n");

        ::SetEnvironmentVariableW(L"ZELVO_TEST_ENGINE_FAIL_VIEW", L"1");
        // The failure is asked for through the environment, since the call used elsewhere only
        // changes the engine loaded in this process.
        const ProgramRun failed = RunProgram(folder, L"", false);
        ::SetEnvironmentVariableW(L"ZELVO_TEST_ENGINE_FAIL_VIEW", nullptr);
        CHECK(!failed.window_shown);
        CHECK(failed.exit_code == 1);

        // The bundle is looked for beside the program, not in the working directory.
        const std::wstring elsewhere = folder + L"\\elsewhere";
        CHECK(CopyProgram(folder, elsewhere));
        // The working directory does hold the bundle and the copy's own folder does not, so exit
        // code 1 shows which of the two was searched.
        CHECK(ExitCodeOf(elsewhere + L"\\zelvo512.exe", folder) == 1);
    });

    Run("registersTheNinePluginsInOrder", [] {
        // Throws away what the windows of earlier tests registered.
        ZelvoTestEngineTakeRegistrations(nullptr, 0);
        MainWindow window(TestBundle());
        CHECK(window.OpenWindow(L"zelvo512", {10, 10}, {1280, 720}));
        char registrations[1024] = {};
        CHECK(ZelvoTestEngineTakeRegistrations(registrations, sizeof registrations) > 0);
        // The whole text is compared, so a changed order, a missing plugin or an extra one fails.
        CHECK(std::string(registrations) == "FirestoreBinding=zelvo512/firestore\n"
                                            "FileSelectionPlugin=zelvo512/file_selection\n"
                                            "AuthenticationBinding=zelvo512/auth\n"
                                            "CoreBinding=zelvo512/core\n"
                                            "StorageBinding=zelvo512/storage\n"
                                            "PermissionPlugin=zelvo512/permissions\n"
                                            "PrintingPlugin=zelvo512/printing\n"
                                            "SharingPlugin=zelvo512/sharing\n"
                                            "UrlLauncherPlugin=zelvo512/url_launcher\n");
        // No view, no plugins.
        ZelvoTestEngineFailViews(TRUE);
        MainWindow failed(TestBundle());
        CHECK(!failed.OpenWindow(L"zelvo512", {10, 10}, {1280, 720}));
        // The call before emptied the record, so 0 means that the failed window registered
        // nothing.
        CHECK(ZelvoTestEngineTakeRegistrations(registrations, sizeof registrations) == 0);
        ZelvoTestEngineFailViews(FALSE);
    });

    Run("theEngineEndsBeforeTheWindow", [] {
        ZelvoTestEngineFailViews(TRUE);
        {
            MainWindow window(TestBundle());
            CHECK(!window.OpenWindow(L"zelvo512", {10, 10}, {1280, 720}));
            // The window object is still in scope here, so it was the failed opening that ended
            // the engine, not the destructor.
            CHECK(ZelvoTestEngineLiveEngines() == 0);
            CHECK(ZelvoTestEngineHostWindowAtEngineEnd());
        }
        ZelvoTestEngineFailViews(FALSE);
        {
            MainWindow window(TestBundle());
            CHECK(window.OpenWindow(L"zelvo512", {10, 10}, {1280, 720}));
            CHECK(ZelvoTestEngineLiveEngines() == 1);
        }
        CHECK(ZelvoTestEngineLiveEngines() == 0);
        // The same order has to hold on the other path, where destroying an open window ends the
        // engine.
        CHECK(ZelvoTestEngineHostWindowAtEngineEnd());
    });

    Run("theProgramNeedsEveryPluginLibrary", [] {
        const std::wstring folder = ProgramFolder();
        for (const wchar_t *library : kPluginLibraries) {
            // A folder for each library, so that one copy lacks exactly one of them and a library
            // from another round cannot fill the gap.
            const std::wstring without = folder + L"\\without-" + std::wstring(library);
            CHECK(CopyProgram(folder, without, library));
            // The loader refuses it: neither a normal run (0) nor the program's own failure (1).
            const DWORD code = ExitCodeOf(without + L"\\zelvo512.exe", without);
            // The copy has no bundle either, so if the library were not needed the program would
            // start and end with 1. On Windows a missing import usually gives 0xC0000135, but only
            // the two known codes are ruled out.
            CHECK(code != 0 && code != 1);
            CHECK(::FindWindowW(L"ZELVO512_MAIN_WINDOW", nullptr) == nullptr);
        }
    });

    Run("programResources", [] {
        const std::wstring program = ProgramFolder() + L"\\zelvo512.exe";
        // Loaded as data only: its resources can be read, but none of its code runs and its
        // imports are not loaded.
        HMODULE module = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        CHECK(module != nullptr);
        CHECK(::FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)) != nullptr); // RT_GROUP_ICON
        // In a program, the manifest with the number 1 is the one Windows applies when it starts
        // the process.
        HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));    // RT_MANIFEST
        CHECK(manifest != nullptr);
        if (manifest) {
            // The resource has no closing null, so its length is passed along.
            const std::string text(static_cast<const char *>(::LockResource(::LoadResource(module, manifest))),
                                   ::SizeofResource(module, manifest));
            // The program runs with the rights of whoever starts it and asks for no elevation.
            CHECK(text.find("level=\"asInvoker\" uiAccess=\"false\"") != std::string::npos);
            CHECK(text.find(">PerMonitorV2<") != std::string::npos);
            // The identifier by which a manifest declares support for Windows 10 and later.
            CHECK(text.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
        }
        ::FreeLibrary(module);

        DWORD handle = 0;
        const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &handle);
        std::vector<BYTE> info(size);
        CHECK(size > 0 && ::GetFileVersionInfoW(program.c_str(), 0, size, info.data()));
        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT length = 0;
        // The backslash names the root block with the fixed version numbers. The pointer leads
        // into `info`, so it must not be freed or outlive that vector.
        CHECK(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed);
        if (fixed) {
            // MAKELONG takes the low word first: (0, 1) is version 1.0 and (8, 0) is 0.8, together
            // 1.0.0.8. The texts below write the same version as 1.0.0+8.
            CHECK(fixed->dwFileVersionMS == MAKELONG(0, 1) && fixed->dwFileVersionLS == MAKELONG(8, 0));
            CHECK(fixed->dwProductVersionMS == MAKELONG(0, 1) && fixed->dwProductVersionLS == MAKELONG(8, 0));
        }
        struct Expected {
            const wchar_t *name;
            const wchar_t *value;
        };
        for (const Expected &e : {Expected{L"CompanyName", L"com.zelvo512"}, Expected{L"ProductName", L"zelvo512"},
                                  Expected{L"FileDescription", L"zelvo512"}, Expected{L"InternalName", L"zelvo512"},
                                  Expected{L"OriginalFilename", L"zelvo512.exe"}, Expected{L"FileVersion", L"1.0.0+8"},
                                  Expected{L"ProductVersion", L"1.0.0+8"}}) {
            wchar_t *value = nullptr;
            // The block is named by language and code page in hexadecimal: 0409 is US English and
            // 04e4 is 1252.
            const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + e.name;
            CHECK(::VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void **>(&value), &length) && value &&
                  std::wstring(value) == e.value);
        }
    });

    std::printf("Totals: %d failed\n", g_failures);
    // Any failed check makes the exit code 1, so whatever started the tests need not read the
    // output.
    return g_failures == 0 ? 0 : 1;
}
