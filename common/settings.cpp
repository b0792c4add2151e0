#include "settings.h"

#include <algorithm>
#include <iterator>

Settings::Settings() : record_{"", kNvParamCount, params_, ""} {
  std::copy(std::begin(kInitialNvParams), std::end(kInitialNvParams), params_);
}

Settings& DefaultSettings() {
  static Settings* settings = new Settings;  // lives until the process ends
  return *settings;
}

// Gives the adapters the default instance's parts under their own names.
struct DefaultRecords {
  static ParamEntry (&Params())[kNvParamCount] { return DefaultSettings().params_; }
};

ParamEntry (&tblNvParams)[kNvParamCount] = DefaultRecords::Params();
RcInfo& g_rcInfo = DefaultSettings().record();
TapeList& g_tapelist = DefaultSettings().tapes();
