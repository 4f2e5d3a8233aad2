/*
 * Wraps one native window in an object and routes its messages to a virtual handler. OpenWindow
 * registers the shared class when needed, creates the window and asks the derived class for
 * content; WindowProcedure finds the object again through the pointer stored in the window's user
 * data. Teardown can start from the object or from the system's WM_DESTROY, so both paths release
 * the content and clear the handle. A process-wide count of objects decides when the window class
 * is unregistered.
 */
#include "win32_window.h"

#include "engine_library.h"
#include "resource.h"

#include <dwmapi.h>

namespace {

constexpr const wchar_t kWindowClassName[] = L"ZELVO512_MAIN_WINDOW";
constexpr DWORD kUseImmersiveDarkMode = 20;
constexpr const wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Counts Win32Window objects, not native windows: one whose window has been closed still counts
// until its destructor runs.
int g_live_windows = 0;

// Never freed: the last window object may go at any point of the process's end.
bool &ClassRegistered()
{
    static bool *registered = new bool(false);
    return *registered;
}

void EnableNonClientScaling(HWND window)
{
    HMODULE user32 = ::LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    // Looked up at run time, so the program also starts on a Windows version whose User32 lacks
    // the function.
    auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void *>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    ::FreeLibrary(user32);
}

void UnregisterWindowClass()
{
    ::UnregisterClassW(kWindowClassName, nullptr);
    // Cleared so that the next OpenWindow registers the class again.
    ClassRegistered() = false;
}

} // namespace

bool ReadAppsUseDarkTheme(BOOL *dark)
{
    DWORD light = 0;
    DWORD size = sizeof light;
    // A missing value or one of another type fails here and leaves *dark untouched. The stored
    // sense is inverted: 0 means dark, 1 means light.
    if (::RegGetValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light,
                       &size) != ERROR_SUCCESS)
        return false;
    *dark = light == 0;
    return true;
}

void ApplySystemTheme(HWND window)
{
    // When the theme cannot be read, the title bar keeps its present look.
    BOOL dark = FALSE;
    if (ReadAppsUseDarkTheme(&dark))
        ::DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof dark);
}

Win32Window::Win32Window()
{
    ++g_live_windows;
}

Win32Window::~Win32Window()
{
    // Lowered before the window is destroyed, so that the last object sees zero and unregisters
    // the class.
    --g_live_windows;
    DestroyNativeWindow();
}

int Win32Window::LiveWindowCount()
{
    return g_live_windows;
}

bool Win32Window::OpenWindow(const std::wstring &title, const Point &origin, const Size &size)
{
    // Opening again replaces the current window. This object is itself counted, so the class stays
    // registered through it.
    DestroyNativeWindow();

    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (!ClassRegistered()) {
        WNDCLASSW window_class{};
        window_class.style = CS_HREDRAW | CS_VREDRAW;
        window_class.lpfnWndProc = WindowProcedure;
        window_class.hInstance = instance;
        window_class.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP_ICON));
        window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        window_class.lpszClassName = kWindowClassName;
        ::RegisterClassW(&window_class);
        ClassRegistered() = true;
    }

    const POINT target{LONG(origin.x), LONG(origin.y)};
    HMONITOR monitor = ::MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    // Origin and size are given for 96 DPI. At 144 the scale is 1.5, so an origin of 10, 10
    // becomes 15, 15 and 1280 by 720 becomes 1920 by 1080.
    const double scale = ZelvoDesktopGetDpiForMonitor(monitor) / 96.0;

    // WS_OVERLAPPEDWINDOW lacks WS_VISIBLE, so the window starts hidden. The last argument carries
    // the object to WM_NCCREATE.
    HWND window = ::CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, int(origin.x * scale),
                                    int(origin.y * scale), int(size.width * scale), int(size.height * scale),
                                    nullptr, nullptr, instance, this);
    if (!window)
        return false;
    ApplySystemTheme(window);
    return CreateContent();
}

void Win32Window::DestroyNativeWindow()
{
    // The content goes before its parent window. DestroyWindow then sends WM_DESTROY, which can
    // call ReleaseContent a second time, so overrides must accept having nothing to release.
    ReleaseContent();
    if (window_handle_) {
        ::DestroyWindow(window_handle_);
        window_handle_ = nullptr;
    }
    if (g_live_windows == 0)
        UnregisterWindowClass();
}

RECT Win32Window::GetClientArea() const
{
    RECT frame{};
    ::GetClientRect(window_handle_, &frame);
    return frame;
}

void Win32Window::SetChildContent(HWND content)
{
    // Remembered so that later size and activation messages can refit and focus it.
    child_content_ = content;
    ::SetParent(content, window_handle_);
    const RECT frame = GetClientArea();
    ::MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    ::SetFocus(child_content_);
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Stores the object before the other creation messages need it. window_handle_ is set here
    // too, because handlers run before CreateWindowExW returns.
    if (message == WM_NCCREATE) {
        auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientScaling(window);
        self->window_handle_ = window;
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    // A message that comes before WM_NCCREATE finds no object and gets the default handling.
    if (auto *self = reinterpret_cast<Win32Window *>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleWindowMessage(window, message, wparam, lparam);
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // The system is already destroying the window, so a later DestroyNativeWindow must not try
        // it again.
        window_handle_ = nullptr;
        ReleaseContent();
        if (g_live_windows == 0)
            UnregisterWindowClass();
        if (quit_on_close_)
            ::PostQuitMessage(0);
        return 0;
    case WM_SIZE: {
        const RECT frame = GetClientArea();
        if (child_content_)
            ::MoveWindow(child_content_, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                         TRUE);
        return 0;
    }
    case WM_ACTIVATE:
        // The frame passes keyboard focus on to the embedded view, which takes the input.
        if (child_content_)
            ::SetFocus(child_content_);
        return 0;
    case WM_DPICHANGED: {
        // Windows suggests a rectangle for the new DPI. A change of size brings WM_SIZE, which
        // refits the child.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        // The colour change serves as the cue to read the theme setting again.
        ApplySystemTheme(window);
        return 0;
    default:
        return ::DefWindowProcW(window_handle_, message, wparam, lparam);
    }
}
