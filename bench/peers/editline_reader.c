/* Reads one line with BSD editline and reports its length, for the side-by-side benchmark.
 * Usage: editline_reader PROMPT [HISTORY-FILE]
 * Tab completes file names; the history file, if given, is loaded before the line is read. */
#include <histedit.h>
#include <stdio.h>
#include <string.h>

/* Exported by libedit but not declared in its installed headers. */
unsigned char _el_fn_complete(EditLine* el, int ch);

static const char* promptText = "";

static char* prompt(EditLine* el) {
    (void)el;
    return (char*)promptText;
}

static History* loadHistory(const char* path) {
    History* h = history_init();
    HistEvent ev;
    history(h, &ev, H_SETSIZE, 1000000);
    if (path != NULL && history(h, &ev, H_LOAD, path) < 0) fprintf(stderr, "cannot load %s\n", path);
    return h;
}

static EditLine* openEditor(const char* name, History* h) {
    EditLine* el = el_init(name, stdin, stdout, stderr);
    el_set(el, EL_EDITOR, "emacs");
    el_set(el, EL_PROMPT, prompt);
    el_set(el, EL_HIST, history, h);
    el_set(el, EL_ADDFN, "fn-complete", "complete file names", _el_fn_complete);
    el_set(el, EL_BIND, "^I", "fn-complete", NULL);
    return el;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s PROMPT [HISTORY-FILE]\n", argv[0]);
        return 2;
    }
    promptText = argv[1];
    History* h = loadHistory(argc > 2 ? argv[2] : NULL);
    EditLine* el = openEditor(argv[0], h);
    int count = 0;
    const char* line = el_gets(el, &count);
    size_t length = line == NULL ? 0 : strcspn(line, "\n");
    el_end(el);
    history_end(h);
    printf("@@DONE %zu@@\n", length);
    fflush(stdout);
    /* Stay until the benchmark has read this process's CPU time. */
    getchar();
    return line == NULL;
}
