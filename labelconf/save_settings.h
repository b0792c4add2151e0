// Rewrites the settings file from the settings, keeping the old contents
// under the backup name "<file>.old" (a second name: the file itself never
// stops existing) until the new ones are in place, and the model's journal
// in infDir while the change is under way, so that a stopped run is taken
// back by the next one.
#ifndef SAVE_SETTINGS_H
#define SAVE_SETTINGS_H

#include <string>

#include "nv_error.h"
#include "settings.h"

// Fails with code 1 when the file cannot be replaced; the old file is then
// back under its name. A backup that cannot be put back or removed is
// noted with its reason.
Status SaveWithBackup(const char* pszRcPath, const Settings& settings, const std::string& infDir);

#endif
