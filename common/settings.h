// What the settings tool knows of one printer model's settings while it
// runs: the parameter table with the current values and what the model
// allows, the record over it, and the model's custom labels. A run, a test
// or a fuzz case makes its own and hands it to the steps that work on it.
// The process-wide records of the C interface (g_rcInfo, tblNvParams,
// g_tapelist) are the default instance's, for the adapters that keep that
// interface.
#ifndef SETTINGS_H
#define SETTINGS_H

#include "custom_tape.h"
#include "param_table.h"

class Settings {
 public:
  // The table as every run starts with it, an empty record naming no
  // printer, and no custom labels.
  Settings();
  // The record refers to this object's own table: not to be copied.
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  RcInfo& record() { return record_; }
  const RcInfo& record() const { return record_; }
  ParamEntry& param(int row) { return params_[row]; }
  const ParamEntry& param(int row) const { return params_[row]; }
  TapeList& tapes() { return tapes_; }
  const TapeList& tapes() const { return tapes_; }

 private:
  friend struct DefaultRecords;
  ParamEntry params_[kNvParamCount];
  RcInfo record_;
  TapeList tapes_;
};

// The instance behind the process-wide records.
Settings& DefaultSettings();

#endif
