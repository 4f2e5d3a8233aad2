#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// Where a property's photos live in the file store: "properties/<id>/<position>.jpg".
namespace property_photos {

QString objectPath(const QString &propertyId, int position);
// The object path a download URL names (its percent-encoded last segment); empty when none.
QString objectPathOfUrl(const QString &downloadUrl);
// The first position after every position that the photos use under the property, and never
// below the number of photos, so that a new upload cannot replace a photo still shown.
int firstFreePosition(const QStringList &photoUrls, const QString &propertyId);
// The object paths of the photos stored under the property.
QStringList objectPathsUnder(const QStringList &photoUrls, const QString &propertyId);
// Removes the objects; a failure is logged and the rest go on.
QCoro::Task<> removeObjects(QStringList objectPaths);

} // namespace property_photos
