// Version of the kit, shown by the tools' --version.
#ifndef KIT_VERSION_H
#define KIT_VERSION_H

inline constexpr char kNvKitVersion[] = NV_KIT_VERSION;  // the project version, from the build

#endif
