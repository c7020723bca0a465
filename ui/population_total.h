#pragma once
// What Unit1's two buttons do, apart from the window, so that the program and the native tests
// run the same code. TForm1's click handlers pass the message dialog; tests pass a recorder.

#include <functional>
#include <string_view>

#include "data/ado_query.h"

namespace ui {

inline constexpr std::string_view kPopulationTotalStatement =
    "select sum(人数) as 人口总数 from 人口表";
inline constexpr std::string_view kTotalColumn = "人口总数";

// Shows a text to the user and returns once it was seen.
using ShowMessage = std::function<void(std::string_view text)>;

// Button1Click: closes and reopens ADOQuery1, whose statement is stored in the layout, and
// shows the total. Failures propagate to the caller (the event dispatch shows them).
void showStoredQueryTotal(data::TADOQuery& ADOQuery1, const ShowMessage& showMessage);

// Button2Click: writes the statement into ADOQuery2, opens it and shows the total.
// Failures propagate as above.
void showRebuiltQueryTotal(data::TADOQuery& ADOQuery2, const ShowMessage& showMessage);

}  // namespace ui
