/* Reads lines with quorline until an empty one, and shows each with its bytes. */
call RxFuncAdd 'quorline', 'quorline', 'quorline'
signal on syntax name failed

say 'Type a line and press Enter; an empty line or Esc ends the demo.'
say 'Ctrl-O switches Japanese input on and off; Up and Down recall earlier lines.'
count = 0
do forever
    line = quorline('demo> ')
    if line == '' then leave
    count = count + 1
    call showText 'line' count':' line
    say '  ' length(line) 'bytes:' c2x(line)
end
say 'Done after' count 'line(s).'
exit 0

failed:
    say 'quorline failed (end of input or interrupted):' condition('D')
    exit 1

/* The line is Shift_JIS (code page 932); the terminal may speak UTF-8 or EUC-JP.
   iconv shows it in the locale's encoding, a character the locale cannot show as '?'
   (in the C locale every Japanese one); the bytes in full follow on the next line.
   Only octal escapes of the bytes reach the shell, so nothing typed can act as a
   command. */
showText: procedure
    parse arg text
    escaped = ''
    do i = 1 to length(text)
        code = c2d(substr(text, i, 1))
        escaped = escaped || '\' || code % 64 || (code // 64) % 8 || code // 8
    end
    address system "printf '" || escaped || "\n' | iconv -f CP932 -t //TRANSLIT 2>/dev/null || true"
    return
