#pragma once

#include <windows.h>

#include <string>

// A plain top-level window: follows per-monitor DPI changes, draws its title bar dark or light as
// the system's app theme says, and keeps one child window filling its client area.
class Win32Window {
public:
    struct Point {
        unsigned int x;
        unsigned int y;
    };
    struct Size {
        unsigned int width;
        unsigned int height;
    };

    Win32Window();
    virtual ~Win32Window();

    // Creates the native window hidden, then its content. False when either fails.
    bool OpenWindow(const std::wstring &title, const Point &origin, const Size &size);
    void DestroyNativeWindow();

    HWND GetHandle() const { return window_handle_; }
    void SetQuitOnClose(bool quit_on_close) { quit_on_close_ = quit_on_close; }
    RECT GetClientArea() const;

    static int LiveWindowCount();

protected:
    virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool CreateContent() { return true; }
    virtual void ReleaseContent() {}

    void SetChildContent(HWND content);

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    bool quit_on_close_ = false;
    HWND window_handle_ = nullptr;
    HWND child_content_ = nullptr;
};

// Reads the current user's app theme: true with *dark set when the value is there as a DWORD.
bool ReadAppsUseDarkTheme(BOOL *dark);
void ApplySystemTheme(HWND window);
