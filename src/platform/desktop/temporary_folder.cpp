#include "temporary_folder.h"

#include <QDir>

QString temporaryFolder() { return QDir::tempPath(); }
