/* Reads one line with the interpreter's own linein, for running under rlwrap. */
call charout , 'R> '
line = linein()
say '@@DONE' length(line)'@@'
/* Stay until the benchmark has read this process's CPU time. */
call linein
