#pragma once

#include <QString>

// "zelvo512/images" in the user's own cache folder (private to them), where photo thumbnails are kept.
QString storedImageCacheFolder();
// Deletes the thumbnails, following no link; true when none are left.
bool clearStoredImageCache();
