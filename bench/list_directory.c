/*
 * Times one raw pass over a directory, opening and closing included: getdents64 fills a 1 MiB
 * block again and again and the entries are dropped unparsed, so no per-entry work is counted.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

/* Prints the seconds one listing of the directory takes. */
static char block[1 << 20];
int main(int argc, char** argv) {
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    int fd = open(argc > 1 ? argv[1] : ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0) return 1;
    while (getdents64(fd, block, sizeof block) > 0) {
    }
    close(fd);
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("%.6f\n", (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9);
    return 0;
}
