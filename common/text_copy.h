// Copying text into fixed buffers, cut to fit with its terminator.
#ifndef TEXT_COPY_H
#define TEXT_COPY_H

#include <cstddef>
#include <cstring>

inline void CopyCut(char* pszDest, size_t nSize, const char* pszSource) {
  if (nSize == 0) return;
  size_t length = strnlen(pszSource, nSize - 1);
  std::memcpy(pszDest, pszSource, length);
  pszDest[length] = '\0';
}

#endif
