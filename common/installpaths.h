// Every path of the driver's installation tree, composed in one place from
// the installation root.
#ifndef INSTALLPATHS_H
#define INSTALLPATHS_H

#include <string>

// The root: NV_TAVRIX_ROOT when set and not empty, unless the program runs
// setuid or setgid; else the root the kit was built for.
std::string InstallRoot();

// <root>/<model>/inf, the directory of the model's data files.
std::string ModelInfDir(const std::string& model);
// <root>/<model>/inf/nv<model>func
std::string FunctionFilePath(const std::string& model);
// <root>/<model>/inf/nv<model>rc
std::string SettingsFilePath(const std::string& model);

#endif
