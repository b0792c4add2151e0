// Rewrites the settings file from the settings, keeping the old file under
// its backup name until the new one is in place.
#ifndef SAVE_SETTINGS_H
#define SAVE_SETTINGS_H

#include "nv_error.h"
#include "settings.h"

// Fails with code 1 when the file cannot be replaced; the old file is then
// back under its name. A backup that cannot be put back or removed is
// noted with its reason.
Status SaveWithBackup(const char* pszRcPath, const Settings& settings);

#endif
