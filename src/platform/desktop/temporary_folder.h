#pragma once

#include <QString>

// The user's temporary folder.
QString temporaryFolder();
