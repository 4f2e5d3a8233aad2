#pragma once

#include <QString>

// A random version 4 UUID in the canonical 36-character form ("1b4e28ba-2fa1-4d2e-883f-0016d3cca427").
QString newUuidV4();
