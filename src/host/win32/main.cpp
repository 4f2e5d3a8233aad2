// The zelvo512 program on Windows.
#include "main_window.h"
#include "utils.h"

#include <windows.h>
#include <objbase.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    CreateAndAttachConsole();
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    BundleDescription bundle = DescribeBundle(L"data");
    bundle.entry_arguments = GetCommandLineArguments();

    MainWindow window(bundle);
    if (!window.OpenWindow(L"zelvo512", {10, 10}, {1280, 720}))
        return 1;
    // From here on WM_DESTROY posts WM_QUIT, for which GetMessageW returns 0 and ends the loop. It
    // is set after a successful opening, so a failed one leaves no quit message behind.
    window.SetQuitOnClose(true);

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::CoUninitialize();
    return 0;
}
