// A small engine of the tests' own behind the engine library's interface: its view is a child
// window that draws one colour, each frame first into a bitmap of its own.
#include "test_engine.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kDrawFrame = WM_APP + 1;
constexpr wchar_t kViewClass[] = L"ZELVO_TEST_ENGINE_VIEW";

int g_frames = 0;
int g_font_reloads = 0;
int g_live_controllers = 0;
UINT g_dpi = 0;
BOOL g_fail_views = FALSE;
UINT g_claimed = 0;
int g_live_engines = 0;
BOOL g_host_window_at_engine_end = FALSE;
// "name=channel" a line, in the order the plugins registered.
std::string g_registrations;

bool Enabled(const wchar_t *name)
{
    wchar_t value[8] = {};
    return ::GetEnvironmentVariableW(name, value, 8) > 0 && value[0] == L'1';
}

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

// Makes a relative path start at the program's folder, whatever the working directory is: with the
// program in C:\app, "data" becomes C:\app\data. A drive letter or a leading backslash marks a
// path that is returned as it is.
std::wstring Resolved(const wchar_t *path)
{
    std::wstring text(path ? path : L"");
    if (text.size() > 1 && (text[1] == L':' || text[0] == L'\\'))
        return text;
    return ProgramFolder() + L"\\" + text;
}

} // namespace

struct ZelvoPluginRegistrarOpaque {
    std::string plugin_name;
};

struct ZelvoEngineOpaque {
    std::vector<std::string> arguments;
    // Held by pointer so that a registrar handed out stays where it is when the vector grows.
    std::vector<std::unique_ptr<ZelvoPluginRegistrarOpaque>> registrars;
    ZelvoNextFrameCallback next_frame = nullptr;
    void *next_frame_data = nullptr;
    HWND view = nullptr;
};

struct ZelvoViewControllerOpaque {
    ZelvoEngineOpaque *engine = nullptr;
    HWND parking = nullptr;
    HWND view = nullptr;
};

namespace {

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Null for messages that arrive while the window is still being created, since the engine is
    // stored only after CreateWindowExW returns.
    auto *engine = reinterpret_cast<ZelvoEngineOpaque *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case kDrawFrame: {
        RECT area{};
        ::GetClientRect(window, &area);
        HDC screen = ::GetDC(window);
        HDC memory = ::CreateCompatibleDC(screen);
        // At least 1 by 1, even when the view has no area. It is made from the screen DC because a
        // new memory DC holds a monochrome bitmap and would give another one.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, area.right > 0 ? area.right : 1, area.bottom > 0 ? area.bottom : 1);
        // Kept to be selected back, since GDI does not delete a bitmap that is still selected into
        // a DC.
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        HBRUSH brush = ::CreateSolidBrush(RGB(0x1e, 0x3a, 0x8a));
        ::FillRect(memory, &area, brush);
        ::DeleteObject(brush);
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(window, screen);
        // The bitmap is thrown away without being copied to the window; what shows on screen comes
        // from the WM_PAINT that the invalidation below brings about.
        ++g_frames;
        ::InvalidateRect(window, nullptr, FALSE);
        if (engine && engine->next_frame) {
            ZelvoNextFrameCallback callback = engine->next_frame;
            // Cleared before the call, so that the callback may register another one for the
            // following frame without losing it.
            engine->next_frame = nullptr;
            callback(engine->next_frame_data);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        HBRUSH brush = ::CreateSolidBrush(RGB(0x1e, 0x3a, 0x8a));
        ::FillRect(dc, &paint.rcPaint, brush);
        ::DeleteObject(brush);
        ::EndPaint(window, &paint);
        return 0;
    }
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace

extern "C" {

// Returns null without properties or when the assets path is not an existing folder. The engine
// belongs to the caller until ZelvoViewControllerCreate takes it over.
ZelvoEngineRef ZelvoEngineCreate(const ZelvoEngineProperties *properties)
{
    if (!properties)
        return nullptr;
    const DWORD assets = ::GetFileAttributesW(Resolved(properties->assets_path).c_str());
    if (assets == INVALID_FILE_ATTRIBUTES || !(assets & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    auto *engine = new ZelvoEngineOpaque;
    ++g_live_engines;
    for (int i = 0; i < properties->entry_argument_count; ++i)
        engine->arguments.emplace_back(properties->entry_arguments[i]);
    // Lets a test see the entry arguments that reached the engine, one a line.
    wchar_t record[MAX_PATH] = {};
    if (::GetEnvironmentVariableW(L"ZELVO_TEST_ARGUMENTS", record, MAX_PATH) > 0) {
        if (FILE *file = _wfopen(record, L"wb")) {
            for (const std::string &argument : engine->arguments)
                std::fprintf(file, "%s\n", argument.c_str());
            std::fclose(file);
        }
    }
    return engine;
}

// Each call overwrites the answer about the host's window, so the last engine destroyed decides
// it. Deleting the engine frees its registrars too, so pointers to them end here.
BOOL ZelvoEngineDestroy(ZelvoEngineRef engine)
{
    g_host_window_at_engine_end = ::FindWindowW(L"ZELVO512_MAIN_WINDOW", nullptr) != nullptr;
    --g_live_engines;
    delete engine;
    return TRUE;
}

void ZelvoEngineReloadSystemFonts(ZelvoEngineRef)
{
    ++g_font_reloads;
}

void ZelvoEngineSetNextFrameCallback(ZelvoEngineRef engine, ZelvoNextFrameCallback callback, void *user_data)
{
    engine->next_frame = callback;
    engine->next_frame_data = user_data;
}

// A second call with the same name gives back the first call's registrar, so a plugin has one per
// engine.
ZelvoPluginRegistrarRef ZelvoEngineGetRegistrarForPlugin(ZelvoEngineRef engine, const char *plugin_name)
{
    for (const auto &registrar : engine->registrars)
        if (registrar->plugin_name == plugin_name)
            return registrar.get();
    engine->registrars.push_back(std::make_unique<ZelvoPluginRegistrarOpaque>());
    engine->registrars.back()->plugin_name = plugin_name;
    return engine->registrars.back().get();
}

void ZelvoPluginRegistrarAddChannel(ZelvoPluginRegistrarRef registrar, const char *channel)
{
    g_registrations += registrar->plugin_name + "=" + channel + "\n";
}

// Takes ownership of the engine in both outcomes: on failure it is destroyed here, on success by
// ZelvoViewControllerDestroy. The caller must not destroy it after this call.
ZelvoViewControllerRef ZelvoViewControllerCreate(int width, int height, ZelvoEngineRef engine)
{
    if (g_fail_views || Enabled(L"ZELVO_TEST_ENGINE_FAIL_VIEW")) {
        ZelvoEngineDestroy(engine);
        return nullptr;
    }
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // Registered on each call; from the second on Windows refuses the duplicate, and the class
    // from the first call goes on serving.
    WNDCLASSW view_class{};
    view_class.lpfnWndProc = ViewProcedure;
    view_class.hInstance = instance;
    view_class.lpszClassName = kViewClass;
    ::RegisterClassW(&view_class);

    auto *controller = new ZelvoViewControllerOpaque;
    controller->engine = engine;
    // Until the host embeds it, the view waits in a hidden window of its own.
    controller->parking = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    controller->view = ::CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                         controller->parking, nullptr, instance, nullptr);
    ::SetWindowLongPtrW(controller->view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine));
    engine->view = controller->view;
    ++g_live_controllers;
    return controller;
}

// The windows go before the engine, because the view's user data points to it and a later message
// would read freed memory.
void ZelvoViewControllerDestroy(ZelvoViewControllerRef controller)
{
    if (!controller)
        return;
    ::DestroyWindow(controller->view);
    ::DestroyWindow(controller->parking);
    ZelvoEngineDestroy(controller->engine);
    delete controller;
    --g_live_controllers;
}

ZelvoEngineRef ZelvoViewControllerGetEngine(ZelvoViewControllerRef controller)
{
    return controller->engine;
}

ZelvoViewRef ZelvoViewControllerGetView(ZelvoViewControllerRef controller)
{
    return reinterpret_cast<ZelvoViewRef>(controller->view);
}

HWND ZelvoViewGetHWND(ZelvoViewRef view)
{
    return reinterpret_cast<HWND>(view);
}

// Posts rather than draws, so the call returns at once and the frame, with its callback, comes
// when the thread next pumps messages.
void ZelvoViewControllerForceRedraw(ZelvoViewControllerRef controller)
{
    ::PostMessageW(controller->view, kDrawFrame, 0, 0);
}

BOOL ZelvoViewControllerHandleTopLevelWindowProc(ZelvoViewControllerRef, HWND, UINT message, WPARAM, LPARAM,
                                                 LRESULT *result)
{
    // Without the test for 0, WM_NULL, whose number is 0, would count as claimed.
    if (g_claimed == 0 || message != g_claimed)
        return FALSE;
    *result = 0;
    return TRUE;
}

// A value set by the test wins, then ZELVO_TEST_DPI, then the screen's own; "144" in the variable
// gives 144. The monitor passed in plays no part.
UINT ZelvoDesktopGetDpiForMonitor(HMONITOR)
{
    if (g_dpi)
        return g_dpi;
    wchar_t forced[8] = {};
    if (::GetEnvironmentVariableW(L"ZELVO_TEST_DPI", forced, 8) > 0)
        return UINT(_wtoi(forced));
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return UINT(dpi > 0 ? dpi : 96);
}

void ZelvoDesktopResyncOutputStreams(void) {}

int ZelvoTestEngineFramesDrawn(void) { return g_frames; }
int ZelvoTestEngineFontReloads(void) { return g_font_reloads; }
int ZelvoTestEngineLiveViewControllers(void) { return g_live_controllers; }
void ZelvoTestEngineSetDpi(UINT dpi) { g_dpi = dpi; }
void ZelvoTestEngineFailViews(BOOL fail) { g_fail_views = fail; }
void ZelvoTestEngineClaimMessage(UINT message) { g_claimed = message; }
int ZelvoTestEngineLiveEngines(void) { return g_live_engines; }
BOOL ZelvoTestEngineHostWindowAtEngineEnd(void) { return g_host_window_at_engine_end; }

// The text needs room for its closing zero: "a=b\n" is 4 long and takes a buffer of 5. The list is
// emptied whether or not it was copied.
int ZelvoTestEngineTakeRegistrations(char *buffer, int size)
{
    const int length = int(g_registrations.size());
    if (buffer && size > length)
        std::memcpy(buffer, g_registrations.c_str(), size_t(length) + 1);
    g_registrations.clear();
    return length;
}

} // extern "C"
