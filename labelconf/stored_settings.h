// The settings as stored, shown as the command line that would set them.
#ifndef STORED_SETTINGS_H
#define STORED_SETTINGS_H

#include <cstdio>

#include "settings.h"

// Prints one line per option of the table, in the table's order (the
// listing's): the option and the value that sets what is stored, "-copy 2",
// "-media 'Shipping 62mm'" (a custom label by its name). A value that a
// shell or xargs would split or change is in single quotes, so that the
// lines fed back as arguments give the same settings.
void PrintStoredSettings(FILE* fp, const Settings& settings);

#endif
