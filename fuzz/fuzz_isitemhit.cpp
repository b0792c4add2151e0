// Item list matcher on arbitrary text. Input: one byte whose value modulo 4
// is the type (so '0'..'3' read as themselves), the value up to the first
// line feed, the list after it. The value is never changed, and a keyword
// list is not changed either.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "param_query.h"

namespace {

// A heap copy of exactly the text's size plus its terminator.
std::unique_ptr<char[]> Terminated(const std::string& text) {
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int type = data[0] % 4;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t separator = rest.find('\n');
  const std::string value = rest.substr(0, separator);
  const std::string list = separator == std::string::npos ? "" : rest.substr(separator + 1);

  std::unique_ptr<char[]> valueCopy = Terminated(value);
  std::unique_ptr<char[]> listCopy = Terminated(list);
  int hit = IsItemHit(type, valueCopy.get(), listCopy.get());
  fuzz::Require(hit == 0 || hit == 1, "the matcher returns 0 or 1");
  fuzz::Require(std::memcmp(valueCopy.get(), value.c_str(), value.size() + 1) == 0,
                "the value is left as it was");
  if (type != 1) {
    fuzz::Require(std::memcmp(listCopy.get(), list.c_str(), list.size() + 1) == 0,
                  "a keyword list is left as it was");
  }
  if (type == 3) fuzz::Require(hit == 0, "an invalid type never hits");

  // A keyword list that holds the value as an item between braces hits.
  if (type == 0 && value.find_first_of(",{}") == std::string::npos &&
      value.find('\0') == std::string::npos) {
    std::unique_ptr<char[]> framed = Terminated("{" + value + "}");
    fuzz::Require(IsItemHit(type, valueCopy.get(), framed.get()) == 1,
                  "{value} holds the value");
  }
  return 0;
}
