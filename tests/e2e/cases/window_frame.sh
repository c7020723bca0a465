# The window where it was designed: caption, position, outer size, button rectangles at 96 dpi;
# Button1 holds the focus and Enter presses it; the message dialog has no icon and one OK button.
# Closing the window ends the program with status 0. A picture of the window goes to
# build/screenshots/form1.png.
program population.exe
mdb db1.mdb <<'END'
table 人口表
column 人数 long
row 3
row 4
row 5
END
drive <<END
> start population.exe
started population.exe
> window Form1
window Form1
> no-box 500
no box
> rect
rect 422 203 221 130
> button Button1
button Button1 8 64 75 25
> button Button2
button Button2 128 64 75 25
> focus
focus Button1
> zoomed
zoomed no
> shot form1
shot form1
> key RETURN
key RETURN
$(box_shows 12)
> focus
focus Button1
> close
close posted
> exit
exit 0
END
