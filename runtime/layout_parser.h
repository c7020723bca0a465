#pragma once
// Reads the stored-layout text for a LayoutReader: creates the components in layout order
// and applies each setting as it is read.

#include <string_view>
#include <vector>

#include "runtime/layout.h"
#include "runtime/layout_tokenizer.h"

namespace runtime {

class LayoutParser {
 public:
  LayoutParser(LayoutReader& reader, std::string_view text) : reader_(reader), tokens_(text) {}
  // Throws LayoutError at the first fault.
  void parse();

 private:
  struct Header {
    std::string name;
    std::string className;
    int line = 0;
  };
  Header readHeader();
  void createComponent(const Header& header);
  void applySetting(const LayoutToken& property);
  LayoutValue readValue();
  LayoutToken nextToken();
  [[noreturn]] void fail(int line, const std::string& what) const;

  LayoutReader& reader_;
  LayoutTokenizer tokens_;
  std::vector<TComponent*> objects_;  // the object being read and those it is nested in
};

}  // namespace runtime
