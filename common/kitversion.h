// Version of the kit, shown by the tools' --version.
#ifndef KITVERSION_H
#define KITVERSION_H

inline constexpr char kNvKitVersion[] = NV_KIT_VERSION;  // the project version, from the build

#endif
