/* Reads lines with quorline until an empty one, and shows each with its bytes. */
call RxFuncAdd 'quorline', 'quorline', 'quorline'
signal on syntax name failed

say 'Type a line and press Enter; an empty line ends the demo.'
say 'Ctrl-O switches Japanese input on and off; Up and Down recall earlier lines.'
count = 0
do forever
    line = quorline('demo> ')
    if line == '' then leave
    count = count + 1
    say 'line' count':' line
    say '  ' length(line) 'bytes:' c2x(line)
end
say 'Done after' count 'line(s).'
exit 0

failed:
    say 'quorline failed (end of input or interrupted):' condition('D')
    exit 1
