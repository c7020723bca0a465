#include "tools/value_text.h"

#include "values/value_text.h"

namespace mdbtool {

void appendValueText(std::string& out, const jet::Value& value) {
  // The plain style: the forms that read back as the same values.
  jet::appendValueText(out, value, jet::TextStyle{});
}

}  // namespace mdbtool
