#pragma once

#include "engine_library.h"
#include "win32_window.h"

#include <memory>
#include <string>
#include <vector>

// What the engine is created from: paths relative to the program's folder, and the entry arguments.
struct BundleDescription {
    std::wstring assets_path;
    std::wstring icu_data_path;
    std::wstring app_library_path;
    std::string entrypoint;
    std::vector<std::string> entry_arguments;
};

// The bundle in the folder `directory` beside the program.
BundleDescription DescribeBundle(const std::wstring &directory);

// The program's window: creates the engine and its view, embeds the view, offers the engine every
// message first and shows itself once the engine has drawn its first frame.
class MainWindow : public Win32Window {
public:
    explicit MainWindow(const BundleDescription &bundle);
    ~MainWindow() override;

    ZelvoViewControllerRef view_controller() const { return view_controller_.get(); }

protected:
    bool CreateContent() override;
    void ReleaseContent() override;
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    // Each plugin gets the registrar the engine keeps for its registration name.
    static void RegisterNativePlugins(ZelvoEngineRef engine);

    struct ViewControllerDeleter {
        void operator()(ZelvoViewControllerRef controller) const { ZelvoViewControllerDestroy(controller); }
    };

    BundleDescription bundle_;
    std::unique_ptr<ZelvoViewControllerOpaque, ViewControllerDeleter> view_controller_;
};
