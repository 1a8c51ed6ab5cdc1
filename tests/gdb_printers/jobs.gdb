set pagination off
set print address off
python gdb.execute("break print_queue", to_string=True)
commands
silent
end
python gdb.execute("run > /dev/null", to_string=True)
echo == a C list in a C program\n
print *queue
print queue->head
print queue->tail
print jobs[0]
print jobs[1].link
