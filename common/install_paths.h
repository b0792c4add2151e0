// Every path of the driver's installation tree, composed in one place from
// the installation root.
#ifndef INSTALL_PATHS_H
#define INSTALL_PATHS_H

#include <string>

#include "status.h"

// True when the program runs setuid or setgid (or with file capabilities):
// its caller must not choose the files it writes.
bool RunsWithRaisedPrivileges();

// The root: NV_TAVRIX_ROOT when set and not empty, unless the program runs
// setuid or setgid; else the root the kit was built for.
std::string InstallRoot();

// <root>/<model>/inf, the directory of the model's data files.
std::string ModelInfDir(const std::string& model);
// <root>/<model>/inf/.nvlabelkit.lock, the file whose lock the runs on the
// model take turns by.
std::string ModelLockPath(const std::string& model);
// <root>/<model>/inf/nv<model>func
std::string FunctionFilePath(const std::string& model);
// <root>/<model>/inf/nv<model>rc
std::string SettingsFilePath(const std::string& model);

// <root>/<model>/inf/paperinf<model>pt1
std::string PaperInfoFilePath(const std::string& model);
// <root>/<model>/inf/ImagingArea
std::string ImagingAreaFilePath(const std::string& model);
// <root>/<model>/inf/PaperDimension
std::string PaperDimensionFilePath(const std::string& model);
// <root>/<model>/inf/customtape/<label>.bin, for a label whose name
// IsRecordName allows.
std::string CustomTapeFilePath(const std::string& model, const std::string& label);
// Whether a label's name may name its media record: not empty, no "/",
// not "." or "..". A name read from the function file that is none of
// these never becomes a path, so that it cannot lead out of customtape/.
bool IsRecordName(const std::string& label);
// <root>/<model>/lpd/nvsizetoolcups
std::string SiblingToolPath(const std::string& model);

// The directory of the queue locks: /run/lock/nvlabelkit, made at boot; or
// NV_QUEUE_LOCK_DIR when set and not empty, unless the program runs setuid
// or setgid, so that tests and the demo keep their locks in their own tree.
std::string QueueLockDirectory();

// Not found when the model's inf/ directory or its function file is not
// there (the driver is not installed for the model), with the text "the
// driver's data for <model> is not installed under <root>". Else ok, also
// when whether they are there cannot be told: the steps that use them
// report that.
Status CheckDriverData(const std::string& model);

#endif
