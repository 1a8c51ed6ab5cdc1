set pagination off
set print address off
set print null-stop on
python gdb.execute("break inspect", to_string=True)
commands
silent
end
python gdb.execute("run > /dev/null", to_string=True)
up-silently
echo == a list_of, its records in a namespace\n
print shelf
print empty_shelf
echo == a view of a C list, its records in an unnamed namespace\n
print view
print/r view
echo == the same C list, which knows no record type\n
print counted
echo == up to the print limit\n
set print elements 3
print view
print counted
set print elements 200
echo == records linked by a sentlist::link, and by a link their base class declares\n
print todo
print team
echo == links\n
print counted.head
print *counted.head.next
print counted.tail
print books[1]
print/r books[1].shelf
echo == lists in no state to walk\n
print broken
print never_initialised
print wild
echo == lists passed by reference, as arguments and in a backtrace\n
python gdb.execute("break inspect_by_reference", to_string=True)
commands
silent
end
python gdb.execute("continue", to_string=True)
print on_shelf
print numbered
print plain
set print frame-arguments all
backtrace -frame-info short-location 1
