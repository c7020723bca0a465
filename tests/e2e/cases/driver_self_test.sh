# The driver against its stand-in program, whose behaviour is known: separates faults of the
# driver from faults of population.exe.
program e2e_sample.exe
drive <<'END'
> start e2e_sample.exe
started e2e_sample.exe
> box
box "e2e_sample"
text "Could not find file 'db1.mdb'."
icon yes
buttons "OK"
> close-box enter
box closed
> window
window Form1
> rect
rect 422 203 221 130
> button Button2
button Button2 128 64 75 25
> focus
focus Button1
> key RETURN
key RETURN
> box
box "e2e_sample"
text "12"
icon no
buttons "OK"
> close-box escape
box closed
> click Button2
clicked Button2
> box
box "e2e_sample"
text "Table missing."
icon yes
buttons "OK"
> close-box ok
box closed
> no-box 500
no box
> close
close posted
> exit
exit 0
END
