/*
 * Hosts the engine inside a Win32 window. The base class's OpenWindow calls CreateContent, which
 * creates the engine and the view controller, registers the plugins, embeds the view and leaves
 * showing the window to the first-frame callback. view_controller_ owns the controller, and while
 * it is null messages go straight to the base class.
 */
#include "main_window.h"

#include "native_plugins.h"

// For "data" the assets path becomes data\assets. The entrypoint stays empty, and the entry
// arguments are left for the caller to fill in.
BundleDescription DescribeBundle(const std::wstring &directory)
{
    BundleDescription bundle;
    bundle.assets_path = directory + L"\\assets";
    bundle.icu_data_path = directory + L"\\icudtl.dat";
    bundle.app_library_path = directory + L"\\app.so";
    return bundle;
}

MainWindow::MainWindow(const BundleDescription &bundle) : bundle_(bundle) {}

MainWindow::~MainWindow()
{
    // Released here because the base destructor's DestroyNativeWindow can no longer reach this
    // class's ReleaseContent: by then the virtual call resolves to the base's empty version.
    view_controller_.reset();
}

bool MainWindow::CreateContent()
{
    const RECT frame = GetClientArea();

    std::vector<const char *> arguments;
    // These are pointers into bundle_'s strings, not copies. The strings last as long as this
    // object, the array only until this function returns.
    for (const std::string &argument : bundle_.entry_arguments)
        arguments.push_back(argument.c_str());
    ZelvoEngineProperties properties{};
    properties.assets_path = bundle_.assets_path.c_str();
    properties.icu_data_path = bundle_.icu_data_path.c_str();
    properties.app_library_path = bundle_.app_library_path.c_str();
    properties.entrypoint = bundle_.entrypoint.c_str();
    properties.entry_argument_count = int(arguments.size());
    properties.entry_arguments = arguments.data();

    ZelvoEngineRef engine = ZelvoEngineCreate(&properties);
    view_controller_.reset();
    if (engine)
        view_controller_.reset(ZelvoViewControllerCreate(frame.right - frame.left, frame.bottom - frame.top, engine));
    // One exit for three failures: no engine, no controller, or a controller without a view. The
    // false becomes OpenWindow's result.
    if (!engine || !view_controller_ || !ZelvoViewControllerGetView(view_controller_.get()))
        return false;

    RegisterNativePlugins(engine);
    SetChildContent(ZelvoViewGetHWND(ZelvoViewControllerGetView(view_controller_.get())));
    // The only place the window is shown: never before the engine has drawn.
    ZelvoEngineSetNextFrameCallback(
        engine, [](void *self) { ::ShowWindow(static_cast<MainWindow *>(self)->GetHandle(), SW_SHOWNORMAL); }, this);
    // Requested after the callback is set; in the other order the frame could pass unnoticed and
    // the window stay hidden.
    ZelvoViewControllerForceRedraw(view_controller_.get());
    return true;
}

void MainWindow::RegisterNativePlugins(ZelvoEngineRef engine)
{
    struct Registration {
        const char *name;
        void (*register_with)(ZelvoPluginRegistrarRef);
    };
    // The order is fixed: the cloud bindings interleave with the plugin libraries.
    static constexpr Registration kPlugins[] = {
        {"FirestoreBinding", FirestoreBindingRegisterWithRegistrar},
        {"FileSelectionPlugin", FileSelectionPluginRegisterWithRegistrar},
        {"AuthenticationBinding", AuthenticationBindingRegisterWithRegistrar},
        {"CoreBinding", CoreBindingRegisterWithRegistrar},
        {"StorageBinding", StorageBindingRegisterWithRegistrar},
        {"PermissionPlugin", PermissionPluginRegisterWithRegistrar},
        {"PrintingPlugin", PrintingPluginRegisterWithRegistrar},
        {"SharingPlugin", SharingPluginRegisterWithRegistrar},
        {"UrlLauncherPlugin", UrlLauncherPluginRegisterWithRegistrar},
    };
    // The name selects the registrar, so it has to stay paired with its function in the table.
    for (const Registration &plugin : kPlugins)
        plugin.register_with(ZelvoEngineGetRegistrarForPlugin(engine, plugin.name));
}

void MainWindow::ReleaseContent()
{
    if (view_controller_) {
        // release() empties the member before the destruction, so a message sent meanwhile does
        // not reach a half-destroyed controller.
        ZelvoViewControllerRef controller = view_controller_.release();
        ZelvoViewControllerDestroy(controller);
    }
}

LRESULT MainWindow::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Messages sent while CreateWindowExW runs arrive before there is a controller.
    if (view_controller_) {
        LRESULT result = 0;
        if (ZelvoViewControllerHandleTopLevelWindowProc(view_controller_.get(), window, message, wparam, lparam,
                                                        &result))
            return result;
    }
    // Reached when the controller has not handled the message; the base class still gets it
    // afterwards.
    if (message == WM_FONTCHANGE && view_controller_)
        ZelvoEngineReloadSystemFonts(ZelvoViewControllerGetEngine(view_controller_.get()));
    return Win32Window::HandleWindowMessage(window, message, wparam, lparam);
}
