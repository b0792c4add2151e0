// The spooler side's PPD editing on arbitrary PPD text, as a server may hand
// it over. The input is a name length (first byte, up to 32), the label's
// length in millimetres (second byte), the name, then the PPD. An addition
// keeps every line of the PPD, adds only lines of the label, and is found
// again, line by line and by the statements' parts, and putting it once more
// changes nothing; the removal that follows gives the PPD back.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "ppd_page_sizes.h"
#include "ppd_statements.h"
#include "ppd_translation.h"

namespace {

const char kKeyword[] = "NvL0F1E0281A2B3";

// Whether the lines of part stand in whole, in order, and everything else
// in whole names the keyword.
bool KeptInOrderWithOnlyLabelLines(const std::vector<std::string>& part,
                                   const std::vector<std::string>& whole) {
  size_t next = 0;
  for (const std::string& line : whole) {
    if (next < part.size() && line == part[next]) {
      ++next;
    } else if (line.find(kKeyword) == std::string::npos) {
      return false;
    }
  }
  return next == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t name_length = data[0] % 33;
  if (size < 2 + name_length) return 0;
  LabelPageSize label;
  label.keyword = kKeyword;
  label.name.assign(reinterpret_cast<const char*>(data) + 2, name_length);
  label.width = "85.04";
  label.length = "113.39";
  label.area = {"4.25", "5.67", "80.79", "104.88"};
  label.length_mm = data[1];
  const std::string ppd(reinterpret_cast<const char*>(data) + 2 + name_length,
                        size - 2 - name_length);

  const std::string added = AddLabelPageSize(ppd, label);
  fuzz::Require(HasLabelPageSize(added, label), "an added label is found in the PPD");
  fuzz::Require(ShowsLabelPageSize(added, label, 0), "an added label shows as it was written");
  std::string put = added;
  fuzz::Require(!PutLabelPageSize(put, label) && put == added,
                "a label that is there exactly is put without a change");
  std::set<std::string> named = LabelKeywordsNamed(added, label.name);
  std::string by_name = added;
  RemoveLabelPageSizes(by_name, named);

  // A PPD that holds the keyword already has it replaced: no round trip.
  if (ppd.find(kKeyword) != std::string::npos) return 0;
  // The last line gets its line ending before anything follows it.
  std::string ended = ppd;
  if (!ended.empty() && ended.back() != '\n') ended += LineEnding(SplitLines(ppd));
  fuzz::Require(KeptInOrderWithOnlyLabelLines(SplitLines(ended), SplitLines(added)),
                "every line of the PPD stays as it was, in order; added lines are the label's");
  std::string removed = added;
  fuzz::Require(RemoveLabelPageSizes(removed, {kKeyword}), "the removal finds the label");
  fuzz::Require(removed == ended, "an addition and its removal give the PPD back");
  // A name the PPD's encoding holds finds the label by name, too.
  if (named.count(kKeyword) == 0) {
    const std::vector<PpdStatement> statements = ReadStatements(SplitLines(ppd));
    std::string encoding;
    for (const PpdStatement& s : statements) {
      if (s.main == "LanguageEncoding") {
        encoding = s.value;
        break;
      }
    }
    const PpdEncoding e = EncodingNamed(encoding);
    fuzz::Require(NameFromEncoding(NameInEncoding(label.name, e), e) != label.name,
                  "a name the encoding holds finds its label");
  }
  return 0;
}
