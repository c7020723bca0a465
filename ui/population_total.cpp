#include "ui/population_total.h"

#include <string>

namespace ui {

void showStoredQueryTotal(data::TADOQuery& ADOQuery1, const ShowMessage& showMessage) {
  ADOQuery1.setActive(false);
  ADOQuery1.setActive(true);
  const std::string total = ADOQuery1.fieldByName(kTotalColumn).asString();
  showMessage(total);
}

void showRebuiltQueryTotal(data::TADOQuery& ADOQuery2, const ShowMessage& showMessage) {
  ADOQuery2.close();
  ADOQuery2.sql().clear();
  ADOQuery2.sql().add(std::string(kPopulationTotalStatement));
  ADOQuery2.open();
  const std::string total = ADOQuery2.fieldByName(kTotalColumn).asString();
  showMessage(total);
}

}  // namespace ui
