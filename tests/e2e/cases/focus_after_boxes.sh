# After the message dialog or the handled-error box closes, the program is in front again with
# the keyboard focus on the button that was pressed, and Tab and Shift+Tab move it. In Wine's
# normal window mode, without and with a window manager, with the mouse and keys of the X
# server, since the X server's focus events are what can leave the activation on the
# zero-size application window that owns the boxes.
program population.exe
for mode in plain managed; do
  window_mode "$mode"
  mdb db1.mdb <<'END'
table 人口表
column 人数 long
row 7
END
  drive <<END
> start population.exe
started population.exe
> window Form1
window Form1
> front
front Form1
> x-click Button2
x-clicked Button2
$(box_shows 7 no x-enter)
> front
front Form1
> focus
focus Button2
> x-key TAB
x-key TAB
> focus
focus Button1
> x-key RETURN
x-key RETURN
$(box_shows 7 no x-ok)
> front
front Form1
> focus
focus Button1
> x-key SHIFT+TAB
x-key SHIFT+TAB
> focus
focus Button2
# The application window activated (as from the task bar) hands on to the form.
> activate population
activated population
> front
front Form1
> focus
focus Button2
> close
close posted
> exit
exit 0
END

  # The handled-error box: a table without the column fails both buttons.
  mdb db1.mdb <<'END'
table 人口表
column 其他 long
row 7
END
  drive <<END
> start population.exe
started population.exe
> window Form1
window Form1
> x-click Button2
x-clicked Button2
$(box_shows '~.*人数.*' yes x-ok)
> front
front Form1
> focus
focus Button2
> x-key SHIFT+TAB
x-key SHIFT+TAB
> focus
focus Button1
> x-key RETURN
x-key RETURN
$(box_shows '~.*人数.*' yes x-escape)
> front
front Form1
> focus
focus Button1
> x-key TAB
x-key TAB
> focus
focus Button2
> close
close posted
> exit
exit 0
END
done
