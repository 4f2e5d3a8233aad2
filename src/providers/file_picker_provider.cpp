/*
 * Builds the file picker on first read; it needs no other provider.
 */
#include "file_picker_provider.h"

Provider<FilePicker> filePickerProvider("filePickerProvider",
                                        [](ProviderContainer &) { return std::make_shared<FilePicker>(); });
