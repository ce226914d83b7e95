/* Preloaded into the programs of the tests: the user database reports $HOME as every
 * user's home directory. uim and Anthy take their per-user files from the user database
 * and not from HOME, so a test's fresh HOME is theirs too only through this. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pwd.h>
#include <stdlib.h>

static struct passwd* withHome(struct passwd* entry) {
    const char* home = getenv("HOME");
    if (entry != NULL && home != NULL && *home != '\0') entry->pw_dir = (char*)home;
    return entry;
}

struct passwd* getpwuid(uid_t uid) {
    struct passwd* (*real)(uid_t) = (struct passwd * (*)(uid_t)) dlsym(RTLD_NEXT, "getpwuid");
    return withHome(real ? real(uid) : NULL);
}

struct passwd* getpwnam(const char* name) {
    struct passwd* (*real)(const char*) =
        (struct passwd * (*)(const char*)) dlsym(RTLD_NEXT, "getpwnam");
    return withHome(real ? real(name) : NULL);
}

int getpwuid_r(uid_t uid, struct passwd* entry, char* buffer, size_t size,
               struct passwd** result) {
    int (*real)(uid_t, struct passwd*, char*, size_t, struct passwd**) =
        (int (*)(uid_t, struct passwd*, char*, size_t, struct passwd**))dlsym(RTLD_NEXT,
                                                                             "getpwuid_r");
    if (real == NULL) return -1;
    const int error = real(uid, entry, buffer, size, result);
    if (error == 0) withHome(*result);
    return error;
}

int getpwnam_r(const char* name, struct passwd* entry, char* buffer, size_t size,
               struct passwd** result) {
    int (*real)(const char*, struct passwd*, char*, size_t, struct passwd**) =
        (int (*)(const char*, struct passwd*, char*, size_t, struct passwd**))dlsym(
            RTLD_NEXT, "getpwnam_r");
    if (real == NULL) return -1;
    const int error = real(name, entry, buffer, size, result);
    if (error == 0) withHome(*result);
    return error;
}
