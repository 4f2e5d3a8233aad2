/*
 * Awaits a file-open dialog and drops empty paths from its answer, so an answer without a path
 * becomes nullopt for one image or an empty list for several.
 */
#include "image_picker.h"

namespace {

QStringList nonEmpty(QStringList paths)
{
    paths.removeAll(QString());
    return paths;
}

// The dialog is taken by value: the coroutine keeps its own copy, even if the picker is destroyed
// while the dialog is open.
QCoro::Task<std::optional<QString>> pickOne(FileDialog dialog)
{
    const QStringList paths = nonEmpty(co_await dialog({ImagePicker::imagesNameFilter(), false}));
    if (paths.isEmpty())
        co_return std::nullopt;
    co_return paths.first();
}

QCoro::Task<QStringList> pickSeveral(FileDialog dialog)
{
    co_return nonEmpty(co_await dialog({ImagePicker::imagesNameFilter(), true}));
}

} // namespace

QString ImagePicker::imagesNameFilter()
{
    return QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)");
}

ImagePicker::ImagePicker(FileDialog dialog) : m_dialog(dialog ? std::move(dialog) : systemFileDialog()) {}

QCoro::Task<std::optional<QString>> ImagePicker::pickImage(double, double, int) { return pickOne(m_dialog); }

QCoro::Task<QStringList> ImagePicker::pickMultiImage(double, double, int) { return pickSeveral(m_dialog); }
