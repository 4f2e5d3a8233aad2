/*
 * Makes random UUID text, asking Qt to leave out the braces.
 */
#include "uuid_v4.h"

#include <QUuid>

QString newUuidV4() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
