# A stored layout that names an unknown class: the start-up error box, task-modal, with no
# owner, then exit status 1; the window is never shown.
program population_badlayout.exe
drive <<'END'
> start population_badlayout.exe
started population_badlayout.exe
> box
box "Application Error"
~text "Exception LayoutError in module population_badlayout\.exe at [0-9A-F]{8}\.\\r\\n.+\.\\r\\n"
icon yes
buttons "OK"
> close-box enter
box closed
> exit
exit 1
END
