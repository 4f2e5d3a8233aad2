#pragma once

#include "file_dialog.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// Picks photos as local files through a file-open dialog offering the "Images" group. The size and
// quality asked for are accepted as on every platform; the desktop hands the chosen files back
// unchanged.
class ImagePicker {
public:
    static constexpr int kImageQuality = 85;
    static constexpr int kSingleImageMaxSize = 800;   // tenant and profile photos
    static constexpr int kMultiImageMaxSize = 1200;   // property photos

    // "Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"
    static QString imagesNameFilter();

    // An empty dialog: the system's file-open dialog.
    explicit ImagePicker(FileDialog dialog = {});

    // One image, or none when the dialog is cancelled.
    QCoro::Task<std::optional<QString>> pickImage(double maxWidth, double maxHeight, int imageQuality);
    // Several images in the order the dialog gives them; empty when cancelled.
    QCoro::Task<QStringList> pickMultiImage(double maxWidth, double maxHeight, int imageQuality);

private:
    FileDialog m_dialog;
};
