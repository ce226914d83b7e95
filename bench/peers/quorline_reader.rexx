/* Reads lines with quorline for the side-by-side benchmark.
   QB_FEED lines are read first and only fill the history; the last line is reported. */
call RxFuncAdd 'quorline', 'quorline', 'quorline'
feed = value('QB_FEED', , 'ENVIRONMENT')
if feed = '' then feed = 0
do feed
  call quorline 'Q> ', ''
end
line = quorline('Q> ', value('QB_INIT', , 'ENVIRONMENT'))
say '@@DONE' length(line)'@@'
/* Stay until the benchmark has read this process's CPU time. */
call linein
