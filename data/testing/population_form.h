#pragma once
// The program's window as the data tests need it: the stored layout of its data components
// and a bare root component for it to be read into.

#include <string_view>

#include "runtime/component.h"

namespace data::testing {

inline constexpr const char* kStatement = "select sum(人数) as 人口总数 from 人口表";

inline constexpr const char* kLayout = R"(object Form1: TForm1
  object ADOConnection1: TADOConnection
    Connected = True
    ConnectionString = 'Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db1.mdb;Persist Security Info=False'
    LoginPrompt = False
    Mode = cmShareDenyNone
    Provider = 'Microsoft.Jet.OLEDB.4.0'
  end
  object ADOQuery1: TADOQuery
    Connection = ADOConnection1
    CursorType = ctStatic
    SQL.Strings = (
      'select sum(人数) as 人口总数 from 人口表')
  end
  object ADOQuery2: TADOQuery
    Connection = ADOConnection1
  end
end
)";

class Form : public runtime::TComponent {
 public:
  Form() : runtime::TComponent(nullptr) {}
  std::string_view className() const override { return "TForm1"; }
};

}  // namespace data::testing
