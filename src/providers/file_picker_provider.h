#pragma once

#include "platform/desktop/file_picker.h"
#include "provider_container.h"

// Picks one file of any type through the system's file-open dialog.
extern Provider<FilePicker> filePickerProvider;
