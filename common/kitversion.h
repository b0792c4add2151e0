// Version of the kit, shown by the tools' --version.
#ifndef KITVERSION_H
#define KITVERSION_H

inline constexpr char kNvKitVersion[] = "1.1.0";

#endif
