/* Reads lines with quorline until an empty one, and shows each with its bytes. */
call RxFuncAdd 'quorline', 'quorline', 'quorline'
/* Lines in the locale's encoding (UTF-8, EUC-JP, ...), as this program's own text is,
   instead of Shift_JIS: say shows them as they are. */
call value 'QUORLINE_CODESET', 'locale', 'ENVIRONMENT'

say 'Type a line and press Enter; an empty line or Esc ends the demo.'
say 'Ctrl-O switches Japanese input on and off; Up and Down recall earlier lines.'
count = 0
failedLast = 0
do forever
    if \readLine() then do
        /* Input that has ended fails again at once. */
        if failedLast then do
            say 'quorline failed again: input has ended.'
            exit 1
        end
        failedLast = 1
        say 'The call failed: the line has characters this locale cannot encode (in the'
        say 'C locale every Japanese one; Up brings the line back), or input has ended.'
        iterate
    end
    failedLast = 0
    if line == '' then leave
    count = count + 1
    say 'line' count':' line
    say '  ' length(line) 'bytes:' c2x(line)
end
say 'Done after' count 'line(s).'
exit 0

/* One line into the variable line; 0 when the call failed. */
readLine:
    signal on syntax name readFailed
    line = quorline('demo> ')
    return 1
readFailed:
    return 0
