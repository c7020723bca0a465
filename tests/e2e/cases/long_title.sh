# A program name of 120 characters: the message dialog, at least as wide as its caption where
# the screen allows, is bounded by the screen's work area (1024x768 here, no task bar) and
# stays centred on it; its caption is the title cut with an ellipsis, as Windows draws it.
name="Wide$(printf 'w%.0s' {1..116})"
[ "${#name}" -eq 120 ] || fail "the name has ${#name} characters"
program population.exe as "$name.exe"
mdb db1.mdb <<'END'
table 人口表
column 人数 long
row 7
END

# The box's rectangle from the last transcript: inside the screen and centred on it.
check_centred() {
  local left top width height
  read -r left top width height < <(sed -n 's/^rect //p' .e2e-transcript | tail -n 1)
  [ -n "${height:-}" ] || fail "no rect in the transcript"
  ((left >= 0 && top >= 0 && left + width <= 1024 && top + height <= 768)) ||
    fail "the dialog $left $top ${width}x$height is not inside the 1024x768 screen"
  ((left == (1024 - width) / 2 && top == (768 - height) / 2)) ||
    fail "the dialog $left $top ${width}x$height is not centred on the 1024x768 screen"
  # The caption wanted more than the screen has: the dialog takes the screen's whole width.
  ((width == 1024)) || fail "the dialog is $width pixels wide, not the screen's 1024"
}

for mode in plain desktop; do
  window_mode "$mode"
  drive <<END
> start $name.exe
started $name.exe
> window Form1
window Form1
> click Button1
clicked Button1
> box
~box "Wide(w){40,}\.\.\."
text "7"
icon no
buttons "OK"
> shot long_title_$mode box
shot long_title_$mode
> rect box
~rect [0-9]+ [0-9]+ [0-9]+ [0-9]+
> close-box enter
box closed
> close
close posted
> exit
exit 0
END
  check_centred
done
