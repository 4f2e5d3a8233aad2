#pragma once

#include "translate/translation_rows.h"

// The account deletion's dialogs and messages, part of the profile tab's table.
const TranslationRows &accountDeletionRows();
