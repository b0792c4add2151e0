// Puts the settings tool's process-wide state back to its start: tests and
// fuzz targets run many cases in one process, the programs only one.
#ifndef SETTINGS_STATE_H
#define SETTINGS_STATE_H

#include "custom_tape.h"

// The parameter table and the settings record as a program starts with them.
void ResetNvParams();

// Empties a tape list, releasing its entries.
void ClearTapeList(TapeList* pList);

#endif
