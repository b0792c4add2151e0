// Rewrites the settings file from the record, keeping the old file under
// its backup name until the new one is in place.
#ifndef SAVE_SETTINGS_H
#define SAVE_SETTINGS_H

// Returns 0, or the error code already reported (1).
int SaveWithBackup(const char* pszRcPath);

#endif
